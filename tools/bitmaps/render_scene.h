// The illustration of a scene as pixels, drawn with cairo: the part near the corner, the old
// outline dashed, the relief in its highlight colour and its sizes labelled.
#pragma once

#include <string>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/pattern_scenes.h"

namespace bitmaps {

constexpr int kPictureSize = 167;

RgbImage RenderScene(const Scene& scene, int size = kPictureSize);

// A PNG copy for looking at; false with a reason when cairo cannot write it.
bool WritePng(const RgbImage& image, const std::string& path, std::string* reason);

}  // namespace bitmaps
