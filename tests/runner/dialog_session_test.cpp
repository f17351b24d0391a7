// The example session through the pattern dialog, run with the real plug-in: the end button
// opens the dialog, the corner overcut is chosen and B set to 2, and the next first step
// builds that relief.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "command/command.h"
#include "command/plugin_state.h"
#include "platform/dialog_headless.h"
#include "record_kit.h"
#include "runner_fixture.h"
#include "settings/settings_store.h"
#include "sim/json_io.h"

namespace {

using nlohmann::json;
using ::testing::HasSubstr;

using kit::ExpectPoint;

Point2 PointOf(const json& point) {
  EXPECT_EQ(point.size(), 2u);
  return point.size() == 2 ? Point2{point[0].get<double>(), point[1].get<double>()} : Point2{};
}

TEST_F(RunnerTest, DialogSessionChoosesTheCornerOvercutAndBuildsItWithTheNewWidth) {
  ResetPluginState();
  UseHeadlessDialogs();
  runner::Options options = AllOutputs();
  options.script = std::string(KERFLINE_SOURCE_DIR) + "/examples/dialog-corner.session";
  std::istringstream in;
  ASSERT_EQ(runner::RunSession(options, &Startup, in, out_, err_), 0) << err_.str();
  EXPECT_EQ(err_.str(), "");
  EXPECT_TRUE(sim::CheckSoundness().empty());

  // The dialog showed the corner overcut's row with its picture, then closed as OK, and the
  // end button's run ended there.
  const std::string transcript = out_.str();
  const size_t chosen = transcript.find("host: dialog: A=1.0 B=3.0 C=0.1 auto-save=0 row=1 bitmap=12013\n");
  const size_t typed = transcript.find("host: dialog: A=1.0 B=2 C=0.1 auto-save=0 row=1 bitmap=12013\n");
  const size_t closed = transcript.find("host: dialog: closed OK\nevent: end -> 0\n");
  ASSERT_NE(chosen, std::string::npos) << transcript;
  ASSERT_NE(typed, std::string::npos) << transcript;
  ASSERT_NE(closed, std::string::npos) << transcript;
  EXPECT_LT(chosen, typed);
  EXPECT_LT(typed, closed);
  EXPECT_THAT(transcript, HasSubstr("event: pick (1, 0.2) element 2 -> 2\n"));

  // What the dialog stored is what the next first step loaded.
  OrvString text;
  ASSERT_EQ(ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainItemNo"), &text), 0);
  EXPECT_EQ(text, ORV_T("2"));
  ASSERT_EQ(ReadSettingValue(SettingsKeyPath(settingsSubkey), ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("2.0"));

  // The rectangle (0,0)-(10,6) with A = 1 and B = 2 at its corner (0,0), outside below the
  // bottom side: the circle of radius B touching the left side x = 0 and the parallel y = -A
  // has its centre K = (B, B - A) = (2, 1) and touches x = 0 at T = (0, 1); it cuts y = 0
  // where (x - 2)^2 + 1 = 4, the far point X = (2 + sqrt 3, 0). C = 0.1 rounds the junction at X.
  const json dump = json::parse(Read(Path("out.json")));
  ASSERT_EQ(dump["segments"].size(), 1u);
  const json& part = dump["segments"][0];
  EXPECT_EQ(part["attributes"]["40270"], "SymbolShoulder");
  const double xCut = 2.0 + std::sqrt(3.0);
  int arcs = 0, corners = 0;
  bool leftSideToT = false, bottomFromX = false;
  for (const json& e : part["elements"]) {
    const int kind = e["kind"].get<int>();
    if (kind == kKindArc) {
      ++arcs;
      ExpectPoint(PointOf(e["center"]), {2, 1});
      EXPECT_NEAR(e["radius"].get<double>(), 2.0, sim::kTolerance);
      ExpectPoint(PointOf(e["start"]), {0, 1});
      ExpectPoint(PointOf(e["end"]), {xCut, 0});
      EXPECT_EQ(e["direction"], kArcCounterClockwise);
    } else if (kind == kKindRoundCorner) {
      ++corners;
      EXPECT_NEAR(e["radius"].get<double>(), 0.1, sim::kTolerance);
    } else if (kind == kKindLine) {
      const auto near = [](const json& p, double x, double y) {
        return std::fabs(p[0].get<double>() - x) < sim::kTolerance && std::fabs(p[1].get<double>() - y) < sim::kTolerance;
      };
      leftSideToT = leftSideToT || (near(e["start"], 0, 6) && near(e["end"], 0, 1));
      bottomFromX = bottomFromX || (near(e["start"], xCut, 0) && near(e["end"], 10, 0));
    }
  }
  EXPECT_EQ(arcs, 1);
  EXPECT_EQ(corners, 1);
  EXPECT_TRUE(leftSideToT) << part["elements"].dump();
  EXPECT_TRUE(bottomFromX) << part["elements"].dump();
}

}  // namespace
