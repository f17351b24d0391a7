// Fresh simulated host, fresh plug-in state and a private settings store for every test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "command/command.h"
#include "command/plugin_state.h"
#include "plugin/relief_run.h"
#include "sim/sim.h"
#include "platform/dialog_headless.h"
#include "registry_sandbox.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ResetPluginState();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    settingsFile_ = std::filesystem::temp_directory_path() /
                    ("kerfline-test-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" +
                     info->name() + ".settings");
    std::filesystem::remove(settingsFile_);
    // Dialogs run against queued actions in every test (Windows would default to real windows).
    platform::SetDialogBackend(&platform::HeadlessDialogBackend());
    platform::ClearDialogActions();
#if defined(_WIN32)
    registry_sandbox::RemoveVendorKey();
#else
    ::setenv("KERFLINE_SETTINGS_FILE", settingsFile_.c_str(), 1);
#endif
  }
  void TearDown() override {
    platform::ClearDialogActions();
    platform::SetDialogBackend(nullptr);
    std::filesystem::remove(settingsFile_);
    std::filesystem::remove(settingsFile_.string() + ".tmp");
  }

  // The soundness check of the whole drawing; run after every step that reported success.
  static void ExpectSound() {
    const auto problems = sim::CheckSoundness();
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }

  std::filesystem::path settingsFile_;
};
