// The corner a relief is built at: what the pick says about the picked line, its neighbours
// and its outline, which end is the corner, and on which side of the line the relief goes.
// Shared by the patterns that rebuild a corner of a closed outline.
#pragma once

#include <vector>

#include "host/orv_types.h"

// The error lines a pattern prints when the corner cannot be read; each pattern numbers them
// its own way. A null notALine skips the check that the picked element is a line.
struct CornerReadMessages {
  const OrvChar* elementInfo;     // own, previous or next record; segment
  const OrvChar* segmentRecords;  // the three segment records
  const OrvChar* notALine;
  const OrvChar* lineType;
  const OrvChar* lineType2;
  const OrvChar* layer;
};

struct CornerFrame {
  Point2 pickPoint;
  int32_t instanceId;
  ElementId element;
  SegmentId segment;  // the picked element's segment as the host reports it
  ElementRef pick;
  SegmentRef seg;

  FigureRecord own;      // the picked element's own record
  FigureRecord prevOwn;  // own records of its neighbours in the chain
  FigureRecord nextOwn;
  FigureRecord line;      // R: the picked line as the segment listing has it
  FigureRecord prevLine;  // the listing records before and after it
  FigureRecord nextLine;
  LineType2Record lineType2;
  int32_t layer;
  std::vector<FigureRecord> records;  // the whole segment listing, read once
  int32_t count;
  int32_t elementCount;  // the host's element count of the segment when the listing was read

  Point2 S, E;  // the picked line's start and end in the listing
  double theta;   // DirectionAngle(S, E)
  double length;  // distance(S, E)

  // Set by PlaceCorner:
  bool atStart;  // the pick is nearer to S (a pick half-way takes E)
  Point2 V;      // the corner vertex: S or E
  Point2 u;      // from V along the picked line towards its other end
};

// Left or right of the picked line's direction S -> E, with what follows from it.
struct ReliefSide {
  bool left;
  Point2 n;           // unit normal towards the relief
  int32_t direction;  // arc direction word: 1 (clockwise) left, 2 (counter-clockwise) right
  double offset;      // offset of dimension A: +10 left, -10 right
};

// Reads the pick's element, neighbours, records, line types, layer and segment listing; the
// listing is read once, and the line's records are looked up in it.
// On a failure prints the pattern's message and returns false; nothing in the drawing changes.
bool ReadCorner(Point2 pickPoint, ElementId element, SegmentId segment, int32_t instanceId,
                const CornerReadMessages& messages, CornerFrame* frame);

// Chooses the corner end (atStart, V, u) from the pick's distances to S and E.
void PlaceCorner(CornerFrame* frame);

ReliefSide SideFor(bool left, double theta);
// An overcut goes where the outline's outside is, an undercut to the other side. The outside
// follows from the way the outline runs (the sign of its area), at any scale.
ReliefSide ChooseSide(const CornerFrame& frame, bool overcut);

// A rounded or chamfered corner element at V becomes a plain element, so that the relief can
// meet it. When the host refuses, a notice goes to the prompt line and the result is false:
// the corner element would go with the piece under the relief and leave a gap between the
// neighbour and the relief, an outline cut open for good.
bool ReleaseCornerAtVertex(const CornerFrame& frame);

// The element beyond the corner vertex ends the opened outline once the piece under the relief
// is gone, and its record is read then; reading it once before anything is cut tells a record
// the host cannot match (an opaque element where the listing counts differ) in time. Without a
// corner element at V the listing read by ReadCorner still stands and is looked up again.
bool VertexNeighbourReadable(const CornerFrame& frame);
