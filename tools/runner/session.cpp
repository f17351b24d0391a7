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

#include "platform/registry.h"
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

namespace fs = std::filesystem;

// The same file however it is written: absolute, normalised, links followed as far as they exist.
fs::path SameFileKey(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  const fs::path canonical = fs::weakly_canonical(absolute, ec);
  return ec ? absolute.lexically_normal() : canonical;
}

struct Output {
  const char* option;
  std::string path;
};

std::vector<Output> Outputs(const Options& options) {
  std::vector<Output> outputs;
  if (!options.json.empty()) outputs.push_back({"--json", options.json});
  if (!options.svg.empty()) outputs.push_back({"--svg", options.svg});
  if (!options.png.empty()) outputs.push_back({"--png", options.png});
  return outputs;
}

// Why the outputs cannot be written as asked, before anything runs: two outputs on one file, an
// output that is one of the inputs (the script, the settings file, a drawing the script loads),
// an output that is a folder. Empty when they can.
std::string OutputConflict(const Options& options, const std::vector<std::string>& drawings) {
  const std::vector<Output> outputs = Outputs(options);
  std::vector<std::pair<std::string, std::string>> inputs;  // what, path
  if (options.script != "-") inputs.push_back({"the session script", options.script});
  if (!options.settings.empty()) inputs.push_back({"the settings file (--settings)", options.settings});
  for (const std::string& drawing : drawings) inputs.push_back({"the drawing " + drawing, drawing});
  for (size_t i = 0; i < outputs.size(); ++i) {
    const Output& o = outputs[i];
    const fs::path key = SameFileKey(o.path);
    std::error_code ec;
    if (fs::is_directory(o.path, ec)) return std::string(o.option) + " " + o.path + " is a folder, not a file";
    for (size_t j = 0; j < i; ++j) {
      if (SameFileKey(outputs[j].path) == key) {
        return std::string(o.option) + " " + o.path + " is the file of " + outputs[j].option +
               " too: give each its own";
      }
    }
    for (const auto& [what, path] : inputs) {
      if (SameFileKey(path) == key || fs::equivalent(path, o.path, ec)) {
        return std::string(o.option) + " " + o.path + " is " + what + ", which it would overwrite";
      }
    }
  }
  return "";
}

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
        const std::string file = DrawingPath(step.text);
        const std::string conflict = OutputConflict(options_, {file});
        if (!conflict.empty()) throw BadInput{step.line, "drawing: " + conflict};
        std::string error;
        if (!sim::LoadDrawingFile(file, &error)) throw BadInput{step.line, "drawing: " + error};
        // The picture marks the picks on the drawing it shows, not those on an earlier one.
        picks_.clear();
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

  // A drawing file of the script, as the session opens it (relative to the script's folder).
  std::string DrawingPath(const std::string& text) const {
    fs::path file(text);
    if (file.is_relative()) file = folder_ / file;
    return file.string();
  }

  // The output files, all or none: each is written beside its place first and renamed over it
  // only when every one was written. One that cannot be written is bad input (line 0: no line).
  // A PNG the converter does not make (no rsvg-convert) is only warned about.
  void WriteOutputs() {
    std::string svg;
    if (!options_.svg.empty() || !options_.png.empty()) {
      sim::SvgOptions picture;
      picture.picks = picks_;
      picture.title = "kerfline-sim " + (interactive_ ? std::string("(standard input)") : options_.script);
      svg = sim::DrawingSvg(picture);
    }
    try {
      if (!options_.json.empty()) Stage(options_.json, sim::JsonText(sim::DumpDrawing(true)));
      if (!options_.svg.empty()) Stage(options_.svg, svg);
      if (!options_.png.empty()) StagePng(svg);
    } catch (const BadInput&) {
      Unstage();
      throw;
    }
    while (!staged_.empty()) {
      std::error_code ec;
      fs::rename(staged_.front().second, staged_.front().first, ec);
      if (ec) {
        const std::string failed = staged_.front().first;
        Unstage();
        throw BadInput{0, "cannot write " + failed};
      }
      staged_.erase(staged_.begin());
    }
  }

 private:
  static std::string Staging(const std::string& path) { return path + ".kerfline-tmp"; }

  // Refused: a file the user made read-only.
  static void CheckWritable(const std::string& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const fs::perms write = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if (!ec && fs::exists(status) && (status.permissions() & write) == fs::perms::none) {
      throw BadInput{0, "cannot write " + path + ": the file is read-only"};
    }
  }

  void Stage(const std::string& path, const std::string& text) {
    CheckWritable(path);
    const std::string temporary = Staging(path);
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    staged_.push_back({path, temporary});
    if (!file) throw BadInput{0, "cannot write " + path};
  }

  void StagePng(const std::string& svg) {
    // The place is tried first, so that a folder or path that cannot take the PNG is refused
    // like any other output, converter or not.
    Stage(options_.png, "");
    const std::string pngTemporary = staged_.back().second;
    // The SVG written for --svg, or one of its own beside the PNG.
    const bool scratch = options_.svg.empty();
    std::string source = Staging(options_.png + ".svg");
    for (const auto& [target, temporary] : staged_)
      if (!scratch && target == options_.svg) source = temporary;
    if (scratch) {
      std::ofstream file(source, std::ios::binary | std::ios::trunc);
      file << svg;
    }
    std::string reason;
    const bool converted = sim::ConvertSvgToPng(source, pngTemporary, &reason);
    std::error_code ec;
    if (scratch) fs::remove(source, ec);
    if (!converted) {
      err_ << "kerfline-sim: warning: no PNG written: " << reason << "\n";
      fs::remove(pngTemporary, ec);
      staged_.pop_back();
    }
  }

  void Unstage() {
    std::error_code ec;
    for (const auto& staged : staged_) fs::remove(staged.second, ec);
    staged_.clear();
  }

  const Options& options_;
  std::ostream& out_;
  std::ostream& err_;
  bool interactive_;
  std::filesystem::path folder_;
  std::vector<Point2> picks_;
  std::vector<std::pair<std::string, std::string>> staged_;  // output, its temporary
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

  {
    std::vector<std::string> drawings;
    const fs::path folder = interactive ? fs::path() : fs::path(options.script).parent_path();
    for (const ScriptStep& step : steps) {
      if (step.word != Word::Drawing) continue;
      const fs::path file(step.text);
      drawings.push_back((file.is_relative() ? folder / file : file).string());
    }
    const std::string conflict = OutputConflict(options, drawings);
    if (!conflict.empty()) return bad(0, conflict);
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
  // A settings store that cannot be read, or is read-only, is said once on the error stream: the
  // runner's own choice over the plug-in's prompt line, installed after the plug-in's start-up.
  platform::SetRegistryWarningHandler([&err](const std::string& line) { err << line << "\n"; });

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
  platform::SetRegistryWarningHandler(nullptr);
  return status;
}

}  // namespace runner
