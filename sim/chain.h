// Chain edits shared by the sim's element, segment, figure and corner operations: positions,
// neighbours, corner geometry derived from the neighbours, and the argument texts of the call log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "sim/state.h"

namespace sim {

bool IsCornerKind(int32_t kind);
bool IsLineOrArcKind(int32_t kind);
bool RightInstance(int32_t instanceId);

// Position of a live element in its segment's chain (its index, checked), or -1.
int Position(const Element& element);

// Neighbours in chain order; across the seam only when the chain is closed. nullptr at an end.
Element* PrevOf(const Segment& segment, size_t position);
Element* NextOf(const Segment& segment, size_t position);

// Keeps every element's index equal to its position, from position `from` on.
void Renumber(Segment& segment, size_t from = 0);

// A new live element of the segment (not yet in its chain) and a new empty figure segment.
Element& NewFigureElement(SegmentId segment, const FigureRecord& own);
Segment& NewSegment(int32_t type, int32_t layer, bool temporary);

// Takes the element out of its segment's chain and marks it dead (the segment stays).
void RemoveFromChain(Segment& segment, size_t position);

// Moves chain[from..] of `segment` to the end of `target` (renumbering both).
void MoveTail(Segment& segment, size_t from, Segment& target);

// A closed chain opened so that chain[position] becomes the head.
void OpenAt(Segment& segment, size_t position);

// Deletes corner elements at the two ends of an open chain: they have lost a neighbour.
void DropCornersAtEnds(Segment& segment);

// Removes the segment when it holds no element any more.
void RemoveIfEmpty(Segment& segment);

// The derived geometry of the corner element at chain[position] (kind 7 in arc layout, kind 8 in
// line layout); empty when its neighbours are missing, not lines or arcs, do not meet at a vertex,
// or the corner does not fit on them.
// Kept in the corner element and recomputed only when its size or a neighbour's own record
// changed; in a build with assertions every reuse is checked against a fresh computation.
std::optional<FigureRecord> CornerRecord(const Segment& segment, size_t position);
// The same always computed afresh (the oracle of the kept geometry).
std::optional<FigureRecord> FreshCornerRecord(const Segment& segment, size_t position);

// One record per element in chain order as the listing shows it (no opaque doubling).
std::optional<std::vector<FigureRecord>> VisibleRecords(const Segment& segment);
// The same into `records` (replacing what it held, keeping its capacity); false when a corner
// cannot be computed.
bool VisibleRecordsInto(const Segment& segment, std::vector<FigureRecord>& records);
// The same straight into room for chain.size() records; on false what it holds is undefined.
bool VisibleRecordsTo(const Segment& segment, FigureRecord* records);
// The same with every corner computed afresh, bypassing the kept geometry.
std::optional<std::vector<FigureRecord>> FreshVisibleRecords(const Segment& segment);

// True when `from` comes before `to` along the record and the piece between them has length.
bool InOrder(const FigureRecord& record, Point2 from, Point2 to);

// Running length of a line, arc or chord record.
double RecordLength(const FigureRecord& record);

// Short readable argument texts for the call log. Numbers as printf's "%.10g" (or with the
// given number of significant digits) writes them.
std::string Num(double value, int digits = 10);
std::string PointText(const Point2* point);
std::string RecordText(const FigureRecord* record);

}  // namespace sim
