// Replaying a session: the drawing loaded, the plug-in started, each event handed to the
// simulated host's driver, the transcript printed as it grows, the final drawing written.
#if defined(_MSC_VER)
#define _CRT_SECURE_NO_WARNINGS  // setenv's counterpart below
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "text/text.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"
#include "sim/svg.h"
#include "tools/runner/runner.h"

namespace runner {
namespace {

std::string Num(double v) {
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.10g", v);
  return buffer;
}

std::string PointText(Point2 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

void SetSettingsFile(const std::string& path) {
#if defined(_WIN32)
  _putenv_s("KERFLINE_SETTINGS_FILE", path.c_str());
#else
  ::setenv("KERFLINE_SETTINGS_FILE", path.c_str(), 1);
#endif
}

struct BadInput {
  int line;
  std::string message;
};

class Session {
 public:
  Session(const Options& options, std::ostream& out, std::ostream& err, bool interactive)
      : options_(options), out_(out), err_(err), interactive_(interactive) {
    const std::filesystem::path script(options.script);
    folder_ = interactive ? std::filesystem::path() : script.parent_path();
  }

  // Runs one step; bad input comes back as BadInput.
  void Run(const ScriptStep& step) {
    switch (step.word) {
      case Word::Drawing: {
        if (sim::IsRunning())
          throw BadInput{step.line, "drawing: the drawing cannot be replaced while the command runs"};
        std::filesystem::path file(step.text);
        if (file.is_relative()) file = folder_ / file;
        std::string error;
        if (!sim::LoadDrawingFile(file.string(), &error)) throw BadInput{step.line, "drawing: " + error};
        break;
      }
      case Word::Setting:
        if (!SaveSetting(OrvString(settingsSubkey), platform::FromUtf8(step.name), platform::FromUtf8(step.text))) {
          throw BadInput{step.line, "setting " + step.name + ": the settings store refused the write"};
        }
        break;
      case Word::Aperture:
        sim::SetAperture(step.number);
        break;
      case Word::Start:
        sim::StartCommand();
        break;
      case Word::Pick:
        picks_.push_back(step.point);
        sim::Pick(step.point);
        break;
      case Word::PickAnnotation:
        sim::PickAnnotation(step.count);
        break;
      case Word::Point:
        picks_.push_back(step.point);
        sim::BarePoint(step.point);
        break;
      case Word::Key: {
        const OrvString wide = platform::FromUtf8(step.text);
        sim::KeyIn(std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size()));
        break;
      }
      case Word::End:
        sim::EndButton();
        break;
      case Word::Dialog:
        dialog_script::PendingActions().push_back(step.action);
        platform::QueueDialogAction(dialog_script::ToDialogAction(step.action));
        break;
    }
    if (interactive_) out_.flush();
  }

  // The output files; one that cannot be written is bad input too (line 0: no line), and
  // then the others written before it are taken away again.
  void WriteOutputs() {
    if (!options_.json.empty()) {
      Write(options_.json, sim::JsonText(sim::DumpDrawing(true)));
    }
    std::string svg;
    if (!options_.svg.empty() || !options_.png.empty()) {
      sim::SvgOptions picture;
      picture.picks = picks_;
      picture.title = "kerfline-sim " + (interactive_ ? std::string("(standard input)") : options_.script);
      svg = sim::DrawingSvg(picture);
    }
    if (!options_.svg.empty()) Write(options_.svg, svg);
    if (!options_.png.empty()) {
      std::string source = options_.svg;
      const bool scratch = source.empty();
      if (scratch) {
        source = options_.png + ".svg.tmp";
        Write(source, svg);
      }
      std::string reason;
      if (!sim::ConvertSvgToPng(source, options_.png, &reason)) {
        err_ << "kerfline-sim: warning: no PNG written: " << reason << "\n";
      }
      if (scratch) {
        std::error_code ec;
        std::filesystem::remove(source, ec);
      }
    }
  }

 private:
  void Write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) {
      std::error_code ec;
      for (const std::string& done : written_) std::filesystem::remove(done, ec);
      throw BadInput{0, "cannot write " + path};
    }
    written_.push_back(path);
  }

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  std::filesystem::path folder_;
  std::vector<Point2> picks_;
  std::vector<std::string> written_;
};

}  // namespace

namespace {

// The next line of a script, without its line feed; of an overlong line no more than one byte
// past the limit is kept (the rest is read and dropped), so that no input grows memory without
// bound and the parser still sees that it was too long.
bool ReadScriptLine(std::istream& in, std::string* line) {
  line->clear();
  std::streambuf* buffer = in.rdbuf();
  bool any = false;
  for (int c = buffer->sbumpc(); c != std::char_traits<char>::eof(); c = buffer->sbumpc()) {
    any = true;
    if (c == '\n') return true;
    if (line->size() <= kMaxScriptLineBytes) line->push_back(static_cast<char>(c));
  }
  in.setstate(std::ios::eofbit);
  return any;
}

// One entry, one line: line breaks inside a text are shown as \n.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string TranscriptLine(const sim::TranscriptEntry& entry) {
  using sim::TranscriptKind;
  switch (entry.kind) {
    case TranscriptKind::Event: {
      const sim::Event& e = entry.event;
      std::string text = "event: ";
      switch (e.type) {
        case kEventPick:
          text += "pick " + PointText(e.point) + " element " + std::to_string(e.element);
          break;
        case kEventPoint:
          text += "point " + PointText(e.point);
          break;
        case kEventKeyin: {
          const OrvString wide(reinterpret_cast<const OrvChar*>(e.keyin.c_str()), e.keyin.size());
          text += "key \"" + OneLine(platform::ToUtf8(wide)) + "\"";
          break;
        }
        case kEventEndButton:
          text += "end";
          break;
        default:
          text += "type " + std::to_string(e.type);
          break;
      }
      return text + " -> " + std::to_string(entry.code);
    }
    case TranscriptKind::Prompt:
      return "prompt: " + OneLine(entry.text);
    case TranscriptKind::Error:
      return "error: " + OneLine(entry.text);
    case TranscriptKind::Message:
      return "message: " + OneLine(entry.text);
    case TranscriptKind::Box:
      return "box: " + OneLine(entry.text);
    case TranscriptKind::Host:
      break;
  }
  return "host: " + OneLine(entry.text);
}

int RunSession(const Options& options, sim::StartupFunc startup, std::istream& in, std::ostream& out,
               std::ostream& err) {
  const bool interactive = options.script == "-";
  const std::string name = interactive ? std::string("stdin") : options.script;
  auto bad = [&](int line, const std::string& message) {
    err << name;
    if (line > 0) err << ":" << line;
    err << ": " << message << "\n";
    return 2;
  };

  // A script file is read and checked whole before anything runs.
  std::vector<ScriptStep> steps;
  if (!interactive) {
    std::ifstream file;
    std::error_code ec;
    if (std::filesystem::is_regular_file(options.script, ec)) file.open(options.script, std::ios::binary);
    if (!file.is_open()) return bad(0, "cannot open the session script");
    const std::uintmax_t size = std::filesystem::file_size(options.script, ec);
    if (ec || size > kMaxScriptFileBytes) {
      return bad(0, "larger than " + std::to_string(kMaxScriptFileBytes >> 10) + " KiB, not a session script");
    }
    std::string line;
    int number = 0;
    while (ReadScriptLine(file, &line)) {
      ++number;
      std::optional<ScriptStep> step;
      std::string error;
      if (!ParseScriptLine(line, number, &step, &error)) return bad(number, error);
      if (step) steps.push_back(*step);
    }
  }

  if (!options.settings.empty()) SetSettingsFile(options.settings);
  sim::Reset();
  dialog_script::PendingActions().clear();
  platform::ClearDialogActions();
  // What the dialog shows goes into the transcript beside the host's own notes.
  platform::SetDialogObserver([](const std::string& line) { sim::AddTranscript(sim::TranscriptKind::Host, line); });
  sim::host().listener = [&out](const sim::TranscriptEntry& entry) { out << TranscriptLine(entry) << "\n"; };
  const int32_t loaded = sim::LoadPlugin(startup);
  if (loaded != 0)
    sim::AddTranscript(sim::TranscriptKind::Host, "the plug-in's Startup returned " + std::to_string(loaded));

  Session session(options, out, err, interactive);
  int status = 0;
  try {
    if (interactive) {
      std::string line;
      int number = 0;
      out.flush();
      while (ReadScriptLine(in, &line)) {
        ++number;
        std::optional<ScriptStep> step;
        std::string error;
        if (!ParseScriptLine(line, number, &step, &error)) throw BadInput{number, error};
        if (step) session.Run(*step);
      }
    } else {
      for (const ScriptStep& step : steps) session.Run(step);
    }
    session.WriteOutputs();
  } catch (const BadInput& e) {
    status = bad(e.line, e.message);
  }
  out.flush();
  sim::host().listener = nullptr;
  return status;
}

}  // namespace runner
