// Pattern 9, the angle undercut: the picked line of a closed outline turns about its far end by
// undercutAngle and runs on until it meets the neighbouring side again, so that the corner
// nearest the pick moves along that side. Both possible tilts are shown as temporary lines
// first; the user points at the side the tilted line is to lie on.
#pragma once

#include "host/orv_types.h"
#include "relief/relief_state.h"

// Draws the two candidate lines for the pick and the angle (degrees), after removing the ones
// the preview shows. False, with the message printed, when the drawing offers no such lines.
bool PreviewAngleUndercut(const PickRecord& pick, double angle, AnglePreviewState& preview);

// Rebuilds the outline with the candidate nearer to the direction point and marks it. Failures
// to read the drawing or of the host's edits print their message; geometric ones (already
// reported by the preview) are silent, unless a corner element at the moving end has already
// been deleted. A failure part-way leaves the drawing as far as it got.
bool FinishAngleUndercut(const PickRecord& pick, double angle, Point2 directionPoint);

// Deletes the preview lines on screen and forgets them.
void DeleteAnglePreview(AnglePreviewState& preview);
