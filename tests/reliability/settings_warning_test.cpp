// A settings store the plug-in cannot read is said to the user once, on the host's error line
// (a notice on the prompt line would give way to the step's prompt at once), with where the
// broken copy will be kept: through a whole session with the real plug-in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "command/command.h"
#include "reliability/reliability_support.h"
#include "sim/sim.h"

namespace {

TEST(SettingsWarning, ABrokenStoreIsSaidOnce) {
  // A file of its own: the store warns once for each file in a process.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("kerfline-broken-" + std::to_string(::getpid()) + ".settings");
  reliability::Fresh();
  ::setenv("KERFLINE_SETTINGS_FILE", file.c_str(), 1);
  std::ofstream(file) << "just some words\n";
  ASSERT_EQ(sim::LoadPlugin(Startup), 0);
  sim::AddPolygon({{0, 0}, {10, 0}, {10, 6}, {0, 6}});
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(sim::StartCommand());
    sim::EndButton();
  }
  int warnings = 0;
  for (const sim::TranscriptEntry& entry : sim::Transcript()) {
    if (entry.kind != sim::TranscriptKind::Error || entry.text.find("cannot be read") == std::string::npos) continue;
    ++warnings;
    EXPECT_NE(entry.text.find(file.string() + ".bad"), std::string::npos) << entry.text;
  }
  EXPECT_EQ(warnings, 1);
  std::error_code ec;
  for (const char* suffix : {"", ".tmp", ".bad"}) std::filesystem::remove(file.string() + suffix, ec);
  reliability::Fresh();
}

}  // namespace
