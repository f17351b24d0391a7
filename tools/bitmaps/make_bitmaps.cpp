// make-bitmaps: draws the pattern dialog's seven illustrations from the plug-in's own geometry
// and writes them as the module's bitmap files, or checks that the files in a folder are current.
//   make-bitmaps [--png DIR] OUTDIR   writes OUTDIR/pattern-N.bmp (and PNG copies into DIR)
//   make-bitmaps --check DIR          exit 1 when DIR's files differ from freshly drawn ones
#include <cairo.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/bitmaps/bmp_file.h"
#include "tools/bitmaps/pattern_scenes.h"
#include "tools/bitmaps/render_scene.h"

namespace {

namespace fs = std::filesystem;

// Two drawings of the same picture may differ a little in their antialiasing when cairo or
// pixman change version; a real change of the picture moves far more pixels than this.
constexpr int kChannelTolerance = 48;
constexpr double kDifferentPixelShare = 0.002;

std::string FileName(int32_t pattern) { return "pattern-" + std::to_string(pattern) + ".bmp"; }

std::string ReadFile(const fs::path& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = in.is_open();
  std::stringstream bytes;
  if (*ok) bytes << in.rdbuf();
  return bytes.str();
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Draws every illustration into folder (and a PNG copy into pngFolder when given).
bool MakeAll(const fs::path& folder, const fs::path& pngFolder, const fs::path& settingsFile) {
  for (int32_t pattern : bitmaps::IllustratedPatterns()) {
    bitmaps::Scene scene;
    std::string reason;
    if (!bitmaps::BuildScene(pattern, settingsFile.string(), &scene, &reason)) {
      std::cerr << "make-bitmaps: pattern " << pattern << ": " << reason << "\n";
      return false;
    }
    const bitmaps::RgbImage image = bitmaps::RenderScene(scene);
    if (!WriteFile(folder / FileName(pattern), bitmaps::EncodeBmp(image))) {
      std::cerr << "make-bitmaps: cannot write " << (folder / FileName(pattern)).string() << "\n";
      return false;
    }
    if (!pngFolder.empty()) {
      const fs::path png = pngFolder / ("pattern-" + std::to_string(pattern) + ".png");
      if (!bitmaps::WritePng(image, png.string(), &reason)) {
        std::cerr << "make-bitmaps: cannot write " << png.string() << ": " << reason << "\n";
        return false;
      }
    }
  }
  return true;
}

// Same bytes, or pictures of the same size that differ only within the antialiasing tolerance.
bool SamePicture(const fs::path& committed, const fs::path& fresh, std::string* verdict) {
  bool readCommitted = false, readFresh = false;
  const std::string a = ReadFile(committed, &readCommitted);
  const std::string b = ReadFile(fresh, &readFresh);
  if (!readCommitted || a.empty()) {
    *verdict = "missing";
    return false;
  }
  if (readFresh && a == b) {
    *verdict = "identical";
    return true;
  }
  bitmaps::RgbImage imageA, imageB;
  std::string reason;
  if (!bitmaps::DecodeBmp(a, &imageA, &reason) || !bitmaps::DecodeBmp(b, &imageB, &reason)) {
    *verdict = reason;
    return false;
  }
  if (imageA.width != imageB.width || imageA.height != imageB.height) {
    *verdict = "of another size";
    return false;
  }
  size_t different = 0;
  for (size_t i = 0; i < imageA.rgb.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int{imageA.rgb[i + c]} - int{imageB.rgb[i + c]}) > kChannelTolerance) {
        ++different;
        break;
      }
    }
  }
  const size_t pixels = imageA.rgb.size() / 3;
  *verdict = std::to_string(different) + " of " + std::to_string(pixels) + " pixels differ";
  return static_cast<double>(different) <= kDifferentPixelShare * static_cast<double>(pixels);
}

int Check(const fs::path& committed, const fs::path& scratch) {
  fs::create_directories(scratch);
  if (!MakeAll(scratch, {}, scratch / "settings.txt")) {
    fs::remove_all(scratch);
    return 1;
  }
  bool current = true;
  for (int32_t pattern : bitmaps::IllustratedPatterns()) {
    std::string verdict;
    const bool same = SamePicture(committed / FileName(pattern), scratch / FileName(pattern), &verdict);
    std::cout << FileName(pattern) << ": " << verdict << (same ? "" : " -- out of date") << "\n";
    current = current && same;
  }
  if (!current) {
    std::cerr << "make-bitmaps: the illustrations in " << committed.string()
              << " are out of date; tools/make-bitmaps.sh draws them again (fresh ones are in " << scratch.string()
              << ")\n";
    return 1;
  }
  fs::remove_all(scratch);
  return 0;
}

int Usage() {
  std::cerr << "usage: make-bitmaps [--png DIR] OUTDIR\n       make-bitmaps --check DIR\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const fs::path scratch = fs::temp_directory_path() / ("kerfline-bitmaps-" + std::to_string(::getpid()));
  int status = 0;
  if (args.size() == 2 && args[0] == "--check") {
    status = Check(args[1], scratch);
  } else if (args.size() == 1 || (args.size() == 3 && args[0] == "--png")) {
    const fs::path out = args.back();
    const fs::path png = args.size() == 3 ? fs::path(args[1]) : fs::path();
    std::error_code ec;
    fs::create_directories(scratch, ec);
    if (!png.empty()) fs::create_directories(png, ec);
    status = MakeAll(out, png, scratch / "settings.txt") ? 0 : 1;
    fs::remove_all(scratch, ec);
  } else {
    return Usage();
  }
  cairo_debug_reset_static_data();
  return status;
}
