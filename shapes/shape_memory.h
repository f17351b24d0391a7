// The record of the last built relief of the arc, corner and square patterns, which the
// value changes rebuild from without searching the drawing.
#pragma once

#include "host/orv_types.h"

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
