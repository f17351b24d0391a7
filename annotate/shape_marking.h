// The attributes that mark a relief on its outline so that it can be deleted later.
#pragma once

#include <vector>

#include "host/orv_types.h"
#include "relief/relief_state.h"

constexpr int32_t attrShapeTag = 40270;
constexpr int32_t attrShapeElements = 40271;
constexpr int32_t attrUndercutElement = 40277;
constexpr int32_t attrUndercutAngle = 40278;
constexpr int32_t attrUndercutStartX = 40279;
constexpr int32_t attrUndercutStartY = 40280;
constexpr int32_t attrUndercutEndX = 40281;
constexpr int32_t attrUndercutEndY = 40282;

// The tag and the list of the relief's created elements (as the shape memory names them).
void MarkShape(SegmentId segment, const ShapeMemory& memory);
// The tag, the tilted line, the angle (degrees) and the ends of the line it replaced.
void MarkAngleUndercut(SegmentId segment, ElementId newLine, double angle, Point2 replacedStart, Point2 replacedEnd);
int32_t ORVAPI IsMarkedShapeElement(ElementId candidate);
bool ParseElementList(const AttributeValue& text, std::vector<ElementId>* list);
