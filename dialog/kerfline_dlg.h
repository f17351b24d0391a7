// The pattern dialog: chooses the relief pattern, edits A, B and C, switches auto-save and
// leads to the delete step. It works on the settings store directly, writing every change at
// once, so closing it writes nothing more.
#pragma once

#include <cstdint>
#include <functional>

#include "dialog/resource_ids.h"
#include "platform/dialog_toolkit.h"
#include "text/text.h"

class KerflineDlg : public platform::ModalDialog {
 public:
  KerflineDlg();

  OrvString subkey;        // of the settings, for every read and write
  OrvString closeCommand;  // "DEL" when the delete button closed the dialog
  OrvString textProtrude;  // A, B and C as their edits last gave them (or as stored)
  OrvString textWidth;
  OrvString textCornerR;
  int32_t autoSaveCheck = 0;
  int32_t itemNo = -1;  // selected pattern number: list row + 1
  platform::ListViewControl patternList;

  // Reads the five settings into the members and the controls; a missing one gets its default
  // stored at once. The edits show each number in its normal form, the members keep the text.
  void LoadIntoDialog();
  // Stores all five from the members.
  void SaveAllFromDialog();
  // The illustration of pattern n; patterns without one leave the picture as it is.
  void ShowPatternBitmap(int32_t n);

 protected:
  void ExchangeData(platform::DataExchange& exchange) override;
  bool OnInitDialog() override;
  // OK closes only when A, B and C are numbers the value step would take; else the first one
  // refused gets the focus, its message is said, and the dialog stays open.
  void OnOk() override;

 private:
  void OnAutoSaveClicked(const platform::ControlNotice& notice);
  void OnListClicked(const platform::ControlNotice& notice);
  void OnListDoubleClicked(const platform::ControlNotice& notice);
  void OnPictureClicked(const platform::ControlNotice& notice);
  void OnProtrudeFocusLost(const platform::ControlNotice& notice);
  void OnWidthFocusLost(const platform::ControlNotice& notice);
  void OnCornerRFocusLost(const platform::ControlNotice& notice);
  void OnDeleteClicked(const platform::ControlNotice& notice);

  void StoreEditValue(int32_t editId, OrvString& member, const OrvChar* valueName);
  // Marks, selects and focuses the row.
  void SelectRow(int32_t row);
};

// Where the dialog says why it stays open at OK: the plug-in's start-up makes it the host's error
// line, where the value step says the same. None by default.
void SetPatternDialogSayer(std::function<void(const OrvChar* text)> say);

// The bitmap of a pattern number, 0 when it has none.
int32_t PatternBitmapId(int32_t patternNo);
