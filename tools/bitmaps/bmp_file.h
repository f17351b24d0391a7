// Pictures as the module's resources keep them: 24-bit uncompressed BMP files with a
// BITMAPINFOHEADER, rows bottom-up and padded to four bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bitmaps {

// Top-down rows of red, green and blue bytes.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3
};

// The file's bytes for the image.
std::string EncodeBmp(const RgbImage& image);

// Reads back a 24-bit uncompressed BMP (bottom-up or top-down); false with a reason otherwise.
bool DecodeBmp(const std::string& bytes, RgbImage* image, std::string* reason);

}  // namespace bitmaps
