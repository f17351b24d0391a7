// Kerfline.dll as the CAD program meets it: loaded by path, Startup found by name, and the
// pattern dialog's template and bitmaps among its own resources.
#include <gtest/gtest.h>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstring>
#include <string>

#include "dialog/resource_ids.h"

namespace {

class KerflineModuleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = LoadLibraryW(L"Kerfline.dll"); }
  static void TearDownTestSuite() {
    if (module_) FreeLibrary(module_);
    module_ = nullptr;
  }
  static HMODULE module_;
};
HMODULE KerflineModuleTest::module_ = nullptr;

TEST_F(KerflineModuleTest, LoadsAndExportsStartupByItsPlainName) {
  ASSERT_NE(module_, nullptr) << "error " << GetLastError();
  EXPECT_NE(GetProcAddress(module_, "Startup"), nullptr);
}

// A sz_Or_Ord field of a dialog template: 0 none, 0xFFFF and an ordinal, else a text.
const WORD* SkipNameOrOrdinal(const WORD* at) {
  if (*at == 0) return at + 1;
  if (*at == 0xFFFF) return at + 2;
  while (*at) ++at;
  return at + 1;
}

// The caption is stored as UTF-16: the script's UTF-8 texts went through its declared code page.
TEST_F(KerflineModuleTest, HoldsTheDialogTemplateWithItsKoreanCaption) {
  ASSERT_NE(module_, nullptr);
  HRSRC found = FindResourceW(module_, MAKEINTRESOURCEW(KERFLINE_PATTERN_DIALOG), MAKEINTRESOURCEW(5));  // RT_DIALOG
  ASSERT_NE(found, nullptr);
  const auto* words = static_cast<const WORD*>(LockResource(LoadResource(module_, found)));
  ASSERT_NE(words, nullptr);
  // DLGTEMPLATEEX: version 1, signature 0xFFFF, then 22 bytes of fixed fields up to the menu.
  ASSERT_EQ(words[0], 1);
  ASSERT_EQ(words[1], 0xFFFF);
  const WORD* at = words + 2 + 11;
  at = SkipNameOrOrdinal(at);  // menu
  at = SkipNameOrOrdinal(at);  // window class
  const std::wstring caption(reinterpret_cast<const wchar_t*>(at));
  EXPECT_EQ(caption, L"오버컷ㆍ언더컷");
  const WORD itemCount = words[2 + 2 + 2 + 2];  // after helpID and exStyle and style
  EXPECT_EQ(itemCount, 12);
}

TEST_F(KerflineModuleTest, HoldsTheSevenPatternBitmaps) {
  ASSERT_NE(module_, nullptr);
  for (int id : {KERFLINE_BITMAP_ARC_OVERCUT, KERFLINE_BITMAP_CORNER_OVERCUT, KERFLINE_BITMAP_SQUARE_OVERCUT,
                 KERFLINE_BITMAP_ARC_UNDERCUT, KERFLINE_BITMAP_CORNER_UNDERCUT, KERFLINE_BITMAP_SQUARE_UNDERCUT,
                 KERFLINE_BITMAP_ANGLE_UNDERCUT}) {
    SCOPED_TRACE(id);
    HANDLE image = LoadImageW(module_, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(image, nullptr);
    BITMAP bitmap{};
    EXPECT_NE(GetObjectW(image, sizeof bitmap, &bitmap), 0);
    EXPECT_GT(bitmap.bmWidth, 0);
    EXPECT_GT(bitmap.bmHeight, 0);
    DeleteObject(image);
  }
}

}  // namespace
