// The dialog toolkit's platform ends outside Windows: dialogs run headless, and a module is
// told apart by an address inside it.
#include "platform/dialog_headless.h"
#include "platform/dialog_toolkit.h"

namespace platform {

namespace {
// Its address stands for the module this file is linked into.
const char moduleToken = 0;
}  // namespace

ModuleHandle ThisModuleHandle() { return const_cast<char*>(&moduleToken); }

DialogBackend& DefaultDialogBackend() { return HeadlessDialogBackend(); }

}  // namespace platform
