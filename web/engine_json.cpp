// The batch engine's records to and from JSON for the page's Python DXF layer.
#include "web/engine_json.h"

#include <nlohmann/json.hpp>

#include "batch/engine.h"

namespace web {
namespace {

using nlohmann::json;

// Malformed input throws instead of returning false: RelieveJson catches it and puts its text into
// the error answer. An entry that is no number throws from get.
batch::Vec ReadVec(const json& value) {
  if (!value.is_array() || value.size() != 2) throw std::invalid_argument("a point is no [x, y]: " + value.dump());
  return {value.at(0).get<double>(), value.at(1).get<double>()};
}

json VecJson(const batch::Vec& v) { return json::array({v.x, v.y}); }

batch::Piece ReadPiece(const json& p) {
  batch::Piece piece;
  const int kind = p.value("kind", 0);
  // Checked before the cast, which would otherwise yield a PieceKind that names no kind.
  if (kind < 0 || kind > 2) throw std::invalid_argument("a piece of kind " + std::to_string(kind));
  piece.kind = static_cast<batch::PieceKind>(kind);
  // Only the two ends are required, since at throws on a missing key; the other fields fall back
  // to defaults, source to -1.
  piece.start = ReadVec(p.at("start"));
  piece.end = ReadVec(p.at("end"));
  if (p.contains("center")) piece.center = ReadVec(p.at("center"));
  piece.radius = p.value("radius", 0.0);
  piece.ccw = p.value("ccw", true);
  for (const json& point : p.value("points", json::array())) piece.points.push_back(ReadVec(point));
  piece.source = p.value("source", -1);
  piece.relief = p.value("relief", false);
  return piece;
}

// Writes the same fields whatever the kind, under the keys ReadPiece takes, so a piece from a
// report can go back into a request.
json PieceJson(const batch::Piece& piece) {
  json points = json::array();
  for (const batch::Vec& v : piece.points) points.push_back(VecJson(v));
  return {{"kind", static_cast<int>(piece.kind)}, {"start", VecJson(piece.start)}, {"end", VecJson(piece.end)},
          {"center", VecJson(piece.center)},      {"radius", piece.radius},        {"ccw", piece.ccw},
          {"points", points},                     {"source", piece.source},        {"relief", piece.relief}};
}

json OutlineJson(const batch::OutlineReport& o) {
  json pieces = json::array();
  for (const batch::Piece& piece : o.pieces) pieces.push_back(PieceJson(piece));
  json reversed = json::array();
  for (const bool r : o.reversed) reversed.push_back(r);
  return {{"pieces", pieces}, {"paths", o.paths},   {"reversed", reversed},   {"closed", o.closed},
          {"hole", o.hole},   {"depth", o.depth},   {"parent", o.parent},     {"supported", o.supported},
          {"changed", o.changed}, {"copy_of", o.copyOf}, {"issue_code", o.issueCode}, {"issue", o.issue},
          {"narrow", o.narrow},   {"part", o.part}};
}

// A, B and C stay plain numbers here, while RelieveAll rounds them to four significant digits
// inside a text.
json CornerJson(const batch::CornerReport& c) {
  return {{"outline", c.outline},         {"point", VecJson(c.point)}, {"angle", c.angle}, {"relieved", c.relieved},
          {"reason_code", c.reasonCode},  {"reason", c.reason},        {"A", c.A},         {"B", c.B},
          {"C", c.C}};
}

}  // namespace

std::string RelieveJson(const std::string& request, const std::function<void(int done, int total)>& progress) {
  try {
    const json document = json::parse(request);
    std::vector<batch::Path> paths;
    // A path is kept even when it has no pieces, so its index in paths is its place in the
    // request.
    for (const json& item : document.at("paths")) {
      batch::Path path;
      path.closed = item.value("closed", false);
      for (const json& p : item.at("pieces")) path.pieces.push_back(ReadPiece(p));
      paths.push_back(std::move(path));
    }
    const json& o = document.at("options");
    batch::Options options;
    options.toolDiameter = o.at("tool_diameter").get<double>();
    const int pattern = o.value("pattern", 1);
    if (pattern < 0 || pattern > 2) throw std::invalid_argument("a pattern of number " + std::to_string(pattern));
    options.pattern = static_cast<batch::Pattern>(pattern);
    // The fallback is what a fresh Options holds, so a key left out keeps the engine's own
    // default: a request with only min_angle changes that and leaves max_angle alone.
    options.minAngle = o.value("min_angle", options.minAngle);
    options.maxAngle = o.value("max_angle", options.maxAngle);
    options.endRadius = o.value("end_radius", options.endRadius);
    // Only 1 picks Shorter; another number or an absent key means Longer.
    options.along = o.value("along", 0) == 1 ? batch::Along::Shorter : batch::Along::Longer;
    options.minWeb = o.value("min_web", options.minWeb);
    options.progress = progress;
    const batch::Report report = batch::Relieve(paths, options);
    // Made arrays from the start, so that an empty list is written as [] and not as null.
    json outlines = json::array(), corners = json::array();
    for (const batch::OutlineReport& outline : report.outlines) outlines.push_back(OutlineJson(outline));
    for (const batch::CornerReport& corner : report.corners) corners.push_back(CornerJson(corner));
    json overlaps = json::array();
    for (const batch::OverlapReport& v : report.overlaps) {
      overlaps.push_back({{"path", v.path}, {"over", v.over}, {"dropped", v.dropped}});
    }
    // With replace, bytes that are not valid UTF-8 become U+FFFD. The default handler would throw
    // on them, and the finished report would give way to the error answer below.
    return json({{"outlines", outlines}, {"corners", corners}, {"overlaps", overlaps}, {"parts", report.parts}, {"holes", report.holes},
                 {"open_chains", report.openChains}, {"chain_tolerance", report.chainTolerance}})
        .dump(-1, ' ', false, json::error_handler_t::replace);
  } catch (const std::exception& e) {
    // Parse errors, missing keys and wrong types end here, as does a std::exception out of the
    // engine run; the partly built records are dropped.
    return json({{"error", std::string("the engine's request is malformed: ") + e.what()}}).dump();
  }
}

}  // namespace web
