// The illustration bitmaps as files, and the table the headless dialogs use against the template
// the module must carry (pattern_template.h); template_win32_test.cpp checks the same template as
// the resource compiler built it, through the Windows dialog manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "dialog/pattern_resources.h"
#include "file_bytes.h"
#include "pattern_template.h"

namespace {

// A 24-bit BMP of about 167 x 167 pixels for each pattern that has an illustration.
TEST(PatternTemplateTest, IllustrationBitmapFiles) {
  for (const TemplateBitmap& bitmap : kTemplateBitmaps) {
    SCOPED_TRACE(bitmap.file);
    const std::string bytes = ReadBytes(std::filesystem::path(KERFLINE_SOURCE_DIR) / "dialog" / bitmap.file);
    ASSERT_GE(bytes.size(), 54u);
    const auto u32 = [&](size_t at) {
      uint32_t v;
      std::memcpy(&v, bytes.data() + at, 4);
      return v;
    };
    const auto u16 = [&](size_t at) {
      uint16_t v;
      std::memcpy(&v, bytes.data() + at, 2);
      return v;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(14), 40u);  // BITMAPINFOHEADER
    const int32_t width = static_cast<int32_t>(u32(18));
    const int32_t height = static_cast<int32_t>(u32(22));
    EXPECT_NEAR(width, 167, 8);
    EXPECT_NEAR(std::abs(height), 167, 8);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), u32(10) + stride * static_cast<size_t>(std::abs(height)));
  }
}

// The table the headless dialogs use names the template's controls, of the same kinds, and its
// bitmaps.
TEST(PatternTemplateTest, HeadlessTableMatchesTheTemplate) {
  const platform::DialogResource* dialog = KerflineResources().FindDialog(12000);
  ASSERT_NE(dialog, nullptr);
  const std::map<std::string, platform::ControlKind> kinds = {
      {"default button", platform::ControlKind::PushButton}, {"button", platform::ControlKind::PushButton},
      {"edit", platform::ControlKind::Edit},                  {"auto check box", platform::ControlKind::CheckBox},
      {"list", platform::ControlKind::ListView},              {"picture", platform::ControlKind::Picture},
  };
  std::set<int32_t> templateIds, tableIds;
  for (const TemplateControl& control : kTemplateControls) {
    if (control.id == -1) continue;
    templateIds.insert(control.id);
    const platform::ControlResource* entry = nullptr;
    for (const platform::ControlResource& r : dialog->controls)
      if (r.id == control.id) entry = &r;
    ASSERT_NE(entry, nullptr) << control.id;
    EXPECT_EQ(entry->kind, kinds.at(control.kind)) << control.id;
    // Only the pattern list is single-selection in the template.
    EXPECT_EQ((entry->listStyles & platform::kListSingleSelection) != 0, control.id == 12011) << control.id;
  }
  for (const platform::ControlResource& entry : dialog->controls) tableIds.insert(entry.id);
  EXPECT_EQ(tableIds, templateIds);

  std::set<int32_t> templateBitmaps, tableBitmaps(KerflineResources().bitmaps.begin(), KerflineResources().bitmaps.end());
  for (const TemplateBitmap& bitmap : kTemplateBitmaps) templateBitmaps.insert(bitmap.id);
  EXPECT_EQ(tableBitmaps, templateBitmaps);
}

}  // namespace
