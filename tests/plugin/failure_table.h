// The failure-table harness shared by the pattern failure tests. A row names a host call to fail
// (operation, the nth call in the step, counted from the first call of `after` when given; no
// operation: the drawing itself fails), the
// error line the step prints ("" for none) and the notice on the prompt line (null for none).
// Every table is arranged the same way: Arrange builds the drawing and drives the command up to
// the step, Act delivers the step's event, and each row is its own parameterised test, so that a
// failing row hides none after it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "annotate/shape_marking.h"
#include "host/orv_lib.h"
#include "plugin/relief_support.h"
#include "sim/sim.h"

namespace failure_table {

// Which call of the row's operation to fail: counted in a fault-free run of the same step.
template <typename Row>
int CallToFail(const Row& row, const std::function<void()>& arrangeAndAct) {
  if (!row.after) return row.nth;
  arrangeAndAct();
  int seen = 0;
  bool started = false;
  for (const sim::CallRecord& call : sim::CallLog()) {
    if (!started) started = call.operation == row.after;
    if (call.operation == row.operation) {
      ++seen;
      if (started) return seen + row.nth - 1;
    }
  }
  ADD_FAILURE() << "no " << row.operation << " after " << row.after;
  return 1;
}

// The step made the call that was failed.
inline void ExpectInjected() {
  const std::vector<sim::CallRecord>& log = sim::CallLog();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const sim::CallRecord& call) { return call.failedByInjection; }))
      << "the step never made that call";
}

// Exactly the row's error line among those printed since errorsBefore (none for ""), and
// exactly its notice on the prompt line (none for null).
inline void ExpectReported(size_t errorsBefore, const char* message, const char* notice) {
  const std::vector<std::string> errors = relief::Errors();
  const std::vector<std::string> fresh(errors.begin() + static_cast<std::ptrdiff_t>(errorsBefore), errors.end());
  if (*message) {
    EXPECT_EQ(fresh, std::vector<std::string>{message});
  } else {
    EXPECT_TRUE(fresh.empty()) << fresh.front();
  }
  const std::vector<std::string> notices = relief::Texts(sim::TranscriptKind::Message);
  if (notice) {
    EXPECT_EQ(notices, std::vector<std::string>{notice});
  } else {
    EXPECT_TRUE(notices.empty()) << notices.front();
  }
}

// The outline carries a relief's marking.
inline bool Marked(SegmentId outline) {
  AttributeValue tag{};
  sim::QuietCalls quiet;
  return OrvSgmGetAttribute(outline, attrShapeTag, &tag) != -1;
}

// A row's test name: its number and the failed operation.
template <typename Row>
std::string RowName(const ::testing::TestParamInfo<Row>& row) {
  std::string name = "row" + std::to_string(row.index) + "_" + (row.param.operation ? row.param.operation : "geometry");
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

}  // namespace failure_table
