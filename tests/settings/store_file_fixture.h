// Fresh plug-in state and a private settings file for every test, so that no test touches
// the real per-user store.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "file_bytes.h"
#include "platform/registry.h"
#include "registry_sandbox.h"
#include "scratch_folder.h"

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchFolder>("settings");
    folder_ = scratch_->path();
    UseFile(folder_ / "registry.txt");
  }
  void TearDown() override {
    platform::SetRegistryWarningHandler(nullptr);
    scratch_.reset();
  }

  // Points the store at file for the calls that follow.
  void UseFile(const std::filesystem::path& file) {
    file_ = file;
#if defined(_WIN32)
    registry_sandbox::RemoveVendorKey();  // the registry is the one store: a new file is an empty one
#else
    ::setenv("KERFLINE_SETTINGS_FILE", file.c_str(), 1);
#endif
  }

  static void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  std::unique_ptr<ScratchFolder> scratch_;
  std::filesystem::path folder_;
  std::filesystem::path file_;
};
