/*
 * Gathers benchmark results and prints them as Markdown tables. Peer figures are converted to
 * seconds as they are read, and Print joins them to the batches by n, so the peer file must be
 * read before printing. The batch table and the process table are each left out when they have no
 * rows.
 */
#include "bench/side_by_side.h"

#include "bench/number_text.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

using number_text::Format;
std::string Us(double seconds) { return number_text::Microseconds(seconds); }
std::string Ms(double seconds) { return number_text::Milliseconds(seconds); }

}  // namespace

void SideBySide::ReadPeer(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int n = 0;
    PeerMeasurement m;
    double us = 0, ms = 0;
    // A line that lacks one of the four numbers is skipped, and a later line for the same n
    // replaces the earlier one. "100 100 2.5 0.25" is stored under n = 100 as 2.5e-6 s per corner
    // and 0.00025 s in total.
    if (fields >> n >> m.corners >> us >> ms) {
      m.perCornerSeconds = us * 1e-6;
      m.totalSeconds = ms * 1e-3;
      peer_[n] = m;
    }
  }
  // A file that can't be opened also ends here, with no lines read. A reason set beforehand is
  // kept, as it is more specific.
  if (peer_.empty() && peerMissing_.empty()) peerMissing_ = "the peer wrote no figures (" + path + ")";
}

void SideBySide::AddProcess(const std::string& run) {
  // Splitting at the last '=' lets the label contain one: "run n=8=0.25" gives "run n=8" and 0.25
  // s. std::stod throws if no number follows.
  const auto equals = run.rfind('=');
  if (equals == std::string::npos) return;
  processes_.emplace_back(run.substr(0, equals), std::stod(run.substr(equals + 1)));
}

void SideBySide::Print(std::ostream& out) const {
  if (!batches_.empty()) {
    out << "\nThe batch: every corner of a regular n-gon (sides 10) relieved in turn, arc overcut A = 1, B = 3,\n"
        << "in one run (each pick in the change step builds the next relief). Kerfline per relief and in\n"
        << "total; the listing read of the outline as it stood before each relief (mean); relief / listing\n"
        << "read over the whole batch, at the 95th percentile and at most; listing reads and host calls per\n"
        << "relief (call log); maker.js 0.19.2 chain.dogbone (radius 1) per corner and in total, warmed; the\n"
        << "ratio Kerfline / maker.js per relief (below 1: Kerfline is faster):\n\n";
    out << "| n | C | Kerfline per relief (us) | batch (ms) | listing read (us) | relief/listing batch | p95 | max "
           "| listing reads | host calls | maker.js per corner (us) | maker.js total (ms) | Kerfline / maker.js |\n"
        << "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    // Rows come sorted by n, then C; rows with the same n share one peer entry.
    for (const auto& [key, m] : batches_) {
      const auto peer = peer_.find(key.first);
      // A zero peer time counts as no peer, which keeps the last column from dividing by zero.
      const bool hasPeer = peer != peer_.end() && peer->second.perCornerSeconds > 0;
      out << "| " << key.first << " | " << Format("%g", key.second) << " | " << Us(m.reliefSeconds) << " | "
          << Ms(m.totalSeconds) << " | " << Us(m.listingSeconds) << " | "
          << Format("%.1f", m.listingSeconds > 0 ? m.reliefSeconds / m.listingSeconds : 0) << " | "
          << Format("%.1f", m.ratioP95) << " | " << Format("%.1f", m.ratioMax) << " | " << Format("%.0f", m.listingReads)
          << " | " << Format("%.0f", m.hostCalls) << " | " << (hasPeer ? Us(peer->second.perCornerSeconds) : "-")
          << " | " << (hasPeer ? Ms(peer->second.totalSeconds) : "-") << " | "
          << (hasPeer ? Format("%.2f", m.reliefSeconds / peer->second.perCornerSeconds) : "-") << " |\n";
    }
    if (!peerMissing_.empty()) out << "\nmaker.js not measured: " << peerMissing_ << "\n";
  }
  if (!processes_.empty()) {
    out << "\nWhole process (kerfline-sim, wall time, median of the rounds):\n\n| run | ms |\n|---|---:|\n";
    for (const auto& [what, seconds] : processes_) out << "| " << what << " | " << Ms(seconds) << " |\n";
  }
}
