// The summary printed after a benchmark run: each operation's time per call at every outline
// size, the same as a multiple of the listing read of that size, the host calls one operation
// makes, and how its time grows towards the largest outline.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

struct Measurement {
  double seconds = 0;       // CPU time per operation
  double listingReads = 0;  // OrvFigGetFigure2 calls of one operation
  double hostCalls = 0;     // every host call of one operation
};

class RatioTable {
 public:
  // The operation whose time is the floor the others are divided by.
  explicit RatioTable(std::string floor) : floor_(std::move(floor)) {}

  void Add(const std::string& operation, int size, const Measurement& m);
  // A benchmark that stopped with an error: listed under the tables.
  void AddFailure(const std::string& benchmark, const std::string& message);
  // Markdown tables: times, ratios and growth.
  void Print(std::ostream& out) const;

 private:
  // The floor row an operation is divided by: the floor with the operation's "(variant)" suffix.
  std::string FloorOf(const std::string& operation) const;

  std::string floor_;
  std::vector<std::string> operations_;  // in the order first seen
  std::vector<int> sizes_;               // ascending
  std::map<std::string, std::map<int, Measurement>> results_;
  std::vector<std::string> failures_;
};
