// What the host calls outside the steps: the module's start-up, and the start and end of a run.
#include <string>

#include "command/command.h"
#include "command/plugin_state.h"
#include "dialog/kerfline_dlg.h"
#include "host/orv_lib.h"
#include "platform/registry.h"
#include "text/text.h"
#include "shapes/angle_undercut.h"

extern "C" KERFLINE_EXPORT int32_t ORVAPI Startup(void* /*arg1*/, void* /*arg2*/, void* /*arg3*/, void* arg4) {
  // A settings store that cannot be read is said once, with where the broken copy is kept. On
  // the error line: the settings are read in a ready function, whose prompt would replace a
  // notice on the prompt line at once.
  platform::SetRegistryWarningHandler(
      [](const std::string& line) { OrvMsgPutErrorMessage(platform::FromUtf8(line).c_str()); });
  // The pattern dialog refuses a number at OK with the value step's message, on the same line.
  SetPatternDialogSayer([](const OrvChar* text) { OrvMsgPutErrorMessage(text); });
  // The fourth argument is the host's; it goes back to the host unchanged.
  const int32_t registered = OrvCtlRegisterOrvLib2(LinePickReady, CommandInit, CommandEnd, arg4);
  return registered > 0 ? 0 : -1;
}

// 0 lets the run proceed.
uint8_t ORVAPI CommandInit(void) { return 0; }

void DiscardTemporaryDimensions() {
  PluginState& state = ThePluginState();
  for (ElementId& id : state.relief.dimensions) {
    // -1: a dimension the host refused to create.
    if (id > 0 && OrvElmDeleteElement(id) == -1) state.strayDimensions.push_back(id);
    id = 0;
  }
}

// The temporary dimensions live only for a run; the relief itself stays, marked.
int32_t ORVAPI CommandEnd(void) {
  PluginState& state = ThePluginState();
  DiscardTemporaryDimensions();
  // Those the host kept during the run get one more try; the ids are forgotten with the run, as
  // the host may hand them out again.
  for (ElementId id : state.strayDimensions) OrvElmDeleteElement(id);
  state.strayDimensions.clear();
  // Preview lines are the run's too: removed while their ids are still the run's own, so that
  // a later preview never deletes a segment by an id the host may have handed out again.
  DeleteAnglePreview(state.anglePreview);
  return 0;
}
