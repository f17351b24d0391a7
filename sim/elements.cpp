// Element reads and deletion.
#include "host/orv_lib.h"
#include "sim/chain.h"

namespace sim {
namespace {

// Answers queries about one element by its id, such as its segment, neighbours and one-based
// order, and deletes elements. An exported call first hands its name and argument text to
// EnterCall and returns -1 if that reports true, then looks the element up and returns -1 if it is
// not found. Deletion branches on kind: annotations just leave their chain, while figure elements
// go through DeleteFigureElement, which also opens or splits the chain at the gap.
std::string ElementArg(ElementId id) { return "element=" + std::to_string(id); }

// A figure element: its chain opens, shortens or splits there (the part after moves to a new
// segment with the same layer); corners that lose a neighbour go with it.
void DeleteFigureElement(Segment& segment, size_t position) {
  if (segment.closed) {
    RemoveFromChain(segment, position);
    // The element after the gap now sits at position, so the chain opens there. Deleting the last
    // of 4 gives 3 % 3 = 0, which keeps the head; the empty test avoids a remainder by zero.
    if (!segment.chain.empty()) OpenAt(segment, position % segment.chain.size());
    segment.closed = false;
    DropCornersAtEnds(segment);
  } else if (position == 0 || position + 1 == segment.chain.size()) {
    RemoveFromChain(segment, position);
    DropCornersAtEnds(segment);
  } else {
    RemoveFromChain(segment, position);
    const SegmentId id = segment.id;
    Segment& rest = NewSegment(kSegmentFigure, segment.layer, segment.temporary);
    // NewSegment grows the tables: `segment` is stale from here on.
    Segment& first = host().drawing.segments[static_cast<size_t>(id)];
    // With the element gone, position indexes the first one after the gap: deleting position 1 of
    // [5, 6, 7, 8] leaves [5, 7, 8], and 7 and 8 move to rest.
    MoveTail(first, position, rest);
    DropCornersAtEnds(first);
    DropCornersAtEnds(rest);
    RemoveIfEmpty(rest);
    RemoveIfEmpty(first);
    // The shared cleanup below would use the stale `segment`, so this branch returns after its
    // own.
    return;
  }
  RemoveIfEmpty(segment);
}

}  // namespace
}  // namespace sim

using namespace sim;

extern "C" {

SegmentId ORVAPI OrvElmGetSegment(ElementId element) {
  if (EnterCall("OrvElmGetSegment", [&] { return ElementArg(element); })) return -1;
  const Element* e = FindElement(element);
  return e ? e->segment : -1;
}

ElementId ORVAPI OrvElmGetPrevElementId(ElementId element) {
  if (EnterCall("OrvElmGetPrevElementId", [&] { return ElementArg(element); })) return -1;
  const Element* e = FindFigureElement(element);
  if (!e) return -1;
  const int position = Position(*e);
  // Covers both the first element and a failed position; a closed chain does not wrap round to its
  // last element.
  if (position <= 0) return -1;
  return FindSegment(e->segment)->chain[static_cast<size_t>(position) - 1];
}

ElementId ORVAPI OrvElmGetNextElementId(ElementId element) {
  if (EnterCall("OrvElmGetNextElementId", [&] { return ElementArg(element); })) return -1;
  const Element* e = FindFigureElement(element);
  if (!e) return -1;
  const int position = Position(*e);
  if (position < 0) return -1;
  const Segment* segment = FindSegment(e->segment);
  if (static_cast<size_t>(position) + 1 >= segment->chain.size()) return -1;
  return segment->chain[static_cast<size_t>(position) + 1];
}

int32_t ORVAPI OrvElmGetElementOrder(ElementId element) {
  if (EnterCall("OrvElmGetElementOrder", [&] { return ElementArg(element); })) return -1;
  const Element* e = FindFigureElement(element);
  if (!e) return -1;
  const int position = Position(*e);
  return position < 0 ? -1 : position + 1;
}

int32_t ORVAPI OrvElmGetType(ElementId element) {
  if (EnterCall("OrvElmGetType", [&] { return ElementArg(element); })) return -1;
  const Element* e = FindElement(element);
  return e ? e->kind : -1;
}

int32_t ORVAPI OrvElmDeleteElement(ElementId element) {
  if (EnterCall("OrvElmDeleteElement", [&] { return ElementArg(element); })) return -1;
  Element* e = FindElement(element);
  if (!e) return -1;
  Segment* segment = FindSegment(e->segment);
  const int position = Position(*e);
  if (!segment || position < 0) return -1;
  if (IsAnnotationKind(e->kind)) {
    RemoveFromChain(*segment, static_cast<size_t>(position));
    RemoveIfEmpty(*segment);
    return 0;
  }
  DeleteFigureElement(*segment, static_cast<size_t>(position));
  return 0;
}

}  // extern "C"
