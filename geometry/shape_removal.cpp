#include "geometry/shape_removal.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "geometry/navigation.h"
#include "host/orv_lib.h"

namespace {

// Why the two neighbours cannot meet again; printed before anything is changed.
const OrvChar* const kKindsNotJoinable = ORV_T("형상을 복원할 수 없습니다.(5)");
const OrvChar* const kOutlineTooSmall = ORV_T("형상을 복원할 수 없습니다.(6)");
const OrvChar* const kLinesNotJoinable = ORV_T("형상을 복원할 수 없습니다.(7)");
const OrvChar* const kLineArcNotJoinable = ORV_T("형상을 복원할 수 없습니다.(105)");
const OrvChar* const kArcLineNotJoinable = ORV_T("형상을 복원할 수 없습니다.(205)");
const OrvChar* const kArcArcNotJoinable = ORV_T("형상을 복원할 수 없습니다.(305)");

void PutError(const OrvChar* text) { OrvMsgPutErrorMessage(text); }

bool IsCorner(int32_t kind) { return kind == kKindRoundCorner || kind == kKindChamfer; }

// The kind a corner element has once the host turns it into an ordinary element.
int32_t PlainKind(int32_t kind) {
  if (kind == kKindRoundCorner) return kKindArc;
  if (kind == kKindChamfer) return kKindLine;
  return kind;
}

// Angle swept about the arc's center from a to b in the arc's running direction, in [0, 2*pi).
double SweepAlong(const FigureArc& arc, Point2 a, Point2 b) {
  double d = DirectionAngle(arc.center, b) - DirectionAngle(arc.center, a);
  if (arc.direction == kArcClockwise) d = -d;
  d = std::fmod(d, 2.0 * Pi());
  return d < 0.0 ? d + 2.0 * Pi() : d;
}

// The run's distinct elements from its first to its last along the chain. Deleting them in
// this order always takes an element at an end of what is left, so the outline is opened once
// and never split in two. When the host cannot tell the order, the list's order is kept.
std::vector<ElementId> RunInChainOrder(const std::vector<ElementId>& list) {
  std::vector<ElementId> distinct;
  for (ElementId id : list) {
    if (std::find(distinct.begin(), distinct.end(), id) == distinct.end()) distinct.push_back(id);
  }
  std::vector<std::pair<int32_t, ElementId>> placed;
  for (ElementId id : distinct) {
    const int32_t order = OrvElmGetElementOrder(id);
    if (order < 1) return distinct;
    placed.emplace_back(order, id);
  }
  std::sort(placed.begin(), placed.end());
  // A run across the seam of a closed chain: the part at the chain's end comes first.
  size_t start = 0;
  for (size_t i = 1; i < placed.size(); ++i) {
    if (placed[i].first != placed[i - 1].first + 1) {
      start = i;
      break;
    }
  }
  std::rotate(placed.begin(), placed.begin() + static_cast<std::ptrdiff_t>(start), placed.end());
  std::vector<ElementId> ordered;
  for (const auto& p : placed) ordered.push_back(p.second);
  return ordered;
}

struct Neighbour {
  ElementId id;
  FigureRecord own;     // as the host stores it: reaches the sharp vertex next to a corner
  FigureRecord listed;  // as the segment listing shows it: trimmed by the corners beside it
};

bool ReadOwn(int32_t instanceId, Neighbour* n) {
  const ElementRef ref{instanceId, n->id};
  return OrvFigGetFigure(&ref, &n->own) != -1;
}

bool ReadListed(int32_t instanceId, Neighbour* n) { return GetThisFigureRecord({instanceId, n->id}, &n->listed); }

enum class Join { Merge, Lines, LineArc, ArcLine, ArcArc };

struct Plan {
  Join join = Join::Lines;
  Point2 meet{};          // where the two neighbours meet again
  bool dropPrev = false;  // lines: a neighbour shortened to nothing is deleted instead
  bool dropNext = false;
  Point2 mergeStart{};          // merge: where the merged line begins
  ElementId cornerBefore = -1;  // merge: the corner element standing before the previous line
};

// Two lines running the same or the opposite way; how far apart they are is not looked at.
bool Parallel(const FigureRecord& prev, const FigureRecord& next) {
  const double a = DirectionAngle(prev.line.start, prev.line.end);
  return std::fabs(a - DirectionAngle(next.line.start, next.line.end)) < kEpsilon ||
         std::fabs(a - DirectionAngle(next.line.end, next.line.start)) < kEpsilon;
}

// Line before, line after: merged into one line when parallel, else met at their intersection.
bool PlanLines(const Neighbour& prev, const Neighbour& next, SegmentId prevSegment, Plan* plan,
               const OrvChar** refusal) {
  const FigureRecord& p = prev.own;
  const FigureRecord& n = next.own;
  if (Parallel(p, n)) {
    plan->join = Join::Merge;
    ElementId before = -1;
    if (PrevElementWrapped(prev.id, prevSegment, &before)) {
      // Merging into the very line before the previous one would leave one line closed on itself.
      if (before == next.id) {
        *refusal = kOutlineTooSmall;
        return false;
      }
      if (IsCorner(OrvElmGetType(before))) plan->cornerBefore = before;
    }
    // Next to a corner the merged line starts where the corner's geometry ends.
    plan->mergeStart = plan->cornerBefore != -1 ? prev.listed.line.start : p.line.start;
    // Offset and opposite neighbours give the merged line a new direction; that is only safe
    // when no corner element beyond the next line is computed from it.
    const bool cornerBeyond = !SamePoint(n.line.end, next.listed.line.end);
    const bool merged = cornerBeyond ? PlanEndMove(n, next.listed, false, plan->mergeStart).has_value()
                                     : !SamePoint(plan->mergeStart, n.line.end);
    if (!merged) {
      *refusal = kLinesNotJoinable;
      return false;
    }
    return true;
  }
  IntersectionEntry points[2]{};
  if (OrvAriItsLinLin(0, &p, &n, points) != 1) {
    *refusal = ORV_T("교차점이 많습니다(1).");
    return false;
  }
  plan->join = Join::Lines;
  plan->meet = {points[0].x, points[0].y};
  plan->dropPrev = SamePoint(p.line.start, plan->meet);
  plan->dropNext = SamePoint(plan->meet, n.line.end);
  const bool prevOk = plan->dropPrev || PlanEndMove(p, prev.listed, true, plan->meet).has_value();
  const bool nextOk = plan->dropNext || PlanEndMove(n, next.listed, false, plan->meet).has_value();
  if ((plan->dropPrev && plan->dropNext) || !prevOk || !nextOk) {
    *refusal = kLinesNotJoinable;
    return false;
  }
  return true;
}

// Of two crossings, the one nearer to `near`; on equal distances the second.
Point2 Nearer(const IntersectionEntry points[2], Point2 near) {
  const Point2 a{points[0].x, points[0].y};
  const Point2 b{points[1].x, points[1].y};
  return Distance(a, near) < Distance(b, near) ? a : b;
}

bool PlanWithArc(const Neighbour& prev, const Neighbour& next, Plan* plan, const OrvChar** refusal) {
  const FigureRecord& p = prev.own;
  const FigureRecord& n = next.own;
  IntersectionEntry points[2]{};
  int32_t count = 0;
  const OrvChar* why = nullptr;
  if (p.kind == kKindLine) {
    plan->join = Join::LineArc;
    why = kLineArcNotJoinable;
    count = OrvAriItsLinArc(0, &p, &n, points);
    if (count == 1) plan->meet = {points[0].x, points[0].y};
    if (count == 2) plan->meet = Nearer(points, p.line.end);
  } else if (n.kind == kKindLine) {
    plan->join = Join::ArcLine;
    why = kArcLineNotJoinable;
    count = OrvAriItsLinArc(0, &n, &p, points);
    if (count == 1) plan->meet = {points[0].x, points[0].y};
    if (count == 2) plan->meet = Nearer(points, n.line.start);
  } else {
    plan->join = Join::ArcArc;
    why = kArcArcNotJoinable;
    count = OrvAriItsArcArc(0, &p, &n, points);
    if (count == 1) plan->meet = {points[0].x, points[0].y};
    if (count == 2)
      plan->meet = points[0].flag != 0 ? Point2{points[0].x, points[0].y} : Point2{points[1].x, points[1].y};
  }
  if ((count != 1 && count != 2) || !PlanEndMove(p, prev.listed, true, plan->meet) ||
      !PlanEndMove(n, next.listed, false, plan->meet)) {
    *refusal = why;
    return false;
  }
  return true;
}

// How the two neighbours will meet again, worked out from their records alone: a corner
// element is taken as the ordinary element the host will turn it into.
bool PlanRejoin(SegmentRef picked, Neighbour prev, Neighbour next, SegmentId prevSegment, bool sameSegment, Plan* plan,
                const OrvChar** refusal) {
  // One element left, or an open outline whose two halves closing would not join again.
  if (prev.id == next.id || (sameSegment && !OrvFigIsClosed(picked.segmentId))) {
    *refusal = kOutlineTooSmall;
    return false;
  }
  prev.own.kind = PlainKind(prev.own.kind);
  next.own.kind = PlainKind(next.own.kind);
  prev.listed.kind = PlainKind(prev.listed.kind);
  next.listed.kind = PlainKind(next.listed.kind);
  const auto joinable = [](int32_t kind) { return kind == kKindLine || kind == kKindArc; };
  if (!joinable(prev.own.kind) || !joinable(next.own.kind)) {
    *refusal = kKindsNotJoinable;
    return false;
  }
  if (prev.own.kind == kKindLine && next.own.kind == kKindLine) {
    return PlanLines(prev, next, prevSegment, plan, refusal);
  }
  return PlanWithArc(prev, next, plan, refusal);
}

// Deletes the run in chain order, each element at an end of what is left, and stops at the first
// one the host keeps: the outline is then open at one place, never broken between two of its
// elements. A corner element that went with its neighbour counts as deleted. Returns how many
// went.
size_t DeleteRun(const std::vector<ElementId>& run) {
  size_t deleted = 0;
  while (deleted < run.size() &&
         (OrvElmDeleteElement(run[deleted]) != -1 || OrvElmGetSegment(run[deleted]) == -1)) {
    ++deleted;
  }
  return deleted;
}

// Puts the corner elements turned into ordinary ones back, newest first.
void UndoConversions(const std::vector<ElementId>& converted) {
  for (auto it = converted.rbegin(); it != converted.rend(); ++it) OrvFigChangeCorner(*it);
}

// A corner neighbour becomes the ordinary element it looks like, so that it can be amended.
bool ConvertCorner(int32_t instanceId, Neighbour* n, std::vector<ElementId>* converted) {
  if (!IsCorner(n->own.kind)) return true;
  const ElementId id = OrvFigChangeCorner(n->id);
  if (id == -1) {
    UndoConversions(*converted);
    PutError(kKindsNotJoinable);
    return false;
  }
  converted->push_back(id);
  n->id = id;
  if (!ReadOwn(instanceId, n) || !ReadListed(instanceId, n)) {
    UndoConversions(*converted);
    return false;
  }
  return true;
}

bool Amend(int32_t instanceId, ElementId id, const FigureRecord& record) {
  const ElementRef ref{instanceId, id};
  return OrvFigAmendFigure(&ref, &record) != -1;
}

struct Closing {
  SegmentRef picked;
  bool sameSegment;
  SegmentId prevSegment;
  SegmentId nextSegment;

  // The outline is whole again: closed on itself, or the two pieces joined.
  bool Close(const OrvChar* sameMessage, const OrvChar* joinMessage) const {
    if (sameSegment) {
      if (OrvFigSetClosed(picked.segmentId, 1) != -1) return true;
      PutError(sameMessage);
      return false;
    }
    if (OrvFigConcat(prevSegment, nextSegment) != -1) return true;
    PutError(joinMessage);
    return false;
  }
};

bool Merge(const Closing& closing, const Neighbour& prev, const Neighbour& next, const Plan& plan) {
  const int32_t instanceId = closing.picked.instanceId;
  OrvElmDeleteElement(prev.id);
  if (!Amend(instanceId, next.id, WithStart(next.own, plan.mergeStart))) {
    PutError(ORV_T("직선요소를 수정할 수 없습니다.(1)"));
    return false;
  }
  const bool withCorner = plan.cornerBefore != -1;
  if (!closing.Close(withCorner ? ORV_T("결합할 수 없습니다(1).") : ORV_T("결합할 수 없습니다(2)."),
                     withCorner ? ORV_T("결합할 수 없습니다(1).") : ORV_T("결합할 수 없습니다(2)."))) {
    return false;
  }
  if (withCorner) OrvFigChangeCorner(plan.cornerBefore);
  return true;
}

// A line shortened to nothing goes, and a corner element beyond it first.
void DropLine(ElementId line, SegmentId segment, bool before) {
  ElementId beyond = -1;
  const bool found = before ? PrevElementWrapped(line, segment, &beyond) : NextElementWrapped(line, segment, &beyond);
  if (found && IsCorner(OrvElmGetType(beyond))) OrvFigRemoveCorner(beyond);
  OrvElmDeleteElement(line);
}

bool MeetLines(const Closing& closing, const Neighbour& prev, const Neighbour& next, const Plan& plan) {
  const int32_t instanceId = closing.picked.instanceId;
  if (plan.dropPrev) {
    DropLine(prev.id, closing.prevSegment, true);
  } else if (!Amend(instanceId, prev.id, WithEnd(prev.own, plan.meet))) {
    PutError(ORV_T("직선요소를 수정할 수 없습니다.(9)"));
    return false;
  }
  if (plan.dropNext) {
    DropLine(next.id, closing.nextSegment, false);
  } else if (!Amend(instanceId, next.id, WithStart(next.own, plan.meet))) {
    PutError(ORV_T("직선요소를 수정할 수 없습니다.(10)"));
    return false;
  }
  return closing.Close(ORV_T("결합할 수 없습니다(11)."), ORV_T("결합할 수 없습니다(12)."));
}

// The messages of one line-or-arc pairing: first amended element, second, close, join.
struct PairMessages {
  const OrvChar* first;
  const OrvChar* second;
  const OrvChar* close;
  const OrvChar* join;
};

// The two neighbours meet at the planned point; `nextFirst` amends the next one first.
bool MeetAtPoint(const Closing& closing, const Neighbour& prev, const Neighbour& next, const Plan& plan, bool nextFirst,
                 const PairMessages& messages) {
  const int32_t instanceId = closing.picked.instanceId;
  const FigureRecord newPrev = WithEnd(prev.own, plan.meet);
  const FigureRecord newNext = WithStart(next.own, plan.meet);
  const std::pair<ElementId, const FigureRecord*> first =
      nextFirst ? std::pair{next.id, &newNext} : std::pair{prev.id, &newPrev};
  const std::pair<ElementId, const FigureRecord*> second =
      nextFirst ? std::pair{prev.id, &newPrev} : std::pair{next.id, &newNext};
  if (!Amend(instanceId, first.first, *first.second)) {
    PutError(messages.first);
    return false;
  }
  if (!Amend(instanceId, second.first, *second.second)) {
    PutError(messages.second);
    return false;
  }
  return closing.Close(messages.close, messages.join);
}

}  // namespace

std::optional<FigureRecord> PlanEndMove(const FigureRecord& own, const FigureRecord& listed, bool moveEnd,
                                           Point2 point) {
  if (own.kind == kKindLine) {
    const Point2 fixed = moveEnd ? own.line.start : own.line.end;
    const Point2 visibleFixed = moveEnd ? listed.line.start : listed.line.end;
    const double lx = own.line.end.x - own.line.start.x;
    const double ly = own.line.end.y - own.line.start.y;
    const double length = std::hypot(lx, ly);
    if (length < kEpsilon || SamePoint(fixed, point)) return std::nullopt;
    const Point2 u{lx / length, ly / length};
    // The line must still run the way it ran; turned round it would fold the outline back.
    const Point2 from = moveEnd ? fixed : point;
    const Point2 to = moveEnd ? point : fixed;
    if ((to.x - from.x) * u.x + (to.y - from.y) * u.y <= 0.0) return std::nullopt;
    if (!SamePoint(fixed, visibleFixed)) {
      // A corner element on the far side is computed from this line: it must keep its line and
      // leave a visible piece between the corner and the moved end.
      const double off = (point.x - fixed.x) * u.y - (point.y - fixed.y) * u.x;
      const Point2 a = moveEnd ? visibleFixed : point;
      const Point2 b = moveEnd ? point : visibleFixed;
      if (std::fabs(off) >= kEpsilon || (b.x - a.x) * u.x + (b.y - a.y) * u.y < kEpsilon) return std::nullopt;
    }
    return moveEnd ? WithEnd(own, point) : WithStart(own, point);
  }
  if (own.kind == kKindArc) {
    const FigureArc& arc = own.arc;
    const Point2 fixed = moveEnd ? arc.start : arc.end;
    if (std::fabs(Distance(arc.center, point) - arc.radius) >= kEpsilon || SamePoint(fixed, point)) {
      return std::nullopt;
    }
    const Point2 visibleFixed = moveEnd ? listed.arc.start : listed.arc.end;
    if (!SamePoint(fixed, visibleFixed)) {
      // The corner's tangent point must stay on the arc, some way before the moved end.
      const double visible = moveEnd ? SweepAlong(arc, arc.start, point) - SweepAlong(arc, arc.start, visibleFixed)
                                     : SweepAlong(arc, point, arc.end) - SweepAlong(arc, visibleFixed, arc.end);
      if (visible < kEpsilon) return std::nullopt;
    }
    return moveEnd ? WithEnd(own, point) : WithStart(own, point);
  }
  return std::nullopt;
}

bool FindShapeNeighbours(SegmentRef picked, const std::vector<ElementId>& list, ElementId* prevElement,
                         ElementId* nextElement) {
  const SegmentId segment = picked.segmentId;
  for (ElementId id : list) {
    if (OrvElmGetSegment(id) != segment) return false;
  }
  if (list.size() == 1) {
    ElementId prev = -1;
    ElementId next = -1;
    if (!PrevElementWrapped(list[0], segment, &prev)) prev = -1;
    if (!NextElementWrapped(list[0], segment, &next)) next = -1;
    *prevElement = prev;
    *nextElement = next;
    return true;
  }

  // Each listed element is marked when its wrapped neighbour on either side is listed too; the
  // run begins at the one element without a listed predecessor and ends at the one without a
  // listed successor.
  const size_t n = list.size();
  std::vector<ElementId> before(n, -1);
  std::vector<ElementId> after(n, -1);
  std::vector<bool> hasPredecessor(n, false);
  std::vector<bool> hasSuccessor(n, false);
  for (size_t i = 0; i < n; ++i) {
    ElementId next = -1;
    if (NextElementWrapped(list[i], segment, &next)) {
      after[i] = next;
      for (size_t j = 0; j < n; ++j) {
        if (list[j] == next) hasPredecessor[j] = true;
      }
    }
    ElementId prev = -1;
    if (PrevElementWrapped(list[i], segment, &prev)) {
      before[i] = prev;
      for (size_t k = 0; k < n; ++k) {
        if (list[k] == prev) hasSuccessor[k] = true;
      }
    }
  }
  int firsts = 0;
  int lasts = 0;
  ElementId prev = -1;
  ElementId next = -1;
  for (size_t i = 0; i < n; ++i) {
    if (!hasPredecessor[i]) {
      ++firsts;
      if (before[i] != -1) prev = before[i];
    }
    if (!hasSuccessor[i]) {
      ++lasts;
      if (after[i] != -1) next = after[i];
    }
  }
  // An empty list, the whole closed loop, or several runs.
  if (firsts != 1 || lasts != 1) {
    *prevElement = -1;
    *nextElement = -1;
    return false;
  }
  *prevElement = prev;
  *nextElement = next;
  return true;
}

bool RemoveShapeAndRejoin(SegmentRef picked, const std::vector<ElementId>& list, ElementId prevElement,
                          ElementId nextElement) {
  const std::vector<ElementId> run = RunInChainOrder(list);
  // The run touches an open end: nothing to re-join. Only an open outline has ends, and the run
  // must reach one: a neighbour that could not be read is no end, and deleting the run there
  // would cut a closed outline open, or an open one in two.
  if (prevElement == -1 || nextElement == -1) {
    const SegmentId segment = picked.segmentId;
    if (OrvFigIsClosed(segment)) return false;
    if (prevElement == -1 && OrvSgmGetHeadElementId(segment) != run.front()) return false;
    if (nextElement == -1 && OrvSgmGetTailElementId(segment) != run.back()) return false;
    return DeleteRun(run) == run.size();
  }

  const int32_t instanceId = picked.instanceId;
  Neighbour prev{prevElement, {}, {}};
  Neighbour next{nextElement, {}, {}};
  // Both neighbours from one listing when they share a segment, as they do on a closed outline.
  ListingSnapshot listing;
  if (!ReadOwn(instanceId, &prev) || !ReadOwn(instanceId, &next) ||
      !ReadListingSnapshot(ElementRef{instanceId, prev.id}, &listing) ||
      !ThisRecordIn(listing, {instanceId, prev.id}, &prev.listed)) {
    return false;
  }
  const SegmentId prevSegment = OrvElmGetSegment(prev.id);
  const SegmentId nextSegment = OrvElmGetSegment(next.id);
  if (prevSegment == -1 || nextSegment == -1) return false;
  const bool nextListed = nextSegment == listing.segment.segmentId ? ThisRecordIn(listing, {instanceId, next.id}, &next.listed)
                                                                   : ReadListed(instanceId, &next);
  if (!nextListed) return false;
  const Closing closing{picked, prevSegment == nextSegment, prevSegment, nextSegment};

  // Settle how the neighbours meet before the drawing is touched.
  Plan plan;
  const OrvChar* refusal = nullptr;
  if (!PlanRejoin(picked, prev, next, prevSegment, closing.sameSegment, &plan, &refusal)) {
    PutError(refusal);
    return false;
  }

  // Corner elements become ordinary elements; this keeps the outline's shape and is undone
  // when a later conversion fails.
  std::vector<ElementId> converted;
  if (!ConvertCorner(instanceId, &prev, &converted) || !ConvertCorner(instanceId, &next, &converted)) return false;
  if (plan.join == Join::Merge && plan.cornerBefore != -1) {
    const ElementId id = OrvFigChangeCorner(plan.cornerBefore);
    if (id <= 0) {
      UndoConversions(converted);
      PutError(kKindsNotJoinable);
      return false;
    }
    plan.cornerBefore = id;
    converted.push_back(id);
  }

  const size_t deleted = DeleteRun(run);
  if (deleted == 0) UndoConversions(converted);
  if (deleted < run.size()) return false;

  switch (plan.join) {
    case Join::Merge:
      return Merge(closing, prev, next, plan);
    case Join::Lines:
      return MeetLines(closing, prev, next, plan);
    case Join::LineArc:
      return MeetAtPoint(closing, prev, next, plan, false,
                         {ORV_T("직선요소를 수정할 수 없습니다.(101)"), ORV_T("원호요소를 수정할 수 없습니다.(102)"),
                          ORV_T("결합할 수 없습니다(103)."), ORV_T("결합할 수 없습니다(104).")});
    case Join::ArcLine:
      return MeetAtPoint(closing, prev, next, plan, true,
                         {ORV_T("직선요소를 수정할 수 없습니다.(201)"), ORV_T("원호요소를 수정할 수 없습니다.(202)"),
                          ORV_T("결합할 수 없습니다(203)."), ORV_T("결합할 수 없습니다(204).")});
    case Join::ArcArc:
      return MeetAtPoint(closing, prev, next, plan, false,
                         {ORV_T("요소를 수정할 수 없습니다.(301)"), ORV_T("원호요소를 수정할 수 없습니다.(302)"),
                          ORV_T("결합할 수 없습니다(303)."), ORV_T("결합할 수 없습니다(304).")});
  }
  return false;
}

bool AmendInTurn(const std::vector<PlannedAmend>& amends) {
  for (size_t i = 0; i < amends.size(); ++i) {
    if (OrvFigAmendFigure(&amends[i].element, &amends[i].record) != -1) continue;
    OrvMsgPutErrorMessage(amends[i].failureMessage);
    for (size_t j = i; j-- > 0;) OrvFigAmendFigure(&amends[j].element, &amends[j].old);
    return false;
  }
  return true;
}
