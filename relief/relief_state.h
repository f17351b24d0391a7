// The values a relief is built from and rebuilt with: the pick, the parameters A, B and C, the
// record of the built relief and its temporary dimensions. Plain records: the command keeps one
// run for the host's callbacks, and anything else (a batch over a drawing, a test) fills its own
// and hands it to a builder or a value change of shapes/.
#pragma once

#include <array>
#include <vector>

#include "host/orv_types.h"

struct PickRecord {
  Point2 point;
  ElementId elementId;
  SegmentId segmentId;
  int32_t instanceId;
};

// The parameters by number, as the picked temporary dimension names them (0: none).
enum : int32_t {
  kNoParameter = 0,
  kParamProtrude = 1,  // A
  kParamWidth = 2,     // B
  kParamCornerR = 3,   // C
};

struct ReliefParameters {
  double protrude;  // A
  double width;     // B
  double cornerR;   // C
};

// The value of a parameter (kParamProtrude, kParamWidth or kParamCornerR).
inline double& ParameterValue(ReliefParameters& parameters, int32_t parameter) {
  return parameter == kParamProtrude ? parameters.protrude : parameter == kParamWidth ? parameters.width
                                                                                       : parameters.cornerR;
}

// The record of the last built relief of the arc, corner and square patterns, which the
// value changes rebuild from without searching the drawing.
struct ShapeMemory {
  ElementRef beforeRef;  // ends at the shape's first point F1
  ElementRef shapeRef;   // first added element (arc, or the square's first leg)
  ElementRef shape2Ref;  // square only: the parallel line; -1 otherwise
  ElementRef shape3Ref;  // square only: the second leg; -1 otherwise
  ElementRef afterRef;   // starts at the shape's last point F2
  FigureRecord beforeRecord;
  FigureRecord shapeRecord;
  FigureRecord shape2Record;
  FigureRecord shape3Record;
  FigureRecord afterRecord;
  ElementId cornerId;  // end corner of radius C, -1 when none
  bool atStart;        // arc and corner patterns: built at the start of the picked line
};

// The temporary dimensions of A, B and C; 0 = none, -1 = refused by the host.
using ReliefDimensions = std::array<ElementId, 3>;

// The dimension of a parameter (kParamProtrude, kParamWidth or kParamCornerR).
inline ElementId& DimensionOf(ReliefDimensions& dimensions, int32_t parameter) { return dimensions[parameter - 1]; }
inline ElementId DimensionOf(const ReliefDimensions& dimensions, int32_t parameter) {
  return dimensions[parameter - 1];
}

// One relief run: what a builder reads (pick, parameters) and fills (shape memory,
// dimensions), and what a value change reads and replaces (pickedParam names the parameter).
struct ReliefRun {
  PickRecord pick{};
  ReliefParameters parameters{};
  int32_t pickedParam = kNoParameter;
  ShapeMemory shapeMemory{};
  ReliefDimensions dimensions{};
};

// The angle undercut's preview: the two candidate lines and the segments showing them.
struct AnglePreviewState {
  FigureRecord previewLinePlus;
  FigureRecord previewLineMinus;
  std::vector<SegmentId> previewSegments;
};
