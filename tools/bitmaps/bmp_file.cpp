// Writing and reading the 24-bit BMP files, byte by byte in little-endian order so that the
// files are the same on every machine.
#include "tools/bitmaps/bmp_file.h"

#include <cstdlib>

namespace bitmaps {
namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr size_t kInfoHeaderBytes = 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

void Put16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xff);
  out += static_cast<char>((v >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xffff);
  Put16(out, v >> 16);
}

// Starts at the highest byte and shifts down to the lowest, so the bytes 36 00 read as 0x36. The
// caller must make sure that at + count lies within bytes.
uint32_t Get(const std::string& bytes, size_t at, int count) {
  uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return v;
}

// Rounds up to a multiple of four: 10 pixels take 30 bytes, and 33 / 4 * 4 gives 32.
size_t RowBytes(int width) { return (static_cast<size_t>(width) * 3 + 3) / 4 * 4; }

}  // namespace

// Expects rgb to hold width * height * 3 bytes, as rows are read straight from its data. A 2 by 2
// image has rows of 8 bytes, so 16 pixel bytes after 54 header bytes make a file of 70.
std::string EncodeBmp(const RgbImage& image) {
  const size_t row = RowBytes(image.width);
  const size_t pixels = row * static_cast<size_t>(image.height);
  const size_t offset = kFileHeaderBytes + kInfoHeaderBytes;
  std::string out;
  out.reserve(offset + pixels);
  out += "BM";
  Put32(out, static_cast<uint32_t>(offset + pixels));
  Put32(out, 0);
  Put32(out, static_cast<uint32_t>(offset));
  Put32(out, kInfoHeaderBytes);
  Put32(out, static_cast<uint32_t>(image.width));
  Put32(out, static_cast<uint32_t>(image.height));  // positive: bottom-up
  Put16(out, 1);   // planes
  Put16(out, 24);  // bits per pixel
  Put32(out, 0);   // BI_RGB
  Put32(out, static_cast<uint32_t>(pixels));
  Put32(out, kPixelsPerMetre);
  Put32(out, kPixelsPerMetre);
  Put32(out, 0);  // colours used
  Put32(out, 0);  // important colours
  // The positive height in the header promises the bottom row first, so the top-down image is
  // walked backwards.
  for (int y = image.height - 1; y >= 0; --y) {
    const uint8_t* p = image.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(image.width) * 3;
    for (int x = 0; x < image.width; ++x, p += 3) {
      // The file stores blue, green, red, the reverse of the image's order.
      out += static_cast<char>(p[2]);
      out += static_cast<char>(p[1]);
      out += static_cast<char>(p[0]);
    }
    out.append(row - static_cast<size_t>(image.width) * 3, '\0');
  }
  return out;
}

bool DecodeBmp(const std::string& bytes, RgbImage* image, std::string* reason) {
  // The length test comes first because the fixed header offsets read below all lie within these
  // 54 bytes.
  if (bytes.size() < kFileHeaderBytes + kInfoHeaderBytes || bytes.compare(0, 2, "BM") != 0) {
    *reason = "not a BMP file";
    return false;
  }
  const uint32_t offset = Get(bytes, 10, 4);
  const int32_t width = static_cast<int32_t>(Get(bytes, 18, 4));
  const int32_t height = static_cast<int32_t>(Get(bytes, 22, 4));
  // A longer info header is accepted, since the pixels are found through the offset field and not
  // by assuming they start at byte 54.
  if (Get(bytes, 14, 4) < kInfoHeaderBytes || Get(bytes, 28, 2) != 24 || Get(bytes, 30, 4) != 0) {
    *reason = "not a 24-bit uncompressed BMP";
    return false;
  }
  if (width <= 0 || height == 0 || width > 4096 || std::abs(height) > 4096) {
    *reason = "unlikely picture size";
    return false;
  }
  const int rows = std::abs(height);
  const size_t row = RowBytes(width);
  // The offset is compared first because the subtraction is unsigned and would wrap to a huge size
  // if the offset lay past the end.
  if (offset > bytes.size() || bytes.size() - offset < row * static_cast<size_t>(rows)) {
    *reason = "the pixel data is cut short";
    return false;
  }
  // The image is written only from here on, so a refused file leaves the caller's image as it was.
  image->width = width;
  image->height = rows;
  image->rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(rows) * 3, 0);
  for (int y = 0; y < rows; ++y) {
    // With 6 rows and a positive height, picture row 0 comes from file row 5; a negative height
    // means the file is already top-down.
    const int fileRow = height > 0 ? rows - 1 - y : y;
    const size_t from = offset + static_cast<size_t>(fileRow) * row;
    uint8_t* p = image->rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    for (int x = 0; x < width; ++x, p += 3) {
      const size_t at = from + static_cast<size_t>(x) * 3;
      p[0] = static_cast<uint8_t>(bytes[at + 2]);
      p[1] = static_cast<uint8_t>(bytes[at + 1]);
      p[2] = static_cast<uint8_t>(bytes[at]);
    }
  }
  return true;
}

}  // namespace bitmaps
