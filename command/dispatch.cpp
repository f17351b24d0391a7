// The relief patterns by number. A pattern joins the command with one line here; numbers
// without a line (the dialog's separator rows among them) are refused by the steps.
#include "command/dispatch.h"

#include <iterator>

#include "shapes/arc_pattern.h"

namespace {

constexpr ReliefPattern kReliefPatterns[] = {
    {1, CreateArcOvercut, ChangeArcValue},
    {5, CreateArcUndercut, ChangeArcValue},
};

}  // namespace

const ReliefPattern* FindReliefPattern(int32_t patternNo) {
  for (const ReliefPattern& pattern : kReliefPatterns) {
    if (pattern.patternNo == patternNo) return &pattern;
  }
  return nullptr;
}
