// The table the benchmark run ends with: the corner relief batch on regular n-gons next to the
// listing read of the outline as it stood before each relief and next to the peer (maker.js
// chain.dogbone over the same n-gons), with the ratios; then the whole-process runs.
#pragma once

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

struct BatchMeasurement {
  double reliefSeconds = 0;   // per relief, mean over the batch
  double totalSeconds = 0;    // the whole batch
  double listingSeconds = 0;  // one listing read of the outline as it stood, mean over the batch
  double ratioP95 = 0;        // relief / listing read before it: 95th percentile over the batch
  double ratioMax = 0;        // and the largest
  double listingReads = 0;    // OrvFigGetFigure2 calls per relief (logged run)
  double hostCalls = 0;       // host calls per relief (logged run)
};

struct PeerMeasurement {
  int corners = 0;
  double perCornerSeconds = 0;
  double totalSeconds = 0;
};

class SideBySide {
 public:
  void AddBatch(double cornerRadius, int n, const BatchMeasurement& m) { batches_[{n, cornerRadius}] = m; }
  // The peer's output: one line "n corners us-per-corner ms-total" per size.
  void ReadPeer(const std::string& path);
  // Why the peer is not in the table (no node, no package).
  void SetPeerMissing(std::string why) { peerMissing_ = std::move(why); }
  // A whole-process run: "what=seconds".
  void AddProcess(const std::string& run);
  bool Empty() const { return batches_.empty() && processes_.empty(); }
  void Print(std::ostream& out) const;

 private:
  std::map<std::pair<int, double>, BatchMeasurement> batches_;
  std::map<int, PeerMeasurement> peer_;
  std::string peerMissing_;
  std::vector<std::pair<std::string, double>> processes_;
};
