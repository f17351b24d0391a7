// Fresh simulated host, fresh plug-in state and a private settings store for every test.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "command/command.h"
#include "command/plugin_state.h"
#include "plugin/relief_run.h"
#include "sim/sim.h"
#include "platform/dialog_headless.h"
#include "registry_sandbox.h"
#include "scratch_folder.h"

class PluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Reset();
    ResetPluginState();
    scratch_ = std::make_unique<ScratchFolder>("test");
    settingsFile_ = scratch_->path() / "registry.txt";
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
    scratch_.reset();
  }

  // The soundness check of the whole drawing; run after every step that reported success.
  static void ExpectSound() {
    const auto problems = sim::CheckSoundness();
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }

  std::unique_ptr<ScratchFolder> scratch_;
  std::filesystem::path settingsFile_;
};
