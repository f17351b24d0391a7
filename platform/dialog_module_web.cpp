// The dialog toolkit's platform ends in the browser: dialogs run on the page, and a module is
// told apart by an address inside it.
#include "platform/dialog_toolkit.h"
#include "platform/dialog_web.h"

namespace platform {

namespace {
// Its address stands for the module this file is linked into.
const char moduleToken = 0;
}  // namespace

ModuleHandle ThisModuleHandle() { return const_cast<char*>(&moduleToken); }

DialogBackend& DefaultDialogBackend() { return WebDialogBackend(); }

}  // namespace platform
