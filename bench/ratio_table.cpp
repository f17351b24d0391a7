/*
 * Collects one measurement per operation and outline size and prints them as Markdown tables. Add
 * and AddFailure gather the data; Print then takes its rows from operations_, its columns from
 * sizes_ and each cell from results_, so a combination that was not measured shows as a dash. In
 * the second table each time is divided by that of the floor row FloorOf names, at the same size.
 * Printing ends after the times when the plain floor was never added.
 */
#include "bench/ratio_table.h"

#include "bench/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

using number_text::Format;
using number_text::Microseconds;

void RatioTable::Add(const std::string& operation, int size, const Measurement& m) {
  // An operation comes in once per size, but its name is kept once, so the rows follow the order
  // of first appearance.
  if (std::find(operations_.begin(), operations_.end(), operation) == operations_.end()) {
    operations_.push_back(operation);
  }
  if (std::find(sizes_.begin(), sizes_.end(), size) == sizes_.end()) {
    sizes_.push_back(size);
    std::sort(sizes_.begin(), sizes_.end());
  }
  // Adding the same operation and size again replaces the earlier measurement.
  results_[operation][size] = m;
}

void RatioTable::AddFailure(const std::string& benchmark, const std::string& message) {
  // The whole line is compared, so one benchmark failing with two different messages is listed
  // twice.
  const std::string line = benchmark + ": " + message;
  // Each repetition reports it again.
  if (std::find(failures_.begin(), failures_.end(), line) == failures_.end()) failures_.push_back(line);
}

std::string RatioTable::FloorOf(const std::string& operation) const {
  // "create arc overcut (rounded)" is divided by "listing read (rounded)".
  const auto open = operation.rfind(" (");
  // The name must also end in a bracket: one in the middle belongs to the name and leaves the
  // plain floor.
  if (open != std::string::npos && operation.back() == ')') return floor_ + operation.substr(open);
  return floor_;
}

void RatioTable::Print(std::ostream& out) const {
  const auto floorIt = results_.find(floor_);
  auto find = [](const std::map<int, Measurement>& row, int size) -> const Measurement* {
    const auto it = row.find(size);
    return it == row.end() ? nullptr : &it->second;
  };
  auto header = [&](const std::string& first, const std::vector<std::string>& extra) {
    out << "| " << first << " |";
    for (int size : sizes_) out << " " << size << " |";
    for (const auto& e : extra) out << " " << e << " |";
    out << "\n|---|";
    // The colon right-aligns the number columns; the first column keeps the default.
    for (size_t i = 0; i < sizes_.size() + extra.size(); ++i) out << "---:|";
    out << "\n";
  };

  out << "\nTime per operation (us, CPU time), by outline size in elements:\n\n";
  header("operation", {});
  for (const auto& op : operations_) {
    out << "| " << op << " |";
    for (int size : sizes_) {
      const Measurement* m = find(results_.at(op), size);
      out << " " << (m ? Microseconds(m->seconds) : "-") << " |";
    }
    out << "\n";
  }

  if (floorIt == results_.end()) return;
  out << "\nRatio to one " << floor_ << " of the same outline (rounded rows: of the rounded outline); listing reads and host calls of one operation\n"
      << "at the largest size measured; growth: the exponent k in time ~ size^k from a quarter of the\n"
      << "largest size measured to it (1 is linear):\n\n";
  header("operation", {"listing reads", "host calls", "growth"});
  for (const auto& op : operations_) {
    // The lookup cannot throw, since Add enters every name of operations_ in results_ too.
    const auto& row = results_.at(op);
    const auto floorRow = results_.find(FloorOf(op));
    out << "| " << op << " |";
    for (int size : sizes_) {
      const Measurement* m = find(row, size);
      const Measurement* f = floorRow == results_.end() ? nullptr : find(floorRow->second, size);
      // 12 us over a floor of 3 us prints 4.0; a floor time of zero gives a dash instead of a
      // division by zero.
      out << " " << (m && f && f->seconds > 0 ? Format("%.1f", m->seconds / f->seconds) : "-") << " |";
    }
    // From a quarter of the largest size measured (or the next size measured above it) to the
    // largest: the nearest sizes are too close to tell a growth from the noise.
    const auto last = row.empty() ? row.end() : std::prev(row.end());
    // With sizes 4, 16, 64, 256 and 1000, 1000 / 4 is 250 and the first size not below it is 256.
    const auto before = last == row.end() ? row.end() : row.lower_bound(last->first / 4);
    out << " " << (last != row.end() ? Format("%.0f", last->second.listingReads) : "-") << " |";
    out << " " << (last != row.end() ? Format("%.0f", last->second.hostCalls) : "-") << " |";
    // With a single size, before is last itself, and the logarithm of the size ratio 1 would be a
    // zero divisor.
    const bool canGrow = last != row.end() && before != last && before->second.seconds > 0;
    // 10 us at 256 and 40 us at 1000 give log 4 / log 3.906, printed as 1.02 (256->1000). The cast
    // to double matters: whole-number division would make the size ratio 3.
    const std::string growth =
        canGrow ? Format("%.2f", std::log(last->second.seconds / before->second.seconds) /
                                     std::log(double(last->first) / before->first)) +
                      " (" + std::to_string(before->first) + "->" + std::to_string(last->first) + ")"
                : "-";
    out << " " << growth << " |\n";
  }
  if (failures_.empty()) return;
  out << "\nNot measured (-):\n\n";
  for (const auto& f : failures_) out << "- " << f << "\n";
}
