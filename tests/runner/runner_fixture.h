// A private folder per test for scripts, drawings, outputs and settings, a fresh host and a
// fresh test plug-in, and one call that runs a session script through the runner.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/dialog_headless.h"
#include "registry_sandbox.h"
#include "scratch_folder.h"
#include "sim/sim.h"
#include "sim/test_plugin.h"
#include "tools/runner/runner.h"

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_ = std::make_unique<ScratchFolder>("runner");
    folder_ = scratch_->path();
#if defined(_WIN32)
    registry_sandbox::RemoveVendorKey();  // Windows keeps the settings in the registry, not in the file
#endif
    // The rectangle 10 x 6: segment 1, lines 2 (bottom) to 5.
    Write("rect.json", R"({"outlines": [{"closed": true, "start": [0, 0],
      "path": [{"line": [10, 0]}, {"line": [10, 6]}, {"line": [0, 6]}, {"line": [0, 0]}]}]})");
    ResetSession();
  }
  void TearDown() override {
    platform::SetDialogBackend(nullptr);
    scratch_.reset();
  }

  // The session's dialog words drive the headless dialog (on Windows the default is Win32),
  // until the test ends.
  static void UseHeadlessDialogs() { platform::SetDialogBackend(&platform::HeadlessDialogBackend()); }

  // A fresh host and test plug-in whose first step takes picks of figure lines, bare points and
  // key-ins; the end button ends the run.
  static void ResetSession() {
    sim::Reset();
    test_plugin::Reset();
    test_plugin::state().first.mask = 0x1000 | 0x20000 | 0x1000000;
    test_plugin::state().first.filter = ObjectFilter{{2, 1, 0, 0, 0}};
    test_plugin::state().first.prompt = u"pick a line";
    test_plugin::state().onEvent = [](const test_plugin::Seen& seen) {
      test_plugin::Answer answer;
      answer.code = seen.type == kEventEndButton ? 0 : 3;
      return answer;
    };
  }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  void Write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }

  static std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  // Options with every output file and the settings in the test's folder.
  runner::Options AllOutputs(const std::string& script = "session.txt") const {
    runner::Options options;
    options.script = Path(script);
    options.json = Path("out.json");
    options.svg = Path("out.svg");
    options.settings = Path("settings.txt");
    return options;
  }

  int Run(const std::string& script, runner::Options options, sim::StartupFunc startup = test_plugin::Startup,
          const std::string& input = "") {
    if (options.script != "-") Write(std::filesystem::path(options.script).filename().string(), script);
    std::istringstream in(input);
    out_.str("");
    err_.str("");
    return runner::RunSession(options, startup, in, out_, err_);
  }

  int Run(const std::string& script) { return Run(script, AllOutputs()); }

  std::unique_ptr<ScratchFolder> scratch_;
  std::filesystem::path folder_;
  std::ostringstream out_;
  std::ostringstream err_;
};
