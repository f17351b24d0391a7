// Small drawings, settings and reads of the simulated drawing for the relief tests.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "command/command.h"
#include "command/plugin_state.h"
#include "plugin/relief_run.h"
#include "host/orv_lib.h"
#include "text/text.h"
#include "settings/settings_store.h"
#include "sim/sim.h"
#include "record_kit.h"

namespace relief {

using kit::Line;
using kit::Arc;

// Stored settings as the first step loads them.
inline void UseSettings(int pattern, double a, double b, double c, bool autoSave = false) {
  SaveSetting(settingsSubkey, ORV_T("mMainItemNo"), platform::FormatText("%d", pattern));
  SaveSetting(settingsSubkey, ORV_T("mMainProtrude"), FormatSettingNumber(a));
  SaveSetting(settingsSubkey, ORV_T("mMainWidth"), FormatSettingNumber(b));
  SaveSetting(settingsSubkey, ORV_T("mMainCornerR"), FormatSettingNumber(c));
  SaveSetting(settingsSubkey, ORV_T("mMainIsSettingCopy"), autoSave ? ORV_T("1") : ORV_T("0"));
}

inline std::string StoredSetting(const OrvChar* name) {
  OrvString text;
  if (ReadSettingValue(SettingsKeyPath(settingsSubkey), name, &text) != 0) return "<missing>";
  return platform::ToUtf8(text);
}

// The plug-in loaded and its command started, waiting in the first step.
inline void StartCommand() {
  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  ASSERT_TRUE(sim::StartCommand());
}

// The rectangle 10 x 6 from (0, 0), counter-clockwise: its bottom line runs (0, 0) -> (10, 0)
// with the outside below.
inline SegmentId AddRectangle() { return sim::AddPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}}); }

inline std::vector<ElementId> ChainOf(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  return s ? s->chain : std::vector<ElementId>{};
}

// Puts a corner element (0 rounded, 1 chamfer) at every vertex of the outline.
inline void AddCornersEverywhere(SegmentId segment, int32_t cornerType, double size) {
  sim::QuietCalls quiet;
  const std::vector<ElementId> chain = ChainOf(segment);
  for (size_t i = 0; i < chain.size(); ++i) {
    const ElementId added = OrvFigAddCorner(chain[i], chain[(i + 1) % chain.size()], cornerType, size);
    ASSERT_NE(added, -1) << "corner after element " << chain[i];
  }
}

inline std::vector<FigureRecord> ListingOf(SegmentId segment) {
  std::vector<FigureRecord> out;
  const sim::Segment* s = sim::FindSegment(segment);
  if (!s) return out;
  if (auto listing = sim::Listing(*s)) {
    for (const auto& entry : *listing) out.push_back(entry.record);
  }
  return out;
}

inline bool IsClosed(SegmentId segment) {
  const sim::Segment* s = sim::FindSegment(segment);
  return s && s->closed;
}

inline bool Near(double a, double b) { return std::fabs(a - b) < 1e-6; }
inline bool Near(Point2 a, Point2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

inline std::string Text(Point2 p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

inline std::string Text(const FigureRecord& r) {
  switch (r.kind) {
    case kKindLine:
    case kKindChamfer:
      return std::string(r.kind == kKindLine ? "line " : "chamfer ") + Text(r.line.start) + " -> " + Text(r.line.end);
    default:
      return std::string(r.kind == kKindArc ? "arc " : "corner ") + Text(r.arc.start) + " -> " + Text(r.arc.end) +
             " center " + Text(r.arc.center) + " r " + std::to_string(r.arc.radius) + " dir " +
             std::to_string(r.arc.direction);
  }
}

// Same kind and geometry; arcs and round corners also by center, radius and running sense.
inline bool SameRecord(const FigureRecord& a, const FigureRecord& b) {
  if (a.kind != b.kind) return false;
  if (a.kind == kKindLine || a.kind == kKindChamfer) return Near(a.line.start, b.line.start) && Near(a.line.end, b.line.end);
  return Near(a.arc.start, b.arc.start) && Near(a.arc.end, b.arc.end) && Near(a.arc.center, b.arc.center) &&
         Near(a.arc.radius, b.arc.radius) && ((a.arc.direction == 1) == (b.arc.direction == 1));
}

inline std::string Text(const std::vector<FigureRecord>& records) {
  std::string all;
  for (const auto& r : records) all += "  " + Text(r) + "\n";
  return all;
}

// The outline, read round from any element, is exactly the expected chain.
inline void ExpectOutline(SegmentId segment, const std::vector<FigureRecord>& expected) {
  const std::vector<FigureRecord> actual = ListingOf(segment);
  bool found = false;
  if (actual.size() == expected.size()) {
    for (size_t shift = 0; shift < actual.size() && !found; ++shift) {
      bool all = true;
      for (size_t i = 0; i < actual.size() && all; ++i) all = SameRecord(actual[(i + shift) % actual.size()], expected[i]);
      found = all;
    }
  }
  EXPECT_TRUE(found) << "outline of segment " << segment << ":\n" << Text(actual) << "expected:\n" << Text(expected);
  EXPECT_TRUE(IsClosed(segment)) << "segment " << segment << " is open";
}

inline const sim::Element* Annotation(ElementId id) {
  const sim::Element* e = sim::FindElement(id);
  return e && sim::IsAnnotationKind(e->kind) ? e : nullptr;
}

inline LengthDimRecord LengthDimension(ElementId id) {
  LengthDimRecord record{};
  if (const sim::Element* e = Annotation(id)) std::memcpy(&record, e->annotation.data(), sizeof record);
  return record;
}

inline int LiveAnnotationCount() {
  int n = 0;
  for (const sim::Element& e : sim::host().drawing.elements) n += e.alive && sim::IsAnnotationKind(e.kind);
  return n;
}

// Transcript texts of one kind, in order.
inline std::vector<std::string> Texts(sim::TranscriptKind kind) {
  std::vector<std::string> out;
  for (const auto& entry : sim::Transcript()) {
    if (entry.kind == kind) out.push_back(entry.text);
  }
  return out;
}

inline std::vector<std::string> Errors() { return Texts(sim::TranscriptKind::Error); }

}  // namespace relief

namespace relief {

// A relief built through the command on what the drawing holds: settings stored, the plug-in
// started, the line picked. True when the run went on to the change step.
inline bool BuildByPick(int pattern, double a, double b, double c, Point2 pick) {
  UseSettings(pattern, a, b, c);
  StartCommand();
  sim::Pick(pick);
  return sim::IsRunning();
}

// The same on the rectangle, which it adds.
inline SegmentId BuildOnRectangle(int pattern, double a, double b, double c, Point2 pick) {
  const SegmentId outline = AddRectangle();
  EXPECT_TRUE(BuildByPick(pattern, a, b, c, pick)) << "the relief was not built";
  return outline;
}

// Which live annotation (1-based, creation order, as sim::PickAnnotation counts) the element is.
inline int AnnotationNumber(ElementId id) {
  int n = 0;
  for (const sim::Element& e : sim::host().drawing.elements) {
    if (!e.alive || !sim::IsAnnotationKind(e.kind)) continue;
    ++n;
    if (e.id == id) return n;
  }
  return 0;
}

inline const char* const kChangePrompt = "수치변경하실 치수지시 :";
inline const char* const kValuePrompt = "변경수치 입력 :";

inline std::string LastPrompt() {
  const std::vector<std::string> prompts = Texts(sim::TranscriptKind::Prompt);
  return prompts.empty() ? std::string() : prompts.back();
}

// Picks the temporary dimension of parameter 1 (A), 2 (B) or 3 (C) in the change step. True when
// the value step then waits for the key-in.
inline bool PickDimension(int parameter) {
  sim::PickAnnotation(AnnotationNumber(DimensionOf(ThePluginState().relief.dimensions, parameter)));
  if (LastPrompt() == kValuePrompt) return true;
  ADD_FAILURE() << "the dimension of parameter " << parameter << " did not lead to the value step";
  return false;
}

// Types the text into the value step. True when the step took the value and the run is back in
// the change step.
inline bool TypeValue(const std::u16string& text) {
  sim::KeyIn(text);
  return sim::IsRunning() && LastPrompt() == kChangePrompt;
}

// Picks the temporary dimension of parameter 1 (A), 2 (B) or 3 (C) and types the text, as the
// operator does. After a refused value the value step still waits for this parameter, and the
// text is typed there again. True when the value step took the value.
inline bool RetypeParameter(int parameter, const std::u16string& text) {
  if (LastPrompt() != kValuePrompt || ThePluginState().relief.pickedParam != parameter) {
    if (!PickDimension(parameter)) return false;
  }
  return TypeValue(text);
}

// A number as the operator types it: plain decimal digits, the shortest that reads back exactly.
inline std::u16string TypedNumber(double value) {
  char digits[400];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return std::u16string(digits, written.ptr);
}

inline bool RetypeValue(int parameter, double value) { return RetypeParameter(parameter, TypedNumber(value)); }

}  // namespace relief

namespace relief {

// The outline the last relief was built on is closed again.
inline void ExpectPickedOutlineClosed() {
  EXPECT_TRUE(IsClosed(Relief().pick.segmentId)) << "the outline is open";
}

}  // namespace relief
