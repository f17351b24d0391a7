// The angle undercut's corner and its two candidate lines. The picked line turns about its pivot
// end V by the angle, one way or the other, and runs until it meets the side at its moving end
// M again; the preview draws both candidates and the finish builds the one the user points at.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// The error lines printed when the records cannot be read; the preview, the finish and the
// re-read after a corner element is deleted number them differently.
struct AngleReadMessages {
  const OrvChar* elements;       // the picked line, its neighbours, the segment
  const OrvChar* listed;         // the three listing records of the picked line
  const OrvChar* beyond;         // the elements beyond the two neighbours
  const OrvChar* beyondListed;   // the listing records beyond the two neighbours
};

// The picked line with two elements on each side, as the host has them now.
struct AngleCorner {
  int32_t instanceId;
  SegmentId segment;
  ElementRef pick;
  ElementId beforeId, afterId;              // the neighbours at S and at E
  ElementId beforeBeforeId, afterAfterId;   // one further out on each side
  FigureRecord line;                        // own records
  FigureRecord before, after, beforeBefore, afterAfter;
  FigureRecord lineListed, beforeListed, afterListed;  // the listing's records around the line
  FigureRecord beforeBeforeListed, afterAfterListed;

  // Where the line turns: the end nearer to the pick moves, the other is the pivot.
  Point2 S, E;
  bool movingStart;  // M = S; a pick half-way moves E
  Point2 M, V;
};

// Reads the records around lastPick's element. A picked element that is not a line is refused
// with notALine: read as a line, an arc's center would become an end of the undercut.
bool ReadAngleCorner(const PickRecord& pick, const AngleReadMessages& messages, const OrvChar* notALine,
                     AngleCorner* corner);

// The neighbours on the moving and on the pivot side, and the element beyond the moving one.
ElementId MovingNeighbourId(const AngleCorner& corner);
const FigureRecord& MovingNeighbour(const AngleCorner& corner);
ElementId BeyondMovingId(const AngleCorner& corner);
const FigureRecord& BeyondMoving(const AngleCorner& corner);
ElementId PivotNeighbourId(const AngleCorner& corner);
const FigureRecord& PivotNeighbour(const AngleCorner& corner);
ElementId BeyondPivotId(const AngleCorner& corner);

// An arc or a rounded corner at V: the tilted line stays tangent to it instead of passing V.
bool HasTangentPivot(const AngleCorner& corner);

enum class CandidateFailure {
  None,
  NoTangent,        // the host found no tangent point on the pivot arc
  NeighbourMisses,  // the moving neighbour is a line and the tilted line does not meet it
  NoLine,           // neither the moving neighbour nor the element beyond it is a line
  BeyondMisses,     // the element beyond is a line and the tilted line does not meet it
};

struct AngleCandidate {
  FigureRecord line;  // kind 1, running the picked line's way: X -> P when M = S, P -> X when M = E
  Point2 pivot;       // P: V, or the tangent point on the pivot arc
  Point2 far;         // X: where it meets the moving neighbour, or the line beyond it
};

// The candidate tilted by the signed angle (degrees) from the direction V -> M.
CandidateFailure ComputeAngleCandidate(const AngleCorner& corner, double tiltDegrees, AngleCandidate* candidate);
