// The pattern dialog's template as it must come out of the module: control by control in tab
// order, boxes in dialog units; and the illustration bitmap of each pattern that has one.
#pragma once

#include <cstdint>

struct TemplateControl {
  int32_t id;
  const char* kind;  // "default button", "button", "label", "edit", "auto check box", "list", "picture"
  const char* text;
  int x, y, w, h;
};

inline constexpr int kTemplateWidth = 207;
inline constexpr int kTemplateHeight = 336;

inline constexpr TemplateControl kTemplateControls[] = {
    {1, "default button", "확인", 51, 308, 50, 14},
    {2, "button", "취소", 106, 308, 50, 14},
    {-1, "label", "●. 돌출량(A) :", 16, 13, 88, 8},
    {-1, "label", "●.  R량ㆍ폭(B) : ", 16, 28, 90, 8},
    {-1, "label", "●.  단점 코너R량(C)", 16, 42, 90, 8},
    {12012, "edit", "", 109, 9, 79, 14},
    {12013, "edit", "", 109, 24, 79, 14},
    {12014, "edit", "", 109, 39, 79, 14},
    {12000, "auto check box", "수치변경시 설정값 자동저장", 16, 58, 167, 10},
    {12001, "button", "오버컷형상 삭제", 110, 70, 78, 14},
    {12011, "list", "", 9, 88, 189, 100},
    {12010, "picture", "", 50, 193, 15, 13},
};

struct TemplateBitmap {
  int32_t id;
  const char* file;  // under dialog/
};

inline constexpr TemplateBitmap kTemplateBitmaps[] = {
    {12011, "bitmaps/pattern-1.bmp"}, {12013, "bitmaps/pattern-2.bmp"}, {12015, "bitmaps/pattern-3.bmp"},
    {12008, "bitmaps/pattern-5.bmp"}, {12009, "bitmaps/pattern-6.bmp"}, {12010, "bitmaps/pattern-7.bmp"},
    {12016, "bitmaps/pattern-9.bmp"},
};
