// Running each pattern of the plug-in in the simulated host and reading back what it built.
#include "tools/bitmaps/pattern_scenes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "annotate/shape_marking.h"
#include "command/command.h"
#include "command/plugin_state.h"
#include "text/text.h"
#include "settings/settings_store.h"
#include "sim/geom.h"
#include "sim/sim.h"
#include "sim/state.h"

namespace bitmaps {
namespace {

// The part, the pick on its bottom side near the corner at the origin, and for the angle
// undercut the point that says on which side the tilted line goes.
struct Setup {
  int32_t pattern;
  std::vector<Point2> outline;  // counter-clockwise
  Point2 pick;
  std::optional<Point2> direction;
};

const std::vector<Point2> kRectangle = {{0, 0}, {10, 0}, {10, 6}, {0, 6}};
// The corner undercut and the square undercut relieve an inner corner: here the origin, where
// the bottom side meets the side coming up from below. (At a convex corner the square undercut's
// first leg would run back along the neighbour, which the plug-in refuses.)
const std::vector<Point2> kInnerCorner = {{0, 0}, {8, 0}, {8, 6}, {-6, 6}, {-6, -6}, {0, -6}};
// The angle undercut turns the whole side about its far end, so the side is kept short enough
// to show both of its ends.
const std::vector<Point2> kShortSide = {{0, 0}, {6, 0}, {6, 4}, {0, 4}};

constexpr Point2 kPick = {1, 0};
constexpr double kAperture = 0.5;

const Setup kSetups[] = {
    {1, kRectangle, kPick, {}},  {2, kRectangle, kPick, {}},   {3, kRectangle, kPick, {}},
    {5, kRectangle, kPick, {}},  {6, kInnerCorner, kPick, {}}, {7, kInnerCorner, kPick, {}},
    {9, kShortSide, kPick, Point2{3, 1}},  // inside: the wedge is cut away from the part
};

std::u32string Ascii(const std::string& text) { return std::u32string(text.begin(), text.end()); }

std::u32string DegreeLabel(double degrees) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", degrees);
  return Ascii(buffer) + U"°";
}

// The settings store reads this variable at every open.
void SetSettingsFile(const std::string& path) { ::setenv("KERFLINE_SETTINGS_FILE", path.c_str(), 1); }

bool Store(const char* name, const std::string& value) {
  return SaveSetting(OrvString(settingsSubkey), platform::FromUtf8(name), platform::FromUtf8(value));
}

template <typename Record>
std::optional<Record> AnnotationRecord(ElementId id, int32_t kind) {
  const sim::Element* e = sim::FindElement(id);
  if (!e || e->kind != kind) return std::nullopt;
  Record r;
  std::memcpy(&r, e->annotation.data(), sizeof r);
  return r;
}

// The part after the build: the one closed figure that carries the relief's marking.
const sim::Segment* MarkedPart() {
  for (const sim::Segment& s : sim::host().drawing.segments) {
    if (s.alive && s.type == kSegmentFigure && !s.temporary && s.attributes.count(attrShapeTag)) return &s;
  }
  return nullptr;
}

std::vector<ElementId> ReliefIds(int32_t pattern, const sim::Segment& part) {
  if (pattern == 9) {
    const auto it = part.attributes.find(attrUndercutElement);
    if (it == part.attributes.end()) return {};
    return {it->second.integer};
  }
  const ShapeMemory& memory = ThePluginState().relief.shapeMemory;
  std::vector<ElementId> ids;
  for (ElementId id : {memory.shapeRef.elementId, memory.shape2Ref.elementId, memory.shape3Ref.elementId,
                       memory.cornerId}) {
    if (id > 0) ids.push_back(id);
  }
  return ids;
}

std::string Messages() {
  std::string all;
  for (const sim::TranscriptEntry& entry : sim::Transcript()) {
    if (entry.kind == sim::TranscriptKind::Error || entry.kind == sim::TranscriptKind::Box) all += " " + entry.text;
  }
  return all;
}

bool Fail(std::string* reason, const std::string& why) {
  *reason = why + Messages();
  return false;
}

}  // namespace

const std::vector<int32_t>& IllustratedPatterns() {
  static const std::vector<int32_t> patterns = [] {
    std::vector<int32_t> all;
    for (const Setup& setup : kSetups) all.push_back(setup.pattern);
    return all;
  }();
  return patterns;
}

bool BuildScene(int32_t pattern, const std::string& settingsFile, Scene* scene, std::string* reason) {
  const Setup* setup = nullptr;
  for (const Setup& candidate : kSetups) {
    if (candidate.pattern == pattern) setup = &candidate;
  }
  if (!setup) return Fail(reason, "pattern " + std::to_string(pattern) + " has no illustration");

  sim::Reset();
  ResetPluginState();
  std::filesystem::remove(settingsFile);
  SetSettingsFile(settingsFile);
  if (!Store("mMainProtrude", "1.0") || !Store("mMainWidth", "3.0") || !Store("mMainCornerR", "0.1") ||
      !Store("mMainIsSettingCopy", "0") || !Store("mMainItemNo", std::to_string(pattern))) {
    return Fail(reason, "the settings file " + settingsFile + " cannot be written");
  }

  *scene = Scene{};
  scene->pattern = pattern;
  scene->corner = setup->outline.front();
  const SegmentId part = sim::AddPolygon(setup->outline);
  const auto before = sim::Listing(*sim::FindSegment(part));
  if (!before) return Fail(reason, "the part cannot be listed");
  for (const sim::ListingEntry& entry : *before) scene->before.push_back(entry.record);

  if (sim::LoadPlugin(&Startup) != 0 || !sim::StartCommand()) return Fail(reason, "the command does not start");
  sim::SetAperture(kAperture);
  sim::Pick(setup->pick);
  if (setup->direction) sim::BarePoint(*setup->direction);
  if (!Messages().empty()) return Fail(reason, "the plug-in refused:");
  for (const std::string& problem : sim::CheckSoundness()) {
    return Fail(reason, "the drawing is not sound: " + problem);
  }

  const sim::Segment* marked = MarkedPart();
  if (!marked) return Fail(reason, "no relief was marked");
  const auto listing = sim::Listing(*marked);
  if (!listing) return Fail(reason, "the relieved part cannot be listed");
  const std::vector<ElementId> reliefIds = ReliefIds(pattern, *marked);
  for (const sim::ListingEntry& entry : *listing) {
    scene->outline.push_back(entry.record);
    for (ElementId id : reliefIds) {
      if (entry.element == id) scene->relief.push_back(entry.record);
    }
  }
  if (scene->relief.empty()) return Fail(reason, "the relief's elements are not in the outline");

  if (pattern == 9) {
    // The pivot is the end of the old side away from the pick; the tilted line's other end is
    // where the moving corner went.
    const FigureRecord& side = scene->before.front();
    const bool pivotAtEnd = sim::geom::Distance(side.line.end, setup->pick) >
                            sim::geom::Distance(side.line.start, setup->pick);
    const Point2 pivot = pivotAtEnd ? side.line.end : side.line.start;
    const Point2 moved = pivotAtEnd ? side.line.start : side.line.end;
    const FigureRecord& tilted = scene->relief.front();
    const Point2 far = sim::geom::Near(tilted.line.start, pivot) ? tilted.line.end : tilted.line.start;
    scene->angle = AngleMark{pivot, sim::geom::Angle(pivot, moved), sim::geom::Angle(pivot, far),
                             DegreeLabel(ThePluginState().undercutAngle)};
    return true;
  }

  ReliefDimensions& dimensions = ThePluginState().relief.dimensions;
  const auto protrude = AnnotationRecord<LengthDimRecord>(DimensionOf(dimensions, kParamProtrude), kKindLengthDim);
  if (!protrude) return Fail(reason, "no dimension of A");
  scene->lengths.push_back({{protrude->p1.x, protrude->p1.y}, {protrude->p2.x, protrude->p2.y}, U"(A)"});
  if (const auto width = AnnotationRecord<LengthDimRecord>(DimensionOf(dimensions, kParamWidth), kKindLengthDim)) {
    scene->lengths.push_back({{width->p1.x, width->p1.y}, {width->p2.x, width->p2.y}, U"(B)"});
  } else if (const auto radius = AnnotationRecord<RadiusDimRecord>(DimensionOf(dimensions, kParamWidth), kKindRadiusDim)) {
    for (const sim::ListingEntry& entry : *listing) {
      if (entry.element == radius->elementId) scene->radii.push_back({entry.record, U"(B)"});
    }
    if (scene->radii.empty()) return Fail(reason, "the radius of B names no element of the outline");
  } else {
    return Fail(reason, "no dimension of B");
  }
  return true;
}

}  // namespace bitmaps
