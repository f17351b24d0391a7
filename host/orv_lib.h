// The host CAD library's operations. The plug-in reaches the drawing, events and messages only
// through these. A failing call returns -1 (for ids: the id -1).
#pragma once

#include "host/orv_types.h"

#if defined(_WIN32) && defined(KERFLINE_HOST_BUILD)
// This branch is for the build that defines these functions on Windows: with KERFLINE_HOST_BUILD
// set, the definitions are exported from the resulting DLL.
#define ORVLIB_IMPORT __declspec(dllexport)
#elif defined(_WIN32)
// On Windows, code that calls the host sees the functions as imported. A definition of one of them
// compiled under this branch would clash with dllimport, so a module that implements them needs
// the macro above.
#define ORVLIB_IMPORT __declspec(dllimport)
#else
#define ORVLIB_IMPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Ctl: registration and the step machine.
ORVLIB_IMPORT int32_t ORVAPI OrvCtlRegisterOrvLib2(OrvReadyFunc firstReady, OrvInitFunc init, OrvEndFunc end,
                                                   void* startupArg);
// The variable arguments get no type check from the prototype, so they have to match the format by
// hand. The format is plain char text, unlike the OrvChar texts used for messages.
ORVLIB_IMPORT int32_t ORVAPI OrvCtlSetReadyFunc(OrvReadyFunc ready, const char* format, ...);
// An execute function that returns kStepNext hands over to the ready function it set, so
// OrvCtlSetReadyFunc belongs before that return.
ORVLIB_IMPORT int32_t ORVAPI OrvCtlSetExecuteFunc(OrvExecuteFunc execute, const char* format, ...);

// Evt: what the current step accepts, and reads of the event being handled.
ORVLIB_IMPORT int32_t ORVAPI OrvEvtSetEventMask(int32_t mask);
ORVLIB_IMPORT int32_t ORVAPI OrvEvtSetObject(const ObjectFilter* filter);
// Takes effect for picks under kMaskComparedPick. The callback receives just the candidate's id
// and no user pointer, so whatever else it compares against must be reachable from static state.
ORVLIB_IMPORT int32_t ORVAPI OrvEvtSetCompareFunction(OrvCompareFunc compare);
// The type and event belong together: pass on the pair the execute function was called with. The
// point comes back through the pointer, while the return value is the status.
ORVLIB_IMPORT int32_t ORVAPI OrvEvtGetPoint(int32_t type, void* event, Point2* point);
ORVLIB_IMPORT ElementId ORVAPI OrvEvtGetElementId(int32_t type, void* event);
ORVLIB_IMPORT SegmentId ORVAPI OrvEvtGetSegmentId(int32_t type, void* event);
ORVLIB_IMPORT int32_t ORVAPI OrvEvtGetInstanceId(int32_t type, void* event);
ORVLIB_IMPORT const OrvChar* ORVAPI OrvEvtGetKeyinString(int32_t type, void* event);

// Msg, Dlg, Id: prompt line, error line, message box, blinking.
ORVLIB_IMPORT int32_t ORVAPI OrvMsgPutMessage(const OrvChar* text);
ORVLIB_IMPORT int32_t ORVAPI OrvMsgPutErrorMessage(const OrvChar* text);
ORVLIB_IMPORT int32_t ORVAPI OrvDlgMessageBox(const OrvChar* text);
ORVLIB_IMPORT int32_t ORVAPI OrvIdSetBlinkElementId(const ElementRef* element);
ORVLIB_IMPORT int32_t ORVAPI OrvIdClearBlink(void);

// Elm: elements.
ORVLIB_IMPORT SegmentId ORVAPI OrvElmGetSegment(ElementId element);
ORVLIB_IMPORT ElementId ORVAPI OrvElmGetPrevElementId(ElementId element);
ORVLIB_IMPORT ElementId ORVAPI OrvElmGetNextElementId(ElementId element);
ORVLIB_IMPORT int32_t ORVAPI OrvElmGetElementOrder(ElementId element);
ORVLIB_IMPORT int32_t ORVAPI OrvElmGetType(ElementId element);
ORVLIB_IMPORT int32_t ORVAPI OrvElmDeleteElement(ElementId element);

// Sgm: segments and their attributes.
ORVLIB_IMPORT SegmentId ORVAPI OrvSgmCreateSegment(int32_t type, int32_t temporary);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmDeleteSegment(SegmentId segment);
// A figure segment has type 0, so zero is a valid answer here and failure has to be tested as -1.
ORVLIB_IMPORT int32_t ORVAPI OrvSgmGetType(SegmentId segment);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmGetElementCount(SegmentId segment);
ORVLIB_IMPORT ElementId ORVAPI OrvSgmGetHeadElementId(SegmentId segment);
ORVLIB_IMPORT ElementId ORVAPI OrvSgmGetTailElementId(SegmentId segment);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmGetLayer(SegmentId segment);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmChangeLayer(SegmentId segment, int32_t layer);
// valueType tells which union member to read. Text, integer and real share the same eight bytes at
// offset 8, so reading the wrong member gives a meaningless value.
ORVLIB_IMPORT int32_t ORVAPI OrvSgmGetAttribute(SegmentId segment, int32_t attributeId, AttributeValue* value);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmSetAttribute(SegmentId segment, int32_t attributeId, const AttributeValue* value);
ORVLIB_IMPORT int32_t ORVAPI OrvSgmDeleteAllAttribute(SegmentId segment);

// Fig: figure elements and chains.
ORVLIB_IMPORT int32_t ORVAPI OrvFigGetFigure(const ElementRef* element, FigureRecord* record);
// maxRecords counts records, not bytes: room for 10 records is 880 bytes, at 88 bytes each.
ORVLIB_IMPORT int32_t ORVAPI OrvFigGetFigure2(const SegmentRef* segment, FigureRecord* records, int32_t maxRecords);
// The result is an unsigned byte, so it never compares equal to -1.
ORVLIB_IMPORT uint8_t ORVAPI OrvFigIsClosed(SegmentId segment);
ORVLIB_IMPORT int32_t ORVAPI OrvFigSetClosed(SegmentId segment, int32_t closed);
ORVLIB_IMPORT ElementId ORVAPI OrvFigCreateFigure(SegmentId segment, const FigureRecord* record);
// Takes an element id where OrvFigCreateFigure takes a segment id. Both are typedefs of int32_t,
// so the compiler does not catch one passed for the other.
ORVLIB_IMPORT ElementId ORVAPI OrvFigInsertFigure(ElementId before, const FigureRecord* record);
ORVLIB_IMPORT int32_t ORVAPI OrvFigAmendFigure(const ElementRef* element, const FigureRecord* record);
ORVLIB_IMPORT int32_t ORVAPI OrvFigDivide(const SegmentRef* segment, const Point2* point, SegmentId* outSegment);
ORVLIB_IMPORT SegmentId ORVAPI OrvFigConcat(SegmentId first, SegmentId second);
ORVLIB_IMPORT ElementId ORVAPI OrvFigAddCorner(ElementId first, ElementId second, int32_t cornerType, double size);
ORVLIB_IMPORT ElementId ORVAPI OrvFigChangeCorner(ElementId element);
ORVLIB_IMPORT int32_t ORVAPI OrvFigRemoveCorner(ElementId corner);
ORVLIB_IMPORT int32_t ORVAPI OrvFigGetLineType(ElementId element, LineTypeRecord* lineType);
ORVLIB_IMPORT int32_t ORVAPI OrvFigGetLineType2(ElementId element, LineType2Record* lineType);
ORVLIB_IMPORT int32_t ORVAPI OrvFigSetLineType2(ElementId element, const LineType2Record* lineType);

// Ari: pure arithmetic, no drawing access. Lines are taken as unbounded.
ORVLIB_IMPORT double ORVAPI OrvAriLen2Pnts(const Point2* a, const Point2* b);
ORVLIB_IMPORT double ORVAPI OrvAriAngRad2Pnts(const Point2* from, const Point2* to);
// Because lines are unbounded, the point found may lie outside both drawn pieces. A line from
// (0,0) to (1,0) and one from (5,-1) to (5,1) meet at (5,0), well past the first one's end, so
// callers that need a real crossing must check the range themselves.
ORVLIB_IMPORT int32_t ORVAPI OrvAriItsLinLin(int32_t mode, const FigureRecord* line1, const FigureRecord* line2,
                                             IntersectionEntry* out);
// No capacity is passed, and a line can cut a circle twice, so provide room for two entries, 48
// bytes.
ORVLIB_IMPORT int32_t ORVAPI OrvAriItsLinArc(int32_t mode, const FigureRecord* line, const FigureRecord* arc,
                                             IntersectionEntry* out);
ORVLIB_IMPORT int32_t ORVAPI OrvAriItsArcArc(int32_t mode, const FigureRecord* arc1, const FigureRecord* arc2,
                                             IntersectionEntry* out);
// More than one circle can fit. With radius 5, the point (0,5) and the line y = 0, centres (5,5)
// and (-5,5) both qualify; the hint is the one argument left to tell them apart.
ORVLIB_IMPORT int32_t ORVAPI OrvAriTanCirPntLin(double radius, const Point2* through, const FigureRecord* line,
                                                const Point2* hint, Point2* center, Point2* contact);
ORVLIB_IMPORT int32_t ORVAPI OrvAriTanCir2Lins(double radius, const FigureRecord* line1, const FigureRecord* line2,
                                               const Point2* hint1, const Point2* hint2, Point2* center,
                                               IntersectionEntry* contacts);
ORVLIB_IMPORT int32_t ORVAPI OrvAriTanLinAngArc(double degrees, const FigureRecord* arc, const Point2* hint,
                                                Point2* tangentPoint);
ORVLIB_IMPORT int32_t ORVAPI OrvAriIochkPnt(const FigureRecord* records, int32_t count, const Point2* point);

// Dim, Cmt: annotations. Each goes into a segment of type 1 (dimension) or 2 (comment).
ORVLIB_IMPORT ElementId ORVAPI OrvDimCreateLineLength(SegmentId segment, const LengthDimRecord* record);
ORVLIB_IMPORT ElementId ORVAPI OrvDimCreateRadius(SegmentId segment, const RadiusDimRecord* record);
ORVLIB_IMPORT ElementId ORVAPI OrvCmtCreateLeader(SegmentId segment, const LeaderRecord* record);
// The record is untyped and no size is passed, so the buffer must be big enough beforehand:
// kDimensionBufferBytes gives 160 bytes, more than the 112 of a LengthDimRecord.
ORVLIB_IMPORT int32_t ORVAPI OrvDimGetDimension(ElementId element, void* record);
// As with dimensions, the caller vouches for the size; kCommentBufferBytes gives 288 bytes,
// against 176 for a LeaderRecord.
ORVLIB_IMPORT int32_t ORVAPI OrvCmtGetComment(ElementId element, void* record);
ORVLIB_IMPORT int32_t ORVAPI OrvDimAmendDimension(ElementId element, const void* record);

#ifdef __cplusplus
}
#endif
