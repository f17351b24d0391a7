// The session runner: replays a session script of the command on a drawing through the
// simulated host, prints the transcript as it goes and writes the final drawing and picture.
//   kerfline-sim [--json F] [--svg F] [--png F] [--settings F] SCRIPT|-
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/orv_types.h"
#include "sim/sim.h"
#include "tools/runner/dialog_script.h"

namespace runner {

// One event line of a session script.
enum class Word { Drawing, Setting, Aperture, Start, Pick, PickAnnotation, Point, Key, End, Dialog };

struct ScriptStep {
  int line = 0;
  Word word = Word::Start;
  std::string name;              // setting: the value name
  std::string text;              // drawing: the file; setting: the value; key: the typed text
  Point2 point{};                // pick, point
  double number = 0;             // aperture
  int count = 0;                 // pick-annotation
  dialog_script::Action action;  // dialog
};

// A session script is a few kilobytes: a longer line, or a larger file, is refused unread.
constexpr size_t kMaxScriptLineBytes = 65536;
constexpr uintmax_t kMaxScriptFileBytes = 1u << 20;

// One script line: true with a step, true without one for a blank line or comment, false with
// a message (without file and line) for bad input. A line longer than kMaxScriptLineBytes, or
// one with a zero byte or that is no UTF-8, is bad input; messages quote nothing unprintable.
bool ParseScriptLine(const std::string& line, int number, std::optional<ScriptStep>* step, std::string* error);

struct Options {
  std::string json;
  std::string svg;
  std::string png;
  std::string settings;
  std::string script;  // "-" reads the events from standard input
};

// The command line (without the program name); false with a message on bad usage.
bool ParseArguments(const std::vector<std::string>& args, Options* options, std::string* error);
extern const char* const kUsage;

// One transcript entry as the runner prints it, e.g. "event: pick (1, 0.2) element 3 -> 2".
std::string TranscriptLine(const sim::TranscriptEntry& entry);

// Runs a whole session: a fresh host, the plug-in loaded through its Startup, the script
// replayed, the output files written. Returns 0, or 2 after one message on err for bad input
// (a bad line, a drawing that does not load, a file that cannot be written); then no output
// files are written.
int RunSession(const Options& options, sim::StartupFunc startup, std::istream& in, std::ostream& out,
               std::ostream& err);

// The tool: arguments, then the session with the standard streams.
int Main(int argc, char** argv, sim::StartupFunc startup);

}  // namespace runner
