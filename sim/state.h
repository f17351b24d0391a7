// The simulated host's in-memory drawing and driver state. One instance per process, reset
// between tests. Units of the sim share it through this header; tests and tools use sim/sim.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "host/orv_types.h"

namespace sim {

// One tolerance for every geometric comparison of the host.
constexpr double kTolerance = 1e-6;

struct Attribute {
  int32_t valueType = 0;  // kAttrText, kAttrInteger, kAttrReal
  std::u16string text;    // the host's own copy; reads hand out text.c_str()
  int32_t integer = 0;
  double real = 0.0;
};

// What a corner element's derived geometry was last computed from, and the result: the geometry
// is a pure function of these, so a lookup whose inputs match bit for bit reuses it exactly.
struct CornerCache {
  bool filled = false;
  ElementId prev = 0;
  ElementId next = 0;
  int32_t kind = 0;
  double cornerRadius = 0.0;
  double setbackPrev = 0.0;
  double setbackNext = 0.0;
  FigureRecord prevOwn{};
  FigureRecord nextOwn{};
  bool computable = false;
  FigureRecord record{};
};

struct Element {
  ElementId id = 0;
  SegmentId segment = 0;
  bool alive = false;
  int32_t kind = 0;  // figures 1, 2, 3, 4, 5, 7, 8; annotations 12, 16, 35

  // Figure elements. For lines, arcs and opaque kinds: the own record as last written.
  // Corner elements (7, 8) keep only their size; their geometry is derived from the neighbours.
  FigureRecord own{};
  double cornerRadius = 0.0;       // kind 7
  double setbackPrev = 0.0;        // kind 8, along the element before it
  double setbackNext = 0.0;        // kind 8, along the element after it
  LineTypeRecord lineType{};
  LineType2Record lineType2{};
  int32_t index = -1;  // position in the segment's chain, kept up to date by every chain edit
  mutable int32_t cornerCache = -1;  // corner elements: their entry in Drawing::cornerCaches, once listed

  // Annotation elements: the record as created (kind first), and the leader's own text copy.
  std::array<uint8_t, kCommentBufferBytes> annotation{};
  std::u16string leaderText;
};

struct Segment {
  SegmentId id = 0;
  bool alive = false;
  int32_t type = kSegmentFigure;
  int32_t layer = 0;
  bool temporary = false;
  bool closed = false;
  std::map<int32_t, Attribute> attributes;
  std::vector<ElementId> chain;  // figure: elements in chain order; annotation segment: its elements
};

struct Event {
  int32_t type = 0;  // kEventPick, kEventPoint, kEventKeyin, kEventEndButton
  bool hasPoint = false;
  Point2 point{};
  ElementId element = -1;
  SegmentId segment = -1;
  int32_t instance = -1;
  std::u16string keyin;
};

enum class TranscriptKind { Event, Prompt, Error, Message, Box, Host };

struct TranscriptEntry {
  TranscriptKind kind = TranscriptKind::Host;
  std::string text;  // UTF-8
  // For kind Event:
  Event event;
  int32_t code = 0;
};

struct CallRecord {
  std::string operation;  // e.g. "OrvFigDivide"
  std::string arguments;  // main arguments, human readable
  bool failedByInjection = false;
};

struct Drawing {
  int32_t instanceId = 1;
  // Indexed by id; ids come from one sequence shared by segments and elements, so that an
  // element id passed where a segment id is wanted finds nothing.
  std::vector<Element> elements{1};
  std::vector<Segment> segments{1};
  int32_t nextId = 1;
  // Lists an opaque kind-4 element as two records, so the listing count differs from the
  // element count (exercises the plug-in's record matching path).
  bool listOpaqueTwice = false;
  // Corner elements' derived geometry, kept between listings (the listing is read far more often
  // than a corner's neighbours change), one entry per corner element listed so far; apart from
  // the elements so that the listing's pass over the element table stays short.
  mutable std::vector<CornerCache> cornerCaches;
};

struct Driver {
  bool registered = false;
  OrvReadyFunc firstReady = nullptr;
  OrvInitFunc init = nullptr;
  OrvEndFunc end = nullptr;
  void* startupArg = nullptr;

  bool running = false;
  OrvReadyFunc pendingReady = nullptr;  // installed by OrvCtlSetReadyFunc during the current call
  OrvExecuteFunc execute = nullptr;
  std::string executeFormat;
  std::vector<double> executeValues;
  int32_t mask = 0;
  bool hasFilter = false;
  ObjectFilter filter{};
  OrvCompareFunc compare = nullptr;
  Point2 hostPoint{};  // last cursor position, handed to ready functions
  double aperture = 1.0;
  bool inReady = false;  // prompts written from a ready function are "prompt", else "message"

  bool blinking = false;
  ElementRef blink{};

  const Event* current = nullptr;  // the event being handled by the execute function
};

struct Faults {
  std::map<std::string, std::vector<int>> failOn;  // operation -> 1-based call numbers that fail
  std::map<std::string, int> counts;
  int quiet = 0;  // > 0: calls are neither logged, counted nor failed (loader, tools)
  std::vector<CallRecord> log;
};

struct Host {
  Drawing drawing;
  Driver driver;
  Faults faults;
  std::vector<TranscriptEntry> transcript;
  std::function<void(const TranscriptEntry&)> listener;  // the runner prints entries as they come
};

Host& host();

// --- Shared helpers between sim units -------------------------------------------------------

// Called first by every host operation: logs it and says whether fault injection fails it.
bool EnterCall(const char* operation, const std::string& arguments);
bool EnterCall(const char* operation, std::string&& arguments);
// The same with the argument text made only when the call is logged: calls under QuietCalls
// format nothing.
template <class MakeArguments>
  requires std::is_invocable_v<MakeArguments&>
bool EnterCall(const char* operation, MakeArguments&& makeArguments) {
  if (host().faults.quiet > 0) return false;
  return EnterCall(operation, std::string(makeArguments()));
}

// Suspends logging and fault injection while the sim itself uses host operations.
struct QuietCalls {
  QuietCalls() { ++host().faults.quiet; }
  ~QuietCalls() { --host().faults.quiet; }
  QuietCalls(const QuietCalls&) = delete;
  QuietCalls& operator=(const QuietCalls&) = delete;
};

void AddTranscript(TranscriptKind kind, const std::string& utf8);
void AddEventTranscript(const Event& event, int32_t code);

// Live lookups; nullptr for an unknown, dead or wrong-family id.
Element* FindElement(ElementId id);
Segment* FindSegment(SegmentId id);
Element* FindFigureElement(ElementId id);  // kinds 1..8 only
bool IsAnnotationKind(int32_t kind);
ElementId NewId();

// Figure geometry (sim/listing.cpp).
// The own record as OrvFigGetFigure reports it (corner elements: their derived geometry).
std::optional<FigureRecord> OwnRecord(const Element& element);
struct ListingEntry {
  ElementId element;
  FigureRecord record;
};
// One record per element in chain order (two for a kind-4 element with listOpaqueTwice),
// elements next to a corner trimmed to its tangent or setback points. Empty optional when a
// corner cannot be computed.
std::optional<std::vector<ListingEntry>> Listing(const Segment& segment);
// Record validity for create, insert and amend.
bool ValidFigureRecord(const FigureRecord& record);

// Annotations (sim/annotations.cpp): the strokes they are drawn with (dimension and extension
// lines, leader), which picks hit and pictures draw; the value a dimension shows (distance or
// radius, from the live geometry); the leader's text.
struct Stroke {
  Point2 from;
  Point2 to;
};
std::vector<Stroke> AnnotationStrokes(const Element& annotation);
double AnnotationValue(const Element& annotation);

// Soundness check of the whole drawing (sim/soundness.cpp); empty when sound.
std::vector<std::string> CheckSoundness();

}  // namespace sim
