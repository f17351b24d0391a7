// What the reliability tests share: a fresh host, plug-in and settings store for every run,
// the drawing as the user sees it (to tell "unchanged" from "changed"), and what a step said.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command/command.h"
#include "command/plugin_state.h"
#include "platform/dialog_headless.h"
#include "text/text.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"
#include "sim/sim.h"
#include "tools/runner/runner.h"

namespace reliability {

// A private settings store for the test program, emptied by every Fresh().
inline const std::filesystem::path& SettingsFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kerfline-reliability-" + std::to_string(::getpid()) + ".settings");
  return file;
}

inline void RemoveSettingsFile() {
  std::error_code ec;
  std::filesystem::remove(SettingsFile(), ec);
  std::filesystem::remove(SettingsFile().string() + ".tmp", ec);
  std::filesystem::remove(SettingsFile().string() + ".bad", ec);
}

// The store goes with the test program: nothing of it stays in the temporary folder.
struct SettingsFileRemoval {
  SettingsFileRemoval() { SettingsFile(); }  // so that the path outlives this object
  ~SettingsFileRemoval() { RemoveSettingsFile(); }
};
inline const SettingsFileRemoval settingsFileRemoval;

// A fresh host, fresh plug-in state, no dialog actions waiting and an empty settings store.
inline void Fresh() {
  ::setenv("KERFLINE_SETTINGS_FILE", SettingsFile().c_str(), 1);
  RemoveSettingsFile();
  sim::Reset();
  ResetPluginState();
  platform::ClearDialogActions();
  platform::SetDialogObserver(nullptr);
}

// The drawing as the user sees it: every segment that holds something, with its records,
// listing, attributes and annotations. Empty segments left behind by a refused step do not show.
inline nlohmann::json VisibleDrawing() {
  const nlohmann::json dump = sim::DumpDrawing(false);
  nlohmann::json kept = nlohmann::json::array();
  for (const auto& segment : dump.at("segments")) {
    if (!segment.at("elements").empty()) kept.push_back(segment);
  }
  return kept;
}

// Figure segments that hold elements and are closed; and those that hold elements but are open.
struct OutlineCount {
  int closed = 0;
  int open = 0;
};

inline OutlineCount CountOutlines() {
  OutlineCount count;
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (!s.alive || s.type != kSegmentFigure || s.chain.empty() || s.temporary) continue;
    (s.closed ? count.closed : count.open) += 1;
  }
  return count;
}

// Runs one parsed line as the session runner would.
inline void RunLine(const runner::ScriptStep& step) {
  switch (step.word) {
    case runner::Word::Setting:
      SaveSetting(OrvString(settingsSubkey), platform::FromUtf8(step.name), platform::FromUtf8(step.text));
      break;
    case runner::Word::Aperture:
      sim::SetAperture(step.number);
      break;
    case runner::Word::Start:
      sim::StartCommand();
      break;
    case runner::Word::Pick:
      sim::Pick(step.point);
      break;
    case runner::Word::PickAnnotation:
      sim::PickAnnotation(step.count);
      break;
    case runner::Word::Point:
      sim::BarePoint(step.point);
      break;
    case runner::Word::Key: {
      const OrvString wide = platform::FromUtf8(step.text);
      sim::KeyIn(std::u16string(reinterpret_cast<const char16_t*>(wide.c_str()), wide.size()));
      break;
    }
    case runner::Word::End:
      sim::EndButton();
      break;
    case runner::Word::Dialog:
      platform::QueueDialogAction(dialog_script::ToDialogAction(step.action));
      break;
    case runner::Word::Drawing:
      break;
  }
}

// Every problem of the full soundness check, crossing, touching or overlapping outlines included.
inline std::string Problems() {
  std::string all;
  for (const std::string& p : sim::CheckSoundness()) all += "  " + p + "\n";
  return all;
}

// What the plug-in told the user from the transcript entry `from` on: error lines, message
// boxes and notices on the prompt line outside a ready function.
inline std::vector<std::string> SaidSince(size_t from) {
  std::vector<std::string> said;
  const auto& transcript = sim::Transcript();
  for (size_t i = from; i < transcript.size(); ++i) {
    const sim::TranscriptKind kind = transcript[i].kind;
    if (kind == sim::TranscriptKind::Error || kind == sim::TranscriptKind::Box || kind == sim::TranscriptKind::Message) {
      said.push_back(transcript[i].text);
    }
  }
  return said;
}

// The host's own notes from `from` on (host errors that ended a run among them).
inline std::vector<std::string> HostNotesSince(size_t from) {
  std::vector<std::string> notes;
  const auto& transcript = sim::Transcript();
  for (size_t i = from; i < transcript.size(); ++i) {
    if (transcript[i].kind == sim::TranscriptKind::Host) notes.push_back(transcript[i].text);
  }
  return notes;
}

// Execute results of the events delivered from the transcript entry `from` on.
inline std::vector<int32_t> CodesSince(size_t from) {
  std::vector<int32_t> codes;
  const auto& transcript = sim::Transcript();
  for (size_t i = from; i < transcript.size(); ++i) {
    if (transcript[i].kind == sim::TranscriptKind::Event) codes.push_back(transcript[i].code);
  }
  return codes;
}

}  // namespace reliability
