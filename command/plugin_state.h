// Everything the plug-in keeps between host callbacks, in one record that lives from load to
// unload. Only the command's steps use it; they hand the units below the parts they need. The
// session tests and the runner reset it with ResetPluginState().
#pragma once

#include <vector>

#include "host/orv_types.h"
#include "relief/relief_state.h"

struct PluginState {
  ReliefRun relief;           // the pick, A, B, C, the built relief and its dimensions
  int32_t patternNo = 0;      // 1, 2, 3, 5, 6, 7, 9; anything else is invalid
  int32_t autoSave = 0;       // not 0: a typed value is stored in the settings at once
  ElementRef pickedDim{};     // the temporary dimension the value step retypes
  double undercutAngle = 15.0;  // degrees
  AnglePreviewState anglePreview{};
  // Temporary dimensions the host would not delete when a new relief replaced theirs; the end of
  // the run tries again.
  std::vector<ElementId> strayDimensions;
};

// The one instance, where the host's callbacks arrive.
PluginState& ThePluginState();
void ResetPluginState();
