// The one host instance, its id sequence, fault injection and the call log.
#include <algorithm>

#include "sim/sim.h"

namespace sim {

Host& host() {
  static Host instance;
  return instance;
}

void Reset() {
  Host& h = host();
  // The id tables keep their room, so that a tool resetting for many small drawings does not
  // grow them again each time; their contents are those of a fresh drawing.
  std::vector<Element> elements = std::move(h.drawing.elements);
  std::vector<Segment> segments = std::move(h.drawing.segments);
  h.drawing = Drawing{};
  elements.assign(h.drawing.elements.begin(), h.drawing.elements.end());
  segments.assign(h.drawing.segments.begin(), h.drawing.segments.end());
  h.drawing.elements.swap(elements);
  h.drawing.segments.swap(segments);
  h.driver = Driver{};
  h.faults = Faults{};
  h.transcript.clear();
  h.listener = nullptr;
}

bool EnterCall(const char* operation, std::string&& arguments) {
  Faults& f = host().faults;
  if (f.quiet > 0) return false;
  // Every host call passes here: the name is made once and moved into the log with the
  // arguments, and the fault table is searched only when a fault is armed.
  std::string name(operation);
  const int n = ++f.counts[name];
  bool fail = false;
  if (!f.failOn.empty()) {
    if (auto it = f.failOn.find(name); it != f.failOn.end()) {
      fail = std::find(it->second.begin(), it->second.end(), n) != it->second.end();
    }
  }
  f.log.push_back(CallRecord{std::move(name), std::move(arguments), fail});
  return fail;
}

bool EnterCall(const char* operation, const std::string& arguments) {
  return EnterCall(operation, std::string(arguments));
}

void FailCall(const std::string& operation, int nth) {
  Faults& f = host().faults;
  f.failOn[operation].push_back(f.counts[operation] + nth);
}

const std::vector<CallRecord>& CallLog() { return host().faults.log; }
void ClearCallLog() { host().faults.log.clear(); }

void AddTranscript(TranscriptKind kind, const std::string& utf8) {
  TranscriptEntry entry;
  entry.kind = kind;
  entry.text = utf8;
  host().transcript.push_back(entry);
  if (host().listener) host().listener(host().transcript.back());
}

void AddEventTranscript(const Event& event, int32_t code) {
  TranscriptEntry entry;
  entry.kind = TranscriptKind::Event;
  entry.event = event;
  entry.code = code;
  host().transcript.push_back(entry);
  if (host().listener) host().listener(host().transcript.back());
}

const std::vector<TranscriptEntry>& Transcript() { return host().transcript; }

Element* FindElement(ElementId id) {
  auto& all = host().drawing.elements;
  if (id <= 0 || static_cast<size_t>(id) >= all.size() || !all[id].alive) return nullptr;
  return &all[id];
}

Segment* FindSegment(SegmentId id) {
  auto& all = host().drawing.segments;
  if (id <= 0 || static_cast<size_t>(id) >= all.size() || !all[id].alive) return nullptr;
  return &all[id];
}

bool IsAnnotationKind(int32_t kind) {
  return kind == kKindLengthDim || kind == kKindRadiusDim || kind == kKindLeader;
}

Element* FindFigureElement(ElementId id) {
  Element* e = FindElement(id);
  return (e && !IsAnnotationKind(e->kind)) ? e : nullptr;
}

ElementId NewId() {
  Drawing& d = host().drawing;
  const int32_t id = d.nextId++;
  // Both tables grow together so that an id indexes either one directly.
  d.elements.resize(static_cast<size_t>(id) + 1);
  d.segments.resize(static_cast<size_t>(id) + 1);
  return id;
}

}  // namespace sim
