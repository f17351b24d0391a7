// The pattern dialog's template and bitmaps as the resource compiler built them into this
// program, as into Kerfline.dll: the Windows dialog manager creates the dialog from them, and
// the windows it makes are checked against pattern_template.h.
#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "pattern_template.h"
#include "text/text.h"

namespace {

std::string Utf8(const wchar_t* text) { return platform::ToUtf8(text); }

std::string WindowText(HWND window) {
  wchar_t text[256] = {};
  GetWindowTextW(window, text, 256);
  return Utf8(text);
}

std::string ClassOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  std::string text = Utf8(name);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The template's box in dialog units as pixels of this dialog: the dialog manager converts the
// place and the size each on its own.
RECT Pixels(HWND dialog, int x, int y, int w, int h) {
  RECT units{x, y, w, h};
  MapDialogRect(dialog, &units);
  return {units.left, units.top, units.left + units.right, units.top + units.bottom};
}

INT_PTR CALLBACK LeaveAlone(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class CompiledTemplateTest : public testing::Test {
 protected:
  void SetUp() override {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    dialog_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(12000), nullptr, LeaveAlone, 0);
    ASSERT_NE(dialog_, nullptr) << "the dialog manager refused template 12000: " << GetLastError();
  }
  void TearDown() override {
    if (dialog_) DestroyWindow(dialog_);
  }
  HWND dialog_ = nullptr;
};

TEST_F(CompiledTemplateTest, TheDialog) {
  // Read back as UTF-16, the caption shows that the script's UTF-8 was compiled as UTF-8.
  EXPECT_EQ(WindowText(dialog_), "오버컷ㆍ언더컷");
  const LONG style = GetWindowLongW(dialog_, GWL_STYLE);
  for (LONG bit : {static_cast<LONG>(DS_MODALFRAME), static_cast<LONG>(WS_CAPTION), static_cast<LONG>(WS_SYSMENU)})
    EXPECT_EQ(style & bit, bit) << std::hex << bit;
  RECT client{};
  GetClientRect(dialog_, &client);
  const RECT want = Pixels(dialog_, 0, 0, kTemplateWidth, kTemplateHeight);
  EXPECT_EQ(client.right - client.left, want.right - want.left);
  EXPECT_EQ(client.bottom - client.top, want.bottom - want.top);

  LOGFONTW font{};
  ASSERT_NE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(dialog_, WM_GETFONT, 0, 0)), sizeof(font), &font), 0);
  EXPECT_EQ(Utf8(font.lfFaceName), "MS Shell Dlg");
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(font.lfHeight, -MulDiv(8, GetDeviceCaps(screen, LOGPIXELSY), 72));
  ReleaseDC(nullptr, screen);
}

// Each control in template order: id, window class, text, box and the styles that matter.
TEST_F(CompiledTemplateTest, TheControls) {
  std::vector<HWND> children;
  for (HWND child = GetWindow(dialog_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) children.push_back(child);
  ASSERT_EQ(children.size(), std::size(kTemplateControls));
  for (size_t i = 0; i < children.size(); ++i) {
    const TemplateControl& want = kTemplateControls[i];
    HWND control = children[i];
    SCOPED_TRACE(std::to_string(want.id) + " " + want.text);
    const int id = GetDlgCtrlID(control);
    EXPECT_EQ(id == 0xFFFF ? -1 : id, want.id);
    EXPECT_EQ(WindowText(control), want.text);
    RECT box{};
    GetWindowRect(control, &box);
    MapWindowPoints(nullptr, dialog_, reinterpret_cast<POINT*>(&box), 2);
    const RECT place = Pixels(dialog_, want.x, want.y, want.w, want.h);
    EXPECT_EQ(std::vector<LONG>({box.left, box.top, box.right, box.bottom}),
              std::vector<LONG>({place.left, place.top, place.right, place.bottom}));

    const LONG style = GetWindowLongW(control, GWL_STYLE);
    // The dialog manager may turn a control's WS_BORDER into the sunken client edge.
    const bool bordered = (style & WS_BORDER) || (GetWindowLongW(control, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
    const std::string kind = want.kind, windowClass = ClassOf(control);
    if (kind == "default button" || kind == "button" || kind == "auto check box") {
      EXPECT_EQ(windowClass, "button");
      const LONG type = kind == "default button" ? BS_DEFPUSHBUTTON : kind == "button" ? BS_PUSHBUTTON : BS_AUTOCHECKBOX;
      EXPECT_EQ(style & BS_TYPEMASK, type);
    } else if (kind == "label") {
      EXPECT_EQ(windowClass, "static");
      EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT);
    } else if (kind == "edit") {
      EXPECT_EQ(windowClass, "edit");
      EXPECT_TRUE(bordered);
      EXPECT_TRUE(style & ES_AUTOHSCROLL);
    } else if (kind == "list") {
      EXPECT_EQ(windowClass, "syslistview32");
      EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
      EXPECT_TRUE(style & LVS_SINGLESEL);
      EXPECT_EQ(style & LVS_ALIGNMASK, LVS_ALIGNLEFT);
      EXPECT_TRUE(bordered);
    } else if (kind == "picture") {
      EXPECT_EQ(windowClass, "static");
      EXPECT_EQ(style & SS_TYPEMASK, SS_BITMAP);
      EXPECT_TRUE(style & SS_NOTIFY);
    } else {
      ADD_FAILURE() << "no such kind " << kind;
    }
  }
}

// Each pattern's bitmap, loaded as the dialog loads it, is its file's picture pixel for pixel;
// the other ids near them load nothing.
TEST(CompiledBitmapsTest, EachIdIsItsFile) {
  std::set<int32_t> ids;
  for (const TemplateBitmap& bitmap : kTemplateBitmaps) {
    SCOPED_TRACE(bitmap.file);
    ids.insert(bitmap.id);
    HANDLE image = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmap.id), IMAGE_BITMAP, 0, 0,
                              LR_CREATEDIBSECTION);
    ASSERT_NE(image, nullptr);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(image, sizeof(dib), &dib), static_cast<int>(sizeof(dib)));
    const std::string file = ReadBytes(std::filesystem::path(KERFLINE_SOURCE_DIR) / "dialog" / bitmap.file);
    ASSERT_GE(file.size(), 54u);
    int32_t width = 0, height = 0;
    uint32_t pixelsAt = 0;
    std::memcpy(&pixelsAt, file.data() + 10, 4);
    std::memcpy(&width, file.data() + 18, 4);
    std::memcpy(&height, file.data() + 22, 4);
    EXPECT_EQ(dib.dsBm.bmWidth, width);
    EXPECT_EQ(dib.dsBm.bmHeight, height < 0 ? -height : height);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 24);
    const size_t bytes = static_cast<size_t>(dib.dsBm.bmWidthBytes) * static_cast<size_t>(dib.dsBm.bmHeight);
    ASSERT_EQ(file.size(), pixelsAt + bytes);
    // Both bottom-up, unless the file is top-down: compare row by row in picture order.
    const auto* loaded = static_cast<const char*>(dib.dsBm.bmBits);
    bool same = true;
    for (int row = 0; row < dib.dsBm.bmHeight; ++row) {
      const int fileRow = height < 0 ? dib.dsBm.bmHeight - 1 - row : row;
      same = same && std::memcmp(loaded + static_cast<size_t>(row) * dib.dsBm.bmWidthBytes,
                                 file.data() + pixelsAt + static_cast<size_t>(fileRow) * dib.dsBm.bmWidthBytes,
                                 static_cast<size_t>(dib.dsBm.bmWidthBytes)) == 0;
    }
    EXPECT_TRUE(same);
    DeleteObject(image);
  }
  for (int32_t id = 11990; id <= 12030; ++id) {
    if (ids.count(id)) continue;
    HANDLE image = LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0);
    EXPECT_EQ(image, nullptr) << id;
    if (image) DeleteObject(image);
  }
}

}  // namespace
