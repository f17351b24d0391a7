// The plug-in module's resources as a table: the controls of the pattern dialog's template and
// the ids of the bitmaps, as kerfline.rc declares them. On Windows the real resources are
// compiled into the module; the table serves the dialogs that run headless.
#pragma once

#include "platform/dialog_toolkit.h"

const platform::ModuleResources& KerflineResources();
