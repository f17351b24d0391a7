// The relief patterns by number. A pattern joins the command with one line here; numbers
// without a line (the dialog's separator rows among them) are refused by the steps.
#include "command/dispatch.h"

#include <iterator>

#include "shapes/arc_pattern.h"
#include "shapes/corner_pattern.h"
#include "shapes/square_pattern.h"

namespace {

constexpr ReliefPattern kReliefPatterns[] = {
    {1, CreateArcOvercut, ChangeArcValue},
    {2, CreateCornerOvercut, ChangeCornerValue},
    {3, CreateSquareOvercut, ChangeSquareValue},
    {5, CreateArcUndercut, ChangeArcValue},
    {6, CreateCornerUndercut, ChangeCornerValue},
    {7, CreateSquareUndercut, ChangeSquareValue},
};

}  // namespace

const ReliefPattern* FindReliefPattern(int32_t patternNo) {
  for (const ReliefPattern& pattern : kReliefPatterns) {
    if (pattern.patternNo == patternNo) return &pattern;
  }
  return nullptr;
}
