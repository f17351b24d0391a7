// The simulated host as tests and tools use it: reset, build drawings, drive the command,
// inject faults, read the call log and the transcript, and check soundness.
#pragma once

#include <string>
#include <vector>

#include "sim/state.h"

namespace sim {

// A fresh, empty drawing with instance id 1, no registered plug-in, nothing logged.
void Reset();

// Builds a figure segment from own records in chain order (quietly, no log, no faults).
// Returns -1 when a record is invalid or the chain is not continuous.
SegmentId AddFigure(const std::vector<FigureRecord>& records, bool closed, int32_t layer = 0);
// A closed polygon of lines through the points, in order.
SegmentId AddPolygon(const std::vector<Point2>& points, int32_t layer = 0);

// Loading a plug-in: calls its Startup once as the host does.
typedef int32_t(ORVAPI* StartupFunc)(void*, void*, void*, void*);
int32_t LoadPlugin(StartupFunc startup);

// Driving the command, as the host's command loop does.
bool StartCommand();  // false when nothing is registered or the init callback refused
bool IsRunning();
void Pick(Point2 cursor);          // resolved within the aperture among what the step admits
void PickAnnotation(int nth);      // the n-th live annotation on screen (1-based, creation order)
void BarePoint(Point2 point);
void KeyIn(const std::u16string& text);
void EndButton();
// The host ends the running command by itself (the user turned to something else): the end
// function is called and the run's temporaries go, as at any end of a run.
void CancelRun();
void SetAperture(double aperture);

// Fault injection: the nth call (1-based, counted from now) of the operation returns -1.
void FailCall(const std::string& operation, int nth);
const std::vector<CallRecord>& CallLog();
void ClearCallLog();

const std::vector<TranscriptEntry>& Transcript();

// Every figure segment's listing as served (corners from their kept geometry) against the same
// computed afresh, bit for bit; one line per segment that differs, empty when all agree.
std::vector<std::string> CheckKeptCorners();

}  // namespace sim
