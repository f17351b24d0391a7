// The angle step of the angle undercut: after the preview, the user types another angle (the
// preview is drawn again) or points at the side the tilted line is to lie on (it is built).
#pragma once

#include "host/orv_types.h"

int32_t ORVAPI AngleReady(void* reserved, Point2* hostPoint);
int32_t ORVAPI AngleExecute(int32_t type, void* event, void* reserved);
