// Session scripts as the runner reads them from standard input, line by line, and runs them
// with the real plug-in on the simulated host: no input may crash it, hang it or leave the
// drawing unsound, and every refusal is one message.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "command/command.h"
#include "command/plugin_state.h"
#include "sim/sim.h"
#include "tools/runner/runner.h"

namespace {

const std::string& SettingsFile() {
  static const std::string file =
      (std::filesystem::temp_directory_path() / ("kerfline-script-fuzzer-" + std::to_string(::getpid()) + ".settings"))
          .string();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::remove(SettingsFile(), ec);
  ResetPluginState();
  runner::Options options;
  options.script = "-";
  options.settings = SettingsFile();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  std::ostringstream err;
  const int status = runner::RunSession(options, Startup, in, out, err);
  if (status != 0 && status != 2) std::abort();
  // Bad input is told once, on one line that names standard input and the line: the last line
  // (the settings store's warnings about what it read may come before it).
  if (status == 2) {
    std::istringstream lines(err.str());
    int told = 0;
    bool lastTells = false;
    for (std::string line; std::getline(lines, line);) {
      lastTells = line.rfind("stdin:", 0) == 0;
      told += lastTells;
    }
    if (told != 1 || !lastTells) std::abort();
  }
  if (!sim::CheckSoundness().empty()) std::abort();
  return 0;
}
