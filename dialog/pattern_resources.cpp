/*
 * Constant arrays nest the controls under their dialog, and one accessor hands out that table and
 * the bitmap ids as a single read-only object.
 */
#include "dialog/pattern_resources.h"

#include "dialog/resource_ids.h"

namespace {

using platform::ControlKind;

// The controls that have an id; the names label their values in the headless notes.
constexpr platform::ControlResource kPatternControls[] = {
    {KERFLINE_PROTRUDE_EDIT, ControlKind::Edit, "A", 0},
    {KERFLINE_WIDTH_EDIT, ControlKind::Edit, "B", 0},
    {KERFLINE_CORNER_R_EDIT, ControlKind::Edit, "C", 0},
    {KERFLINE_AUTO_SAVE_CHECK, ControlKind::CheckBox, "auto-save", 0},
    {KERFLINE_PATTERN_LIST, ControlKind::ListView, "row", platform::kListSingleSelection},
    {KERFLINE_PATTERN_PICTURE, ControlKind::Picture, "bitmap", 0},
    {KERFLINE_DELETE_BUTTON, ControlKind::PushButton, nullptr, 0},
    {KERFLINE_OK_BUTTON, ControlKind::PushButton, nullptr, 0},
    {KERFLINE_CANCEL_BUTTON, ControlKind::PushButton, nullptr, 0},
};

// 12000 is both this dialog's id and its auto-save check box's; listing controls under their
// dialog keeps the two apart.
constexpr platform::DialogResource kDialogs[] = {
    {KERFLINE_PATTERN_DIALOG, kPatternControls},
};

// Bitmap ids overlap control ids: 12010 is a bitmap here and the picture control above, so the
// tables must stay separate.
constexpr int32_t kBitmaps[] = {
    KERFLINE_BITMAP_ARC_UNDERCUT,   KERFLINE_BITMAP_CORNER_UNDERCUT, KERFLINE_BITMAP_SQUARE_UNDERCUT,
    KERFLINE_BITMAP_ARC_OVERCUT,    KERFLINE_BITMAP_CORNER_OVERCUT,  KERFLINE_BITMAP_SQUARE_OVERCUT,
    KERFLINE_BITMAP_ANGLE_UNDERCUT,
};

}  // namespace

const platform::ModuleResources& KerflineResources() {
  // Built on the first call and shared by all later ones.
  static const platform::ModuleResources resources{kDialogs, kBitmaps};
  return resources;
}
