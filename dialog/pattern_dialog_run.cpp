#include "dialog/pattern_dialog_run.h"

#include <memory>

#include "dialog/kerfline_app.h"
#include "dialog/kerfline_dlg.h"

DialogOutcome RunPatternDialog() {
  // The template and the bitmaps are the plug-in's, not the host program's.
  const platform::ModuleResourceScope resources(KerflineApp());
  const auto dialog = std::make_unique<KerflineDlg>();
  const int32_t result = dialog->DoModal();
  return DialogOutcome{result == platform::kDialogOk, dialog->closeCommand};
}
