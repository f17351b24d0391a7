// A typed value of A, B or C, judged alike where the operator types one: at the value prompt and
// in the pattern dialog's edits.
#pragma once

#include "text/text.h"

inline const OrvChar* const kNumberRequired = ORV_T("숫자를 입력하셔야 합니다.");
inline const OrvChar* const kWrongInput = ORV_T("잘못된 입력입니다.");

// The character check of a number: signs only in the first place, points anywhere and any
// number of times, digits; the empty text passes.
bool IsNumberText(const OrvChar* text);

struct TypedParameter {
  double value = 0.0;
  const OrvChar* refusal = nullptr;  // the message when the text is refused, else nullptr
};

// Blanks around the number are dropped; what is left must be a number (not empty, no exponent),
// converted by its longest leading part. A and B must be above 0, C (cornerRadius) not below it.
TypedParameter JudgeTypedParameter(const OrvString& text, bool cornerRadius);
