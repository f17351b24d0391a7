// Runs the pattern dialog for the command's first step (its end button).
#pragma once

#include "text/text.h"

struct DialogOutcome {
  bool ok = false;         // closed with OK
  OrvString closeCommand;  // "DEL" when the delete button closed it
};

// Makes the module's resources current, shows a new pattern dialog modally and reports how it
// closed. A dialog that could not be shown counts as not OK.
DialogOutcome RunPatternDialog();
