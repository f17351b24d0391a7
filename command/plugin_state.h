// Everything the plug-in keeps between host callbacks, in one record that lives from load to
// unload. Tests reset it with ResetPluginState().
#pragma once

#include <vector>

#include "host/orv_types.h"
#include "shapes/shape_memory.h"

struct PickRecord {
  Point2 point;
  ElementId elementId;
  SegmentId segmentId;
  int32_t instanceId;
};

struct CommandState {
  PickRecord lastPick;
  int32_t patternNo;      // 1, 2, 3, 5, 6, 7, 9; anything else is invalid
  int32_t autoSave;       // not 0: a typed value is stored in the settings at once
  double paramProtrude;   // A
  double paramWidth;      // B
  double paramCornerR;    // C
  ElementId dimProtrudeId;  // 0 = none
  ElementId dimWidthId;
  ElementId dimCornerRId;
  int32_t pickedParam;  // 0 none, 1 A, 2 B, 3 C
  ElementRef pickedDim;
  double undercutAngle;  // degrees
};

// The angle undercut's preview: the two candidate lines and the segments showing them.
struct AnglePreviewState {
  FigureRecord previewLinePlus;
  FigureRecord previewLineMinus;
  std::vector<SegmentId> previewSegments;
};

struct PluginState {
  CommandState command{};
  ShapeMemory shapeMemory{};
  AnglePreviewState anglePreview{};
  // Temporary dimensions the host would not delete when a new relief replaced theirs; the end of
  // the run tries again.
  std::vector<ElementId> strayDimensions;
};

inline PluginState MakeInitialPluginState() {
  PluginState state;
  state.command.undercutAngle = 15.0;
  return state;
}

inline PluginState pluginState = MakeInitialPluginState();

inline void ResetPluginState() { pluginState = MakeInitialPluginState(); }

// Short names for the two records most code works on.
inline CommandState& commandState() { return pluginState.command; }
inline ShapeMemory& shapeMemory() { return pluginState.shapeMemory; }
