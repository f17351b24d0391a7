// The portable settings store's file: any text is a store or is refused with a reason; the
// plug-in's settings load from it without a crash, and the first change leaves a store that
// reads back whole.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/registry.h"
#include "settings/settings_store.h"

namespace {

const std::filesystem::path& StoreFile() {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kerfline-settings-fuzzer-" + std::to_string(::getpid()) + ".txt");
  return file;
}

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string problem;
  const bool read = platform::CheckRegistryStoreText(text, &problem);
  if (!read && problem.rfind("line ", 0) != 0) std::abort();

  ::setenv("KERFLINE_SETTINGS_FILE", StoreFile().c_str(), 1);
  std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << text;
  OrvString width;
  const bool hadWidth = ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainWidth"), &width) == 0;
  if (hadWidth && !read) std::abort();  // a broken store reads as empty
  LoadSettings();  // stores the defaults of the missing values: the file is a store again
  if (!platform::CheckRegistryStoreText(Read(StoreFile()), &problem)) std::abort();
  OrvString again;
  if (hadWidth && (ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainWidth"), &again) != 0 || again != width)) {
    std::abort();
  }
  std::error_code ec;
  std::filesystem::remove(StoreFile().string() + ".bad", ec);
  return 0;
}
