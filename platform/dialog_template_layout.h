// A dialog template's layout read from the module's resource script (the .rc text), for the
// backends that draw the dialog themselves (Qt): the dialog's size and caption and each
// control's kind, id, text and box in dialog units; the bitmaps' files by resource id.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog_toolkit.h"

namespace platform {

struct TemplateControl {
  ControlKind kind = ControlKind::Label;
  int32_t id = -1;
  std::string text;  // UTF-8
  int x = 0, y = 0, width = 0, height = 0;
  bool isDefault = false;  // DEFPUSHBUTTON
};

struct TemplateLayout {
  int width = 0, height = 0;
  std::string caption;
  std::vector<TemplateControl> controls;
  std::map<int32_t, std::string> bitmaps;  // resource id -> file, relative to the script
};

// The template `templateId` of the script; ids are the #define lines of `idsHeader`. False
// when the script has no such template.
bool ReadTemplateLayout(const std::string& script, const std::string& idsHeader, int32_t templateId,
                        TemplateLayout* layout);

}  // namespace platform
