// The dialog template's layout as the Qt backend reads it from the resource script: the numbers
// below are copied from dialog/kerfline.rc by hand.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dialog_template_layout.h"

namespace {

// Binary mode keeps the bytes as they stand on disk, line ends included. A file that cannot be
// opened gives an empty string, with no failure reported here.
std::string ReadSource(const std::string& path) {
  std::ifstream file(std::string(KERFLINE_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

using platform::ControlKind;

TEST(TemplateLayout, PatternDialogAsTheScriptLaysItOut) {
  platform::TemplateLayout layout;
  // The header goes in beside the script, and 12000 picks the dialog. ASSERT stops the test here,
  // so a failed read is not followed by checks on an unfilled layout.
  ASSERT_TRUE(platform::ReadTemplateLayout(ReadSource("dialog/kerfline.rc"), ReadSource("dialog/resource_ids.h"), 12000,
                                           &layout));
  EXPECT_EQ(layout.width, 207);
  EXPECT_EQ(layout.height, 336);
  EXPECT_EQ(layout.caption, "오버컷ㆍ언더컷");
  // Must stay an ASSERT: the loop below runs to the layout's count and indexes rows with it, so a
  // thirteenth control would read past the table.
  ASSERT_EQ(layout.controls.size(), 12u);
  struct Row {
    ControlKind kind;
    int id, x, y, width, height;
    const char* text;
  };
  // Rows are matched by position, in script order, since the three labels share id -1 and cannot
  // be told apart by id.
  const Row rows[] = {
      {ControlKind::PushButton, 1, 51, 308, 50, 14, "확인"},
      {ControlKind::PushButton, 2, 106, 308, 50, 14, "취소"},
      {ControlKind::Label, -1, 16, 13, 88, 8, "●. 돌출량(A) :"},
      {ControlKind::Label, -1, 16, 28, 90, 8, "●.  R량ㆍ폭(B) : "},
      {ControlKind::Label, -1, 16, 42, 90, 8, "●.  단점 코너R량(C)"},
      {ControlKind::Edit, 12012, 109, 9, 79, 14, ""},
      {ControlKind::Edit, 12013, 109, 24, 79, 14, ""},
      {ControlKind::Edit, 12014, 109, 39, 79, 14, ""},
      {ControlKind::CheckBox, 12000, 16, 58, 167, 10, "수치변경시 설정값 자동저장"},
      {ControlKind::PushButton, 12001, 110, 70, 78, 14, "오버컷형상 삭제"},
      {ControlKind::ListView, 12011, 9, 88, 189, 100, ""},
      {ControlKind::Picture, 12010, 50, 193, 15, 13, ""},
  };
  for (size_t i = 0; i < layout.controls.size(); ++i) {
    const platform::TemplateControl& c = layout.controls[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(c.kind, rows[i].kind);
    EXPECT_EQ(c.id, rows[i].id);
    EXPECT_EQ(c.x, rows[i].x);
    EXPECT_EQ(c.y, rows[i].y);
    EXPECT_EQ(c.width, rows[i].width);
    EXPECT_EQ(c.height, rows[i].height);
    // Compares contents, so the trailing space in the (B) label counts.
    EXPECT_EQ(c.text, rows[i].text);
  }
  // Both buttons have the kind PushButton; only this flag tells them apart.
  EXPECT_TRUE(layout.controls[0].isDefault);
  EXPECT_FALSE(layout.controls[1].isDefault);
  ASSERT_EQ(layout.bitmaps.size(), 7u);
  // Here 12011 is a bitmap's id, though the list view above has the same number as a control.
  EXPECT_EQ(layout.bitmaps.at(12011), "bitmaps/pattern-1.bmp");
  EXPECT_EQ(layout.bitmaps.at(12016), "bitmaps/pattern-9.bmp");
}

TEST(TemplateLayout, QuotedTextsKeepCommasAndQuotes) {
  // Once C++ has unescaped it, the button's text is "a, ""b""": the comma inside the quotes must
  // not end the field, and each doubled quote stands for one. Then come id 3, x 1, y 2, width 3
  // and height 4.
  const std::string script =
      "7 DIALOGEX 0, 0, 10, 20\nCAPTION \"x\"\nBEGIN\n"
      "    PUSHBUTTON \"a, \"\"b\"\"\", 3, 1, 2, 3, 4\nEND\n";
  platform::TemplateLayout layout;
  ASSERT_TRUE(platform::ReadTemplateLayout(script, "", 7, &layout));
  ASSERT_EQ(layout.controls.size(), 1u);
  EXPECT_EQ(layout.controls[0].text, "a, \"b\"");
  EXPECT_EQ(layout.controls[0].id, 3);
  EXPECT_EQ(layout.controls[0].height, 4);
  // The script holds only dialog 7, so asking for 8 must fail.
  EXPECT_FALSE(platform::ReadTemplateLayout(script, "", 8, &layout));
}

}  // namespace
