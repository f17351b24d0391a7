// The module's application object: it knows the module, so that the pattern dialog can make
// the module's own resources current.
#pragma once

#include "platform/dialog_toolkit.h"

// Its start-up is the toolkit's default.
class CKerflineApp : public platform::ModuleApplication {
 public:
  CKerflineApp();
};

// The module's one application object, made and started on first use.
CKerflineApp& KerflineApp();
