#include "settings/typed_parameter.h"

#include <cmath>

namespace {

bool IsBlank(OrvChar c) { return c == ' ' || c == '\t' || c == 0x3000; }

}  // namespace

bool IsNumberText(const OrvChar* text) {
  if (!text) return true;
  for (size_t i = 0; text[i] != 0; ++i) {
    const OrvChar c = text[i];
    const bool sign = i == 0 && (c == '-' || c == '+');
    if (!(sign || c == '.' || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

TypedParameter JudgeTypedParameter(const OrvString& text, bool cornerRadius) {
  size_t first = 0;
  size_t end = text.size();
  while (first < end && IsBlank(text[first])) ++first;
  while (end > first && IsBlank(text[end - 1])) --end;
  const OrvString number = text.substr(first, end - first);
  TypedParameter typed;
  if (number.empty() || !IsNumberText(number.c_str())) {
    typed.refusal = kNumberRequired;
    return typed;
  }
  typed.value = platform::TextToDouble(number.c_str());
  // A long run of digits converts to infinity.
  const bool inRange = std::isfinite(typed.value) && (cornerRadius ? typed.value >= 0.0 : typed.value > 0.0);
  if (!inRange) typed.refusal = kWrongInput;
  return typed;
}
