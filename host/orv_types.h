// Records exchanged with the host CAD library. Their byte layout is fixed by the host;
// every size and offset is checked below so that a change cannot slip through.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(_WIN32)
#define ORVAPI __cdecl
typedef wchar_t OrvChar;  // UTF-16 on Windows
#define ORV_T(s) L##s
#else
#define ORVAPI
typedef char16_t OrvChar;
#define ORV_T(s) u##s
#endif

typedef int32_t ElementId;  // -1 = none / failure, 0 is never an id
typedef int32_t SegmentId;

struct Point2 {
  double x;
  double y;
};

struct ElementRef {
  int32_t instanceId;
  int32_t elementId;
};

struct SegmentRef {
  int32_t instanceId;
  int32_t segmentId;
};

// Figure record kinds.
enum : int32_t {
  kKindLine = 1,
  kKindArc = 3,
  kKindOpaque5 = 5,
  kKindRoundCorner = 7,
  kKindChamfer = 8,
};

// Arc direction word: 1 runs clockwise from start to end, anything else counter-clockwise.
enum : int32_t {
  kArcClockwise = 1,
  kArcCounterClockwise = 2,
};

struct FigureLine {
  Point2 start;
  Point2 end;
  double unused[6];
};

struct FigureArc {
  Point2 center;
  Point2 start;
  Point2 end;
  double radius;
  int32_t direction;
  int32_t reserved;
  double unused[2];
};

// 88 bytes: kind, 4 unused bytes, then ten doubles whose meaning depends on the kind.
struct FigureRecord {
  int32_t kind;
  int32_t reserved;
  union {
    double values[10];
    FigureLine line;  // kinds 1 and 8
    FigureArc arc;    // kinds 3, 7; kind 5 keeps its end points in the arc's places
  };
};

struct ObjectFilter {
  int32_t values[5];
};

enum : int32_t {
  kAttrText = 2,
  kAttrInteger = 3,
  kAttrReal = 4,
};

struct AttributeValue {
  int32_t valueType;
  int32_t padding;
  union {
    const OrvChar* text;
    int32_t integer;
    double real;
    uint64_t slot;  // keeps the value 8 bytes wide on every target
  };
};

struct IntersectionEntry {
  double x;
  double y;
  int32_t flag;
  int32_t padding;
};

// Dimension and leader records: a point a dimension is drawn through, optionally attached.
struct DimPoint {
  double x;
  double y;
  int32_t elementId;   // 0 = free point
  int32_t instanceId;  // 0 for a free point
  int32_t detail;
  int32_t padding;
};

struct LengthDimRecord {
  int32_t kind;
  int32_t reserved0;
  DimPoint p1;
  DimPoint p2;
  double offset;
  uint8_t flag80;  // 1
  uint8_t reserved81[7];
  double zero88;
  uint8_t flag96;  // 0
  uint8_t reserved97[7];
  double zero104;
};

struct RadiusDimRecord {
  int32_t kind;
  uint8_t flag4;  // 1
  uint8_t reserved5[3];
  int32_t zero8;
  int32_t elementId;
  int32_t instanceId;
  int32_t detail;
  DimPoint textPosition;
};

struct LeaderRecord {
  int32_t kind;  // 35
  int32_t reserved4;
  DimPoint tip;
  DimPoint textPoint;
  DimPoint textPoint2;
  union {
    const OrvChar* text;
    uint64_t textSlot;
  };
  int32_t one112;  // 1
  uint8_t reserved116[28];
  int32_t four144;  // 4
  int32_t reserved148;
  double value152;  // 3.0
  double value160;  // 2.0
  double textAngle;  // degrees
};

enum : int32_t {
  kKindLengthDim = 12,
  kKindRadiusDim = 16,
  kKindLeader = 35,
};

// Buffer sizes the plug-in reads annotations into.
enum : int32_t {
  kDimensionBufferBytes = 160,
  kCommentBufferBytes = 288,
};

struct LineTypeRecord {
  uint8_t bytes[16];
};

struct LineType2Record {
  uint8_t bytes[32];
};

// Segment types.
enum : int32_t {
  kSegmentFigure = 0,
  kSegmentDimension = 1,
  kSegmentComment = 2,
};

// Event types the plug-in tests.
enum : int32_t {
  kEventPick = 1,
  kEventPoint = 2,
  kEventKeyin = 5,
  kEventEndButton = 7,
};

// Event masks a ready function sets: which events its step takes.
enum : int32_t {
  kMaskComparedPick = 0x800,    // picks the compare function accepts
  kMaskFilteredPick = 0x1000,   // picks the object filter accepts
  kMaskBarePoint = 0x20000,     // points that hit nothing
  kMaskKeyin = 0x1000000,       // typed texts
};

// What an execute function returns: the run ends, the ready function it set takes over, or
// the step stays for the next event.
enum : int32_t {
  kStepEndRun = 0,
  kStepNext = 2,
  kStepStay = 3,
};

typedef int32_t(ORVAPI* OrvReadyFunc)(void* reserved, Point2* hostPoint);
typedef int32_t(ORVAPI* OrvExecuteFunc)(int32_t type, void* event, void* reserved);
typedef uint8_t(ORVAPI* OrvInitFunc)(void);
typedef int32_t(ORVAPI* OrvEndFunc)(void);
typedef int32_t(ORVAPI* OrvCompareFunc)(ElementId candidate);

#define ORV_CHECK_LAYOUT(type, field, off) static_assert(offsetof(type, field) == (off), #type "." #field)

static_assert(sizeof(Point2) == 16);
ORV_CHECK_LAYOUT(Point2, x, 0);
ORV_CHECK_LAYOUT(Point2, y, 8);
static_assert(sizeof(ElementRef) == 8);
ORV_CHECK_LAYOUT(ElementRef, instanceId, 0);
ORV_CHECK_LAYOUT(ElementRef, elementId, 4);
static_assert(sizeof(SegmentRef) == 8);
ORV_CHECK_LAYOUT(SegmentRef, instanceId, 0);
ORV_CHECK_LAYOUT(SegmentRef, segmentId, 4);
static_assert(sizeof(FigureRecord) == 88);
ORV_CHECK_LAYOUT(FigureRecord, kind, 0);
ORV_CHECK_LAYOUT(FigureRecord, values, 8);
static_assert(offsetof(FigureRecord, line) + offsetof(FigureLine, start) == 8);
static_assert(offsetof(FigureRecord, line) + offsetof(FigureLine, end) == 24);
static_assert(offsetof(FigureRecord, arc) + offsetof(FigureArc, center) == 8);
static_assert(offsetof(FigureRecord, arc) + offsetof(FigureArc, start) == 24);
static_assert(offsetof(FigureRecord, arc) + offsetof(FigureArc, end) == 40);
static_assert(offsetof(FigureRecord, arc) + offsetof(FigureArc, radius) == 56);
static_assert(offsetof(FigureRecord, arc) + offsetof(FigureArc, direction) == 64);
static_assert(sizeof(FigureLine) == 80 && sizeof(FigureArc) == 80);
static_assert(sizeof(ObjectFilter) == 20);
static_assert(sizeof(AttributeValue) == 16);
ORV_CHECK_LAYOUT(AttributeValue, valueType, 0);
ORV_CHECK_LAYOUT(AttributeValue, text, 8);
ORV_CHECK_LAYOUT(AttributeValue, integer, 8);
ORV_CHECK_LAYOUT(AttributeValue, real, 8);
static_assert(sizeof(IntersectionEntry) == 24);
ORV_CHECK_LAYOUT(IntersectionEntry, x, 0);
ORV_CHECK_LAYOUT(IntersectionEntry, y, 8);
ORV_CHECK_LAYOUT(IntersectionEntry, flag, 16);
static_assert(sizeof(DimPoint) == 32);
ORV_CHECK_LAYOUT(DimPoint, x, 0);
ORV_CHECK_LAYOUT(DimPoint, y, 8);
ORV_CHECK_LAYOUT(DimPoint, elementId, 16);
ORV_CHECK_LAYOUT(DimPoint, instanceId, 20);
ORV_CHECK_LAYOUT(DimPoint, detail, 24);
static_assert(sizeof(LengthDimRecord) == 112);
ORV_CHECK_LAYOUT(LengthDimRecord, kind, 0);
ORV_CHECK_LAYOUT(LengthDimRecord, p1, 8);
ORV_CHECK_LAYOUT(LengthDimRecord, p2, 40);
ORV_CHECK_LAYOUT(LengthDimRecord, offset, 72);
ORV_CHECK_LAYOUT(LengthDimRecord, flag80, 80);
ORV_CHECK_LAYOUT(LengthDimRecord, zero88, 88);
ORV_CHECK_LAYOUT(LengthDimRecord, flag96, 96);
ORV_CHECK_LAYOUT(LengthDimRecord, zero104, 104);
static_assert(sizeof(RadiusDimRecord) == 56);
ORV_CHECK_LAYOUT(RadiusDimRecord, kind, 0);
ORV_CHECK_LAYOUT(RadiusDimRecord, flag4, 4);
ORV_CHECK_LAYOUT(RadiusDimRecord, zero8, 8);
ORV_CHECK_LAYOUT(RadiusDimRecord, elementId, 12);
ORV_CHECK_LAYOUT(RadiusDimRecord, instanceId, 16);
ORV_CHECK_LAYOUT(RadiusDimRecord, detail, 20);
ORV_CHECK_LAYOUT(RadiusDimRecord, textPosition, 24);
static_assert(sizeof(LeaderRecord) == 176);
ORV_CHECK_LAYOUT(LeaderRecord, kind, 0);
ORV_CHECK_LAYOUT(LeaderRecord, tip, 8);
ORV_CHECK_LAYOUT(LeaderRecord, textPoint, 40);
ORV_CHECK_LAYOUT(LeaderRecord, textPoint2, 72);
ORV_CHECK_LAYOUT(LeaderRecord, text, 104);
ORV_CHECK_LAYOUT(LeaderRecord, one112, 112);
ORV_CHECK_LAYOUT(LeaderRecord, four144, 144);
ORV_CHECK_LAYOUT(LeaderRecord, value152, 152);
ORV_CHECK_LAYOUT(LeaderRecord, value160, 160);
ORV_CHECK_LAYOUT(LeaderRecord, textAngle, 168);
static_assert(sizeof(LineTypeRecord) == 16 && sizeof(LineType2Record) == 32);
static_assert(kDimensionBufferBytes >= static_cast<int32_t>(sizeof(LengthDimRecord)));
static_assert(kCommentBufferBytes >= static_cast<int32_t>(sizeof(LeaderRecord)));
#undef ORV_CHECK_LAYOUT
