// The host's command loop: registration, the step machine (ready and execute functions and
// their result codes), event masks, pick resolution, and the event reads of the library.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/orv_lib.h"
#include "text/text.h"
#include "sim/chain.h"
#include "sim/geom.h"
#include "sim/sim.h"

namespace sim {
namespace {

constexpr ObjectFilter kAnnotationFilter{{14, 1, 17, 8, 0}};

// Handed to Startup as its fourth argument; the plug-in passes it back on registration.
int startupToken = 0;

std::string PointText(Point2 p) { return "(" + Num(p.x) + ", " + Num(p.y) + ")"; }

std::string Quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

// Reads the values a printf-like format names: %d and %i an int, %f, %e, %g (also with l) a
// double. Any other conversion cannot be read safely from the argument list and is refused.
bool ReadFormatValues(const char* format, va_list args, std::vector<double>& values) {
  for (const char* c = format; *c; ++c) {
    if (*c != '%') continue;
    ++c;
    if (*c == '%') continue;
    while (*c && std::strchr("-+ #0123456789.", *c)) ++c;
    if (*c == 'l') ++c;
    if (*c == 'd' || *c == 'i') {
      values.push_back(va_arg(args, int));
    } else if (*c && std::strchr("fFeEgG", *c)) {
      values.push_back(va_arg(args, double));
    } else {
      return false;
    }
  }
  return true;
}

std::string FormatAndValues(const char* format, const std::vector<double>& values) {
  std::string text = Quoted(format);
  for (size_t i = 0; i < values.size(); ++i) text += (i == 0 ? ": " : ", ") + Num(values[i]);
  return text;
}

std::string EventText(const Event& e) {
  switch (e.type) {
    case kEventPick:
      return "pick at " + PointText(e.point);
    case kEventPoint:
      return "bare point at " + PointText(e.point);
    case kEventKeyin:
      return "key-in \"" + platform::ToUtf8(reinterpret_cast<const OrvChar*>(e.keyin.c_str())) + "\"";
    case kEventEndButton:
      return "end button";
    default:
      return "event " + std::to_string(e.type);
  }
}

void HostNote(const std::string& text) { AddTranscript(TranscriptKind::Host, text); }

void EndRun() {
  Driver& d = host().driver;
  if (!d.running) return;
  if (d.end) d.end();
  // Temporary segments (previews) live only for the run.
  Drawing& drawing = host().drawing;
  for (Segment& segment : drawing.segments) {
    if (!segment.alive || !segment.temporary) continue;
    for (ElementId id : segment.chain) {
      if (Element* e = FindElement(id)) {
        e->alive = false;
        e->index = -1;
      }
    }
    segment.chain.clear();
    segment.alive = false;
  }
  d.blinking = false;
  d.blink = ElementRef{};
  d.running = false;
  d.pendingReady = nullptr;
  d.execute = nullptr;
  d.executeFormat.clear();
  d.executeValues.clear();
  d.mask = 0;
  d.hasFilter = false;
  d.filter = ObjectFilter{};
  d.compare = nullptr;
}

// Each step sets up its own mask, filter, compare and execute function.
void CallReady(OrvReadyFunc ready) {
  Driver& d = host().driver;
  d.mask = 0;
  d.hasFilter = false;
  d.filter = ObjectFilter{};
  d.compare = nullptr;
  d.execute = nullptr;
  d.executeFormat.clear();
  d.executeValues.clear();
  d.pendingReady = nullptr;
  Point2 point = d.hostPoint;
  d.inReady = true;
  const int32_t result = ready(nullptr, &point);
  d.inReady = false;
  if (result != 0) HostNote("the ready function returned " + std::to_string(result));
  if (!d.execute) {
    HostNote("host error: the ready function set no execute function; the command ends");
    EndRun();
  }
}

void Deliver(Event event) {
  Driver& d = host().driver;
  d.pendingReady = nullptr;
  d.current = &event;
  const int32_t code = d.execute(event.type, &event, nullptr);
  d.current = nullptr;
  AddEventTranscript(event, code);
  switch (code) {
    case kStepEndRun:
      EndRun();
      break;
    case kStepNext:
      if (OrvReadyFunc next = d.pendingReady) {
        CallReady(next);
      } else {
        HostNote("host error: the execute function returned 2 without setting a ready function; the command ends");
        EndRun();
      }
      break;
    case kStepStay:
      break;
    default:
      HostNote("host error: the execute function returned " + std::to_string(code) + "; the command ends");
      EndRun();
      break;
  }
}

// An event can only be handled by a running command, and not while another is being handled.
bool CanDeliver(const Event& event) {
  const Driver& d = host().driver;
  if (!d.running) {
    HostNote("no command is running: " + EventText(event) + " not delivered");
    return false;
  }
  if (d.current) {
    HostNote("an event is being handled: " + EventText(event) + " not delivered");
    return false;
  }
  return true;
}

Event BarePointEvent(Point2 point) {
  Event e;
  e.type = kEventPoint;
  e.hasPoint = true;
  e.point = point;
  return e;
}

Event PickEvent(Point2 cursor, const Element& element) {
  Event e;
  e.type = kEventPick;
  e.hasPoint = true;
  e.point = cursor;
  e.element = element.id;
  e.segment = element.segment;
  e.instance = host().drawing.instanceId;
  return e;
}

bool TakesPicks() { return (host().driver.mask & (kMaskFilteredPick | kMaskComparedPick)) != 0; }

bool AdmitsAnnotations() {
  const Driver& d = host().driver;
  return (d.mask & kMaskFilteredPick) && d.hasFilter &&
         std::equal(std::begin(d.filter.values), std::end(d.filter.values), std::begin(kAnnotationFilter.values));
}

double DistanceToStroke(const Stroke& s, Point2 p) {
  using namespace geom;
  const Point2 d = s.to - s.from;
  const double len2 = Dot(d, d);
  if (len2 <= 0.0) return Distance(s.from, p);
  const double t = std::clamp(Dot(p - s.from, d) / len2, 0.0, 1.0);
  return Distance(s.from + t * d, p);
}

// Corners are measured in the layout of the plain element they look like.
double DistanceToFigure(FigureRecord r, Point2 p) {
  if (r.kind == kKindRoundCorner) r.kind = kKindArc;
  if (r.kind == kKindChamfer) r.kind = kKindLine;
  return geom::DistanceToElement(r, p);
}

// True when the point lies farther than `reach` from everything the record could cover (a line's
// box, an arc's whole circle): the exact distance, which takes angles for arcs, is not needed.
bool SurelyBeyond(const FigureRecord& r, Point2 p, double reach) {
  const bool arcLike = r.kind == kKindArc || r.kind == kKindRoundCorner;
  if (arcLike) {
    const double dx = std::fabs(p.x - r.arc.center.x), dy = std::fabs(p.y - r.arc.center.y);
    const double limit = r.arc.radius + reach;
    return dx > limit || dy > limit;
  }
  // Lines and the opaque kinds' chords, by the box of their two ends.
  const Point2 a = r.kind == kKindLine || r.kind == kKindChamfer ? r.line.start : r.arc.start;
  const Point2 b = r.kind == kKindLine || r.kind == kKindChamfer ? r.line.end : r.arc.end;
  return p.x < std::min(a.x, b.x) - reach || p.x > std::max(a.x, b.x) + reach || p.y < std::min(a.y, b.y) - reach ||
         p.y > std::max(a.y, b.y) + reach;
}

struct Candidate {
  double distance;
  ElementId id;
  bool annotation;
};

// Every element within the aperture that a pick could hit, nearest first (ties: lower id).
std::vector<Candidate> CandidatesNear(Point2 cursor, bool withAnnotations) {
  const Drawing& drawing = host().drawing;
  const double aperture = host().driver.aperture;
  std::vector<Candidate> found;
  // An element listed twice (an opaque element with listOpaqueTwice) counts once, at its
  // nearer record: duplicates are merged after the scan, not looked for at every record.
  auto consider = [&](ElementId id, double distance, bool annotation) {
    if (distance <= aperture) found.push_back({distance, id, annotation});
  };
  // A margin over the aperture, so that the box test never turns away what the exact distance
  // would admit.
  const double reach = aperture + kTolerance;
  thread_local std::vector<FigureRecord> visible;
  for (const Segment& segment : drawing.segments) {
    if (!segment.alive || segment.type != kSegmentFigure) continue;
    if (!drawing.listOpaqueTwice && VisibleRecordsInto(segment, visible)) {
      for (size_t i = 0; i < visible.size(); ++i) {
        if (SurelyBeyond(visible[i], cursor, reach)) continue;
        consider(segment.chain[i], DistanceToFigure(visible[i], cursor), false);
      }
    } else if (auto listing = Listing(segment)) {
      for (const ListingEntry& entry : *listing) {
        if (SurelyBeyond(entry.record, cursor, reach)) continue;
        consider(entry.element, DistanceToFigure(entry.record, cursor), false);
      }
    } else {
      for (ElementId id : segment.chain) {
        const Element* e = FindFigureElement(id);
        if (!e) continue;
        if (auto own = OwnRecord(*e)) consider(id, DistanceToFigure(*own, cursor), false);
      }
    }
  }
  if (withAnnotations) {
    for (const Element& e : drawing.elements) {
      if (!e.alive || !IsAnnotationKind(e.kind)) continue;
      double best = INFINITY;
      for (const Stroke& s : AnnotationStrokes(e)) best = std::min(best, DistanceToStroke(s, cursor));
      consider(e.id, best, true);
    }
  }
  // One entry per id, its nearest; then nearest first, ties to the lower id.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.id != b.id ? a.id < b.id : a.distance < b.distance;
  });
  found.erase(
      std::unique(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) { return a.id == b.id; }),
      found.end());
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
  });
  return found;
}

// The element a pick at the cursor hits in the current step, -1 for none. With the filtered
// bit every candidate the filter admits qualifies; with the compared bit the compare function
// is asked about figure elements, nearest first, until one is accepted.
ElementId ResolvePick(Point2 cursor) {
  const Driver& d = host().driver;
  const bool filtered = (d.mask & kMaskFilteredPick) != 0;
  const OrvCompareFunc compare = (d.mask & kMaskComparedPick) ? d.compare : nullptr;
  for (const Candidate& c : CandidatesNear(cursor, AdmitsAnnotations())) {
    if (filtered) return c.id;
    if (compare && !c.annotation && compare(c.id) == 1) return c.id;
  }
  return -1;
}

}  // namespace

// --- The sim's driver API ---------------------------------------------------------------------

int32_t LoadPlugin(StartupFunc startup) {
  if (!startup) return -1;
  return startup(nullptr, nullptr, nullptr, &startupToken);
}

bool StartCommand() {
  Driver& d = host().driver;
  if (!d.registered) {
    HostNote("no command is registered");
    return false;
  }
  if (d.running) {
    HostNote("the command is already running");
    return false;
  }
  if (d.init() != 0) {
    HostNote("the command's init refused the run");
    return false;
  }
  d.running = true;
  CallReady(d.firstReady);
  return d.running;
}

bool IsRunning() { return host().driver.running; }

void Pick(Point2 cursor) {
  Driver& d = host().driver;
  Event probe;
  probe.type = kEventPick;
  probe.point = cursor;
  if (!CanDeliver(probe)) return;
  d.hostPoint = cursor;
  if (TakesPicks()) {
    const ElementId hit = ResolvePick(cursor);
    if (hit > 0) {
      Deliver(PickEvent(cursor, *FindElement(hit)));
      return;
    }
  }
  // A click on nothing the step could pick is a bare point, when the step takes those.
  if (d.mask & kMaskBarePoint) {
    Deliver(BarePointEvent(cursor));
    return;
  }
  if (TakesPicks()) {
    HostNote("pick at " + PointText(cursor) + " hit nothing");
  } else {
    HostNote("pick at " + PointText(cursor) + " not delivered: the step does not take picks");
  }
}

void PickAnnotation(int nth) {
  const Element* target = nullptr;
  int seen = 0;
  for (const Element& e : host().drawing.elements) {
    if (e.alive && IsAnnotationKind(e.kind) && ++seen == nth) {
      target = &e;
      break;
    }
  }
  const std::vector<Stroke> strokes = target ? AnnotationStrokes(*target) : std::vector<Stroke>{};
  if (strokes.empty()) {
    HostNote("there is no annotation number " + std::to_string(nth) + " on screen: nothing picked");
    return;
  }
  const Stroke& first = strokes.front();
  const Point2 at{0.5 * (first.from.x + first.to.x), 0.5 * (first.from.y + first.to.y)};
  if (!host().driver.running || !AdmitsAnnotations()) {
    Pick(at);  // as if the user clicked there
    return;
  }
  const Event event = PickEvent(at, *target);
  if (!CanDeliver(event)) return;
  host().driver.hostPoint = at;
  Deliver(event);
}

void BarePoint(Point2 point) {
  const Event event = BarePointEvent(point);
  if (!CanDeliver(event)) return;
  host().driver.hostPoint = point;
  if (!(host().driver.mask & kMaskBarePoint)) {
    HostNote(EventText(event) + " not delivered: the step does not take bare points");
    return;
  }
  Deliver(event);
}

void KeyIn(const std::u16string& text) {
  Event event;
  event.type = kEventKeyin;
  event.keyin = text;
  if (!CanDeliver(event)) return;
  if (!(host().driver.mask & kMaskKeyin)) {
    HostNote(EventText(event) + " not delivered: the step does not take key-ins");
    return;
  }
  Deliver(event);
}

void EndButton() {
  Event event;
  event.type = kEventEndButton;
  if (!CanDeliver(event)) return;
  Deliver(event);
}

void CancelRun() {
  if (host().driver.current) return;  // never from inside an event's handling
  if (host().driver.running) HostNote("the run is cancelled by the host");
  EndRun();
}

void SetAperture(double aperture) {
  if (!(aperture > 0.0) || !std::isfinite(aperture)) {
    HostNote("aperture " + Num(aperture) + " refused: it must be a positive number");
    return;
  }
  host().driver.aperture = aperture;
}

}  // namespace sim

// --- Host library operations ------------------------------------------------------------------

using sim::EnterCall;
using sim::host;

namespace {

// The event handle must be the event being handled, and the type the one it was given with.
const sim::Event* CurrentEvent(int32_t type, void* event) {
  const sim::Event* current = host().driver.current;
  if (!current || event != current || type != current->type) return nullptr;
  return current;
}

// Addresses would make logs differ between runs; the log only says whether the handle is good.
std::string EventArgs(int32_t type, void* event) {
  const bool current = event && event == host().driver.current;
  return "type " + std::to_string(type) + (current ? "" : ", not the current event");
}

}  // namespace

extern "C" {

int32_t ORVAPI OrvCtlRegisterOrvLib2(OrvReadyFunc firstReady, OrvInitFunc init, OrvEndFunc end, void* startupArg) {
  if (EnterCall("OrvCtlRegisterOrvLib2",
                [&] { return std::string("startup argument ") + (startupArg ? "given" : "null"); })) {
    return -1;
  }
  if (!firstReady || !init || !end) return -1;
  sim::Driver& d = host().driver;
  d.registered = true;
  d.firstReady = firstReady;
  d.init = init;
  d.end = end;
  d.startupArg = startupArg;
  return 1;
}

int32_t ORVAPI OrvCtlSetReadyFunc(OrvReadyFunc ready, const char* format, ...) {
  std::vector<double> values;
  bool readable = format != nullptr;
  if (readable) {
    va_list args;
    va_start(args, format);
    readable = sim::ReadFormatValues(format, args, values);
    va_end(args);
  }
  if (EnterCall("OrvCtlSetReadyFunc", [&] { return sim::FormatAndValues(format, values); })) return -1;
  if (!ready || !readable) return -1;
  host().driver.pendingReady = ready;
  if (*format) sim::HostNote("ready function set with " + sim::FormatAndValues(format, values));
  return 0;
}

int32_t ORVAPI OrvCtlSetExecuteFunc(OrvExecuteFunc execute, const char* format, ...) {
  std::vector<double> values;
  bool readable = format != nullptr;
  if (readable) {
    va_list args;
    va_start(args, format);
    readable = sim::ReadFormatValues(format, args, values);
    va_end(args);
  }
  if (EnterCall("OrvCtlSetExecuteFunc", [&] { return sim::FormatAndValues(format, values); })) return -1;
  if (!execute || !readable) return -1;
  sim::Driver& d = host().driver;
  d.execute = execute;
  d.executeFormat = format;
  d.executeValues = values;
  if (*format) sim::HostNote("execute function set with " + sim::FormatAndValues(format, values));
  return 0;
}

int32_t ORVAPI OrvEvtSetEventMask(int32_t mask) {
  const auto args = [mask] {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "0x%x", static_cast<unsigned>(mask));
    return std::string(buffer);
  };
  if (EnterCall("OrvEvtSetEventMask", args)) return -1;
  host().driver.mask = mask;
  return 0;
}

int32_t ORVAPI OrvEvtSetObject(const ObjectFilter* filter) {
  const auto args = [filter] {
    if (!filter) return std::string("null");
    std::string text = "{";
    for (int i = 0; i < 5; ++i) text += (i ? ", " : "") + std::to_string(filter->values[i]);
    return text + "}";
  };
  if (EnterCall("OrvEvtSetObject", args)) return -1;
  if (!filter) return -1;
  host().driver.hasFilter = true;
  host().driver.filter = *filter;
  return 0;
}

int32_t ORVAPI OrvEvtSetCompareFunction(OrvCompareFunc compare) {
  if (EnterCall("OrvEvtSetCompareFunction", [&] { return compare ? "function" : "null"; })) return -1;
  host().driver.compare = compare;
  return 0;
}

int32_t ORVAPI OrvEvtGetPoint(int32_t type, void* event, Point2* point) {
  if (EnterCall("OrvEvtGetPoint", [&] { return EventArgs(type, event); })) return -1;
  const sim::Event* e = CurrentEvent(type, event);
  if (!e || !point || !e->hasPoint) return -1;
  *point = e->point;
  return 0;
}

ElementId ORVAPI OrvEvtGetElementId(int32_t type, void* event) {
  if (EnterCall("OrvEvtGetElementId", [&] { return EventArgs(type, event); })) return -1;
  const sim::Event* e = CurrentEvent(type, event);
  return e ? e->element : -1;
}

SegmentId ORVAPI OrvEvtGetSegmentId(int32_t type, void* event) {
  if (EnterCall("OrvEvtGetSegmentId", [&] { return EventArgs(type, event); })) return -1;
  const sim::Event* e = CurrentEvent(type, event);
  return e ? e->segment : -1;
}

int32_t ORVAPI OrvEvtGetInstanceId(int32_t type, void* event) {
  if (EnterCall("OrvEvtGetInstanceId", [&] { return EventArgs(type, event); })) return -1;
  const sim::Event* e = CurrentEvent(type, event);
  return e ? e->instance : -1;
}

const OrvChar* ORVAPI OrvEvtGetKeyinString(int32_t type, void* event) {
  if (EnterCall("OrvEvtGetKeyinString", [&] { return EventArgs(type, event); })) return nullptr;
  const sim::Event* e = CurrentEvent(type, event);
  if (!e || e->type != kEventKeyin) return nullptr;
  return reinterpret_cast<const OrvChar*>(e->keyin.c_str());
}

}  // extern "C"
