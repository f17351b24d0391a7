// The browser's dialog backend: the headless backend run with a waiter that hands the dialog
// to the page and pauses until the page answers with the person's next action.
#include "platform/dialog_web.h"

#include <cstdio>
#include <cstdlib>

#include <emscripten.h>

namespace platform {
namespace {

// Waits for the page's answer; Asyncify unwinds the stack here and rewinds it when the
// promise settles, so the plug-in's DoModal returns only once the person is done.
EM_ASYNC_JS(char*, WaitForPageAction, (const char* state), {
  const dialog = Module["kerflineDialog"];
  let text = "";
  if (dialog && dialog["next"]) text = String(await dialog["next"](UTF8ToString(state)));
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  return buffer;
});

// The page's "closed" hook is optional; without it the result is simply not reported to the page.
EM_JS(void, TellPageClosed, (int result), {
  const dialog = Module["kerflineDialog"];
  if (dialog && dialog["closed"]) dialog["closed"](result);
});

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  // Unsigned matters: with a signed char, bytes from 0x80 up would be negative, pass the c < 0x20
  // test and be escaped as control characters.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      // An escape is six characters plus the terminator, so eight bytes are enough.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// These words are part of the JSON the page receives, so changing one means changing the page's
// script too.
const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton: return "button";
    case ControlKind::Label: return "label";
    case ControlKind::Edit: return "edit";
    case ControlKind::CheckBox: return "check";
    case ControlKind::ListView: return "list";
    case ControlKind::Picture: return "picture";
  }
  return "control";
}

const char* AlignName(ColumnAlign align) {
  switch (align) {
    case ColumnAlign::Left: return "left";
    case ColumnAlign::Center: return "center";
    case ColumnAlign::Right: return "right";
  }
  return "left";
}

std::string ControlJson(const HeadlessControl& c) {
  std::string json = "{\"id\":" + std::to_string(c.id) + ",\"kind\":\"" + KindName(c.kind) +
                     "\",\"name\":" + Quoted(c.name) + ",\"text\":" + Quoted(ToUtf8(c.text)) +
                     ",\"check\":" + std::to_string(c.check) + ",\"bitmap\":" + std::to_string(c.bitmapId);
  // List fields are written only for list views; a reader has to check "kind" before using them.
  if (c.kind == ControlKind::ListView) {
    json += ",\"grid\":" + std::string((c.extendedStyles & kListGridLines) ? "true" : "false");
    json += ",\"fullRow\":" + std::string((c.extendedStyles & kListFullRowSelect) ? "true" : "false");
    json += ",\"header\":" + std::string(c.headerEnabled ? "true" : "false");
    json += ",\"selectionMark\":" + std::to_string(c.selectionMark) + ",\"columns\":[";
    for (size_t i = 0; i < c.columns.size(); ++i) {
      const ListColumn& column = c.columns[i];
      // The std::string in the middle is needed: two plain character pointers cannot be joined
      // with +.
      json += (i ? "," : "") + std::string("{\"heading\":") + Quoted(ToUtf8(column.heading)) + ",\"align\":\"" +
              AlignName(column.align) + "\",\"width\":" + std::to_string(column.widthPixels) + "}";
    }
    json += "],\"rows\":[";
    for (size_t r = 0; r < c.rows.size(); ++r) {
      json += r ? ",[" : "[";
      for (size_t i = 0; i < c.rows[r].size(); ++i) json += (i ? "," : "") + Quoted(ToUtf8(c.rows[r][i]));
      json += "]";
    }
    json += "],\"rowStates\":[";
    // States match "rows" by position. Flags are spelled out as booleans, so a state of 3 becomes
    // selected true and focused true.
    for (size_t r = 0; r < c.rowStates.size(); ++r) {
      const uint32_t s = c.rowStates[r];
      json += (r ? "," : "") + std::string("{\"selected\":") + ((s & kRowSelected) ? "true" : "false") +
              ",\"focused\":" + ((s & kRowFocused) ? "true" : "false") + "}";
    }
    json += "]";
  }
  return json + "}";
}

class WebBackend final : public DialogBackend {
 public:
  int32_t RunModal(ModalDialog& dialog, int32_t templateId) override {
    // The headless run calls this only once its action queue is empty, so actions queued
    // beforehand are played before the page is asked.
    SetDialogActionWaiter([](DialogAction* action) {
      // The JSON temporary lives until the end of this full expression, so the pointer stays valid
      // while the call is suspended waiting for the page.
      char* answer = WaitForPageAction(HeadlessDialogJson(LastHeadlessDialog()).c_str());
      const std::string text = answer ? answer : "";
      // The page script allocated the buffer with malloc, so it is released here, after its text
      // has been copied.
      std::free(answer);
      // An answer that does not parse returns false, which closes the dialog as Cancel. That
      // includes the empty text produced when the page has no "next" hook.
      return ParseWebDialogAction(text, action);
    });
    const int32_t result = HeadlessDialogBackend().RunModal(dialog, templateId);
    // The waiter is process-wide state, so it is removed before the page hears of the result;
    // headless runs started directly afterwards do not wait for the page.
    SetDialogActionWaiter(nullptr);
    TellPageClosed(result);
    return result;
  }
};

}  // namespace

std::string HeadlessDialogJson(const HeadlessDialogState& state) {
  std::string json = "{\"template\":" + std::to_string(state.templateId) + ",\"focus\":" +
                     std::to_string(state.focusId) + ",\"controls\":[";
  for (size_t i = 0; i < state.controls.size(); ++i) json += (i ? "," : "") + ControlJson(state.controls[i]);
  return json + "]}";
}

// Reads "word control" and then whatever that word needs. For "row 12 3", consumed is 6, the rest
// is " 3" and the row becomes 3. The action is written only on success.
bool ParseWebDialogAction(const std::string& text, DialogAction* action) {
  char word[16] = {};
  int control = 0;
  int consumed = 0;
  // %n is not counted in sscanf's return value, so 2 means both fields were read and consumed is
  // set. The width of 15 leaves room for the terminator in word.
  if (std::sscanf(text.c_str(), "%15s %d%n", word, &control, &consumed) != 2) return false;
  const std::string kind = word;
  const std::string rest = text.substr(static_cast<size_t>(consumed));
  if (kind == "click") {
    *action = DialogAction::Click(control);
    return true;
  }
  if (kind == "row" || kind == "double-row") {
    int row = 0;
    if (std::sscanf(rest.c_str(), "%d", &row) != 1) return false;
    *action = kind == "row" ? DialogAction::ClickRow(control, row) : DialogAction::DoubleClickRow(control, row);
    return true;
  }
  // Only the one separator after the id is dropped, so spaces in the typed text survive: "type 7 a
  // b" types "a b". With nothing after the id, the edit is emptied.
  if (kind == "type") {
    *action = DialogAction::TypeText(control, FromUtf8(rest.empty() ? rest : rest.substr(1)));
    return true;
  }
  return false;
}

DialogBackend& WebDialogBackend() {
  static WebBackend backend;
  return backend;
}

}  // namespace platform
