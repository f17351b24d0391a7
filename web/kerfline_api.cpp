// The page's C API: the real plug-in on the simulated host, driven one event at a time by the
// page's JavaScript, which reads back the drawing (JSON dump), the picture (SVG) and the
// transcript. Texts go in and out as UTF-8; a returned text lives until the next call.
#include <cstdint>
#include <set>
#include <string>

#include <emscripten.h>
#include <nlohmann/json.hpp>

#include "command/command.h"
#include "command/plugin_state.h"
#include "platform/dialog_headless.h"
#include "platform/registry.h"
#include "platform/registry_web.h"
#include "text/text.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"
#include "sim/sim.h"
#include "sim/svg.h"
#include "web/batch_bridge.h"
#include "web/engine_json.h"

namespace {

std::string& Answer() {
  static std::string answer;
  return answer;
}

const char* Give(std::string text) {
  Answer() = std::move(text);
  return Answer().c_str();
}

const char* KindName(sim::TranscriptKind kind) {
  switch (kind) {
    case sim::TranscriptKind::Event: return "event";
    case sim::TranscriptKind::Prompt: return "prompt";
    case sim::TranscriptKind::Error: return "error";
    case sim::TranscriptKind::Message: return "message";
    case sim::TranscriptKind::Box: return "box";
    case sim::TranscriptKind::Host: return "host";
  }
  return "host";
}

std::string EventText(const sim::TranscriptEntry& entry) {
  const sim::Event& e = entry.event;
  char point[96];
  std::snprintf(point, sizeof point, "(%.10g, %.10g)", e.point.x, e.point.y);
  std::string text;
  switch (e.type) {
    case kEventPick: text = "pick " + std::string(point) + " element " + std::to_string(e.element); break;
    case kEventPoint: text = "point " + std::string(point); break;
    case kEventKeyin: {
      const OrvString wide(reinterpret_cast<const OrvChar*>(e.keyin.c_str()), e.keyin.size());
      text = "key \"" + platform::ToUtf8(wide) + "\"";
      break;
    }
    case kEventEndButton: text = "end"; break;
    default: text = "type " + std::to_string(e.type); break;
  }
  return text + " -> " + std::to_string(entry.code);
}

// How far a worker's engine run has come, for the page's progress bar.
EM_JS(void, ReportProgress, (int done, int total), {
  if (Module.onProgress) Module.onProgress(done, total);
});

}  // namespace

extern "C" {

// A fresh host with the plug-in loaded; the transcript gets the dialog's and the store's notes.
int SetUpHost() {
  sim::Reset();
  platform::ClearDialogActions();
  platform::SetDialogObserver([](const std::string& line) { sim::AddTranscript(sim::TranscriptKind::Host, line); });
  platform::SetRegistryWarningHandler([](const std::string& line) { sim::AddTranscript(sim::TranscriptKind::Host, line); });
  return sim::LoadPlugin(&Startup);
}

EMSCRIPTEN_KEEPALIVE int kf_init() {
  platform::KeepRegistryInPageStorage();
  return SetUpHost();
}

// Replaces the drawing with the document's; on failure the drawing stays and the message comes
// back (empty on success).
EMSCRIPTEN_KEEPALIVE const char* kf_load_drawing(const char* text, const char* name) {
  if (sim::IsRunning()) return Give("the command is running: end it before opening another drawing");
  std::string error;
  if (!sim::LoadDrawingText(text, name, &error)) return Give(error.empty() ? "not a drawing" : error);
  return Give("");
}

// A drawing the page kept (its undo and redo): a running command is cancelled by the host first,
// since the plug-in's picks and dimensions belong to the drawing being replaced. Empty or the message.
EMSCRIPTEN_KEEPALIVE const char* kf_restore_drawing(const char* text) {
  sim::CancelRun();
  std::string error;
  if (!sim::LoadDrawingText(text, "the kept drawing", &error)) return Give(error.empty() ? "not a drawing" : error);
  return Give("");
}

EMSCRIPTEN_KEEPALIVE int kf_save_setting(const char* name, const char* value) {
  return SaveSetting(OrvString(settingsSubkey), platform::FromUtf8(name), platform::FromUtf8(value)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int kf_start() { return sim::StartCommand() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int kf_running() { return sim::IsRunning() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void kf_set_aperture(double aperture) { sim::SetAperture(aperture); }
EMSCRIPTEN_KEEPALIVE void kf_pick(double x, double y) { sim::Pick({x, y}); }
EMSCRIPTEN_KEEPALIVE void kf_point(double x, double y) { sim::BarePoint({x, y}); }
EMSCRIPTEN_KEEPALIVE void kf_pick_annotation(int nth) { sim::PickAnnotation(nth); }
EMSCRIPTEN_KEEPALIVE void kf_end() { sim::EndButton(); }
EMSCRIPTEN_KEEPALIVE void kf_key(const char* text) {
  const OrvString wide = platform::FromUtf8(text);
  sim::KeyIn(std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size()));
}

// The drawing in the dump form (without the transcript), on one line: the page parses it, and
// laying out a drawing of megabytes for people takes seconds.
EMSCRIPTEN_KEEPALIVE const char* kf_drawing_json() {
  return Give(sim::DumpDrawing(false).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The drawing as a user saves it: without what a running command shows only while it runs (its
// temporary dimensions, stray ones, the angle previews, temporary segments) and the blink.
// Laid out for people when asked (slower for a drawing of megabytes), else on one line.
EMSCRIPTEN_KEEPALIVE const char* kf_saved_drawing_json(int pretty) {
  nlohmann::json dump = sim::DumpDrawing(false);
  std::set<int64_t> elements, segments;
  if (sim::IsRunning()) {
    const PluginState& state = ThePluginState();
    for (const ElementId id : state.relief.dimensions) elements.insert(id);
    for (const ElementId id : state.strayDimensions) elements.insert(id);
    for (const SegmentId id : state.anglePreview.previewSegments) segments.insert(id);
  }
  nlohmann::json kept = nlohmann::json::array();
  for (const nlohmann::json& segment : dump["segments"]) {
    bool command = segment.value("temporary", false) || segments.count(segment.value("id", int64_t{0})) > 0;
    for (const nlohmann::json& element : segment.value("elements", nlohmann::json::array()))
      command = command || elements.count(element.value("id", int64_t{0})) > 0;
    if (!command) kept.push_back(segment);
  }
  dump["segments"] = kept;
  dump["blink"] = nullptr;
  dump.erase("problems");
  return Give(pretty ? sim::JsonText(dump) : dump.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The same, under the name the page's undo states and the worker's input take it by.
EMSCRIPTEN_KEEPALIVE const char* kf_drawing_dump() { return kf_drawing_json(); }

EMSCRIPTEN_KEEPALIVE const char* kf_drawing_svg() { return Give(sim::DrawingSvg()); }

// Transcript entries from the index on: [{"kind": "prompt", "text": "..."}, ...].
EMSCRIPTEN_KEEPALIVE const char* kf_transcript(int from) {
  nlohmann::json entries = nlohmann::json::array();
  const auto& all = sim::Transcript();
  for (size_t i = from > 0 ? static_cast<size_t>(from) : 0; i < all.size(); ++i) {
    const sim::TranscriptEntry& entry = all[i];
    const std::string text = entry.kind == sim::TranscriptKind::Event ? EventText(entry) : entry.text;
    entries.push_back({{"kind", KindName(entry.kind)}, {"text", text}});
  }
  return Give(entries.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The simulated host's soundness check: its problems, one a line; empty when the drawing is sound.
EMSCRIPTEN_KEEPALIVE const char* kf_soundness() {
  std::string problems;
  for (const std::string& problem : sim::CheckSoundness()) problems += problem + "\n";
  return Give(problems);
}

EMSCRIPTEN_KEEPALIVE int kf_transcript_size() { return static_cast<int>(sim::Transcript().size()); }

// A DXF file's paths (read on the page) chained into the drawing; empty or the message.
EMSCRIPTEN_KEEPALIVE const char* kf_load_paths(const char* pathsJson) {
  if (sim::IsRunning()) return Give("the command is running: end it before opening another drawing");
  nlohmann::json drawing;
  std::string error;
  if (!web::ChainedDrawing(pathsJson, &drawing, &error)) return Give(error);
  if (!sim::LoadDrawing(drawing, &error)) return Give("the chained outlines do not make a drawing: " + error);
  return Give("");
}

// Every inside corner of the drawing relieved by the batch engine: the report as JSON, or
// {"error": "..."} with the drawing as it was.
EMSCRIPTEN_KEEPALIVE const char* kf_relieve_all(double toolDiameter, int pattern) {
  auto failed = [](const std::string& message) { return Give(nlohmann::json({{"error", message}}).dump()); };
  if (sim::IsRunning()) return failed("the command is running: end it first");
  const nlohmann::json before = sim::DumpDrawing(false);
  const size_t shown = sim::Transcript().size();
  nlohmann::json report, drawing;
  std::string error;
  const bool relieved = web::RelieveAll(before, toolDiameter, pattern, &report, &drawing, &error);
  // The engine ran its builders on the host and reset it: set it up again with the drawing to
  // show (the transcript starts afresh, which the page is told).
  SetUpHost();
  std::string loadError;
  if (!relieved || !sim::LoadDrawing(drawing, &loadError)) {
    sim::LoadDrawing(before, &loadError);
    return failed(relieved ? "the relieved outlines do not make a drawing: " + loadError : error);
  }
  report["transcriptBefore"] = shown;
  return Give(report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The same for the page's worker, on a module of its own: the drawing dump in, and back
// {"report": ..., "drawing": ...} (the relieved drawing in the outlines form) or {"error": ...}.
// Progress goes to Module.onProgress(done, total) after each corner, while the run goes on.
EMSCRIPTEN_KEEPALIVE const char* kf_relieve_dump(const char* dumpJson, double toolDiameter, int pattern) {
  auto failed = [](const std::string& message) { return Give(nlohmann::json({{"error", message}}).dump()); };
  const nlohmann::json dump = nlohmann::json::parse(dumpJson, nullptr, false);
  if (dump.is_discarded()) return failed("the drawing could not be read");
  nlohmann::json report, drawing;
  std::string error;
  if (!web::RelieveAll(dump, toolDiameter, pattern, &report, &drawing, &error, ReportProgress)) return failed(error);
  return Give(nlohmann::json({{"report", report}, {"drawing", drawing}})
                  .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The engine for the page's Python DXF layer (engine_json.h): request and report as JSON, with
// progress to Module.onProgress(done, total) as for kf_relieve_dump. The engine resets the host,
// so the open drawing is set up again as it was.
EMSCRIPTEN_KEEPALIVE const char* kf_engine_relieve(const char* request) {
  if (sim::IsRunning()) return Give(nlohmann::json({{"error", "the command is running: end it first"}}).dump());
  const nlohmann::json before = sim::DumpDrawing(false);
  std::string answer = web::RelieveJson(request, ReportProgress);
  SetUpHost();
  std::string loadError;
  sim::LoadDrawing(before, &loadError);
  return Give(std::move(answer));
}

}  // extern "C"
