// Prompt line, error line, message boxes and blinking: all of it goes to the transcript.
#include <string>

#include "host/orv_lib.h"
#include "text/text.h"
#include "sim/state.h"

using sim::EnterCall;
using sim::host;

namespace {

std::string TextArgs(const OrvChar* text) { return text ? "\"" + platform::ToUtf8(text) + "\"" : "null"; }

std::string RefArgs(const ElementRef* ref) {
  if (!ref) return "null";
  return "instance " + std::to_string(ref->instanceId) + ", element " + std::to_string(ref->elementId);
}

}  // namespace

extern "C" {

// A prompt is what a step shows while it sets itself up; anything later is a notice.
int32_t ORVAPI OrvMsgPutMessage(const OrvChar* text) {
  if (EnterCall("OrvMsgPutMessage", [&] { return TextArgs(text); })) return -1;
  if (!text) return -1;
  sim::AddTranscript(host().driver.inReady ? sim::TranscriptKind::Prompt : sim::TranscriptKind::Message,
                     platform::ToUtf8(text));
  return 0;
}

int32_t ORVAPI OrvMsgPutErrorMessage(const OrvChar* text) {
  if (EnterCall("OrvMsgPutErrorMessage", [&] { return TextArgs(text); })) return -1;
  if (!text) return -1;
  sim::AddTranscript(sim::TranscriptKind::Error, platform::ToUtf8(text));
  return 0;
}

// The box is acknowledged at once with its OK button.
int32_t ORVAPI OrvDlgMessageBox(const OrvChar* text) {
  if (EnterCall("OrvDlgMessageBox", [&] { return TextArgs(text); })) return -1;
  if (!text) return -1;
  sim::AddTranscript(sim::TranscriptKind::Box, platform::ToUtf8(text));
  return 1;
}

int32_t ORVAPI OrvIdSetBlinkElementId(const ElementRef* element) {
  if (EnterCall("OrvIdSetBlinkElementId", [&] { return RefArgs(element); })) return -1;
  if (!element || element->instanceId != host().drawing.instanceId || !sim::FindElement(element->elementId)) return -1;
  sim::Driver& d = host().driver;
  d.blinking = true;
  d.blink = *element;
  sim::AddTranscript(sim::TranscriptKind::Host, "element " + std::to_string(element->elementId) + " blinks");
  return 0;
}

int32_t ORVAPI OrvIdClearBlink(void) {
  if (EnterCall("OrvIdClearBlink", "")) return -1;
  sim::Driver& d = host().driver;
  if (d.blinking) sim::AddTranscript(sim::TranscriptKind::Host, "blinking stops");
  d.blinking = false;
  d.blink = ElementRef{};
  return 0;
}

}  // extern "C"
