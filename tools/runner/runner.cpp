// The command line of kerfline-sim.
#include "tools/runner/runner.h"

#include <iostream>

namespace runner {

// Turns the command line into Options and starts the session. Main answers a lone help flag
// itself; otherwise ParseArguments checks the arguments, and a usage error ends with status 2
// before RunSession is called.
const char* const kUsage =
    "usage: kerfline-sim [--json FILE] [--svg FILE] [--png FILE] [--settings FILE] SCRIPT|-\n"
    "  SCRIPT   a session script, one event a line; - reads the events from standard input\n"
    "  --json   writes the final drawing (and the transcript) as JSON\n"
    "  --svg    writes a picture of the final drawing\n"
    "  --png    writes the picture as PNG too (needs rsvg-convert)\n"
    "  --settings  keeps the plug-in's settings in FILE instead of the user's store\n";

bool ParseArguments(const std::vector<std::string>& args, Options* options, std::string* error) {
  // Pairs a flag with the Options member it fills, so one loop serves them all.
  struct Flag {
    const char* name;
    std::string Options::*field;
  };
  const Flag flags[] = {{"--json", &Options::json},
                        {"--svg", &Options::svg},
                        {"--png", &Options::png},
                        {"--settings", &Options::settings}};
  // Collected apart, so that options stays unchanged when parsing fails.
  Options result;
  bool haveScript = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const Flag* flag = nullptr;
    std::string value;
    bool inlineValue = false;
    for (const Flag& f : flags) {
      const std::string name = f.name;
      if (arg == name) {
        flag = &f;
      } else if (arg.rfind(name + "=", 0) == 0) {
        // Requiring the "=" keeps "--jsonx" from matching. "--json=a=b" gives the value "a=b".
        flag = &f;
        value = arg.substr(name.size() + 1);
        inlineValue = true;
      }
    }
    if (flag) {
      if (!inlineValue) {
        if (i + 1 >= args.size()) {
          *error = std::string(flag->name) + " needs a file name";
          return false;
        }
        // Advancing i keeps the file name from being read as the script.
        value = args[++i];
      }
      if (value.empty()) {
        *error = std::string(flag->name) + " needs a file name";
        return false;
      }
      // A repeated flag overwrites the earlier value.
      result.*(flag->field) = value;
      continue;
    }
    // A lone "-" is let through by the size test and becomes the script, meaning standard input.
    if (arg.size() > 1 && arg[0] == '-') {
      *error = "unknown option " + arg;
      return false;
    }
    if (haveScript) {
      *error = "one session script only (got " + result.script + " and " + arg + ")";
      return false;
    }
    result.script = arg;
    haveScript = true;
  }
  if (!haveScript) {
    *error = "no session script given";
    return false;
  }
  *options = result;
  return true;
}

int Main(int argc, char** argv, sim::StartupFunc startup) {
  // Skips the program name, so argc must be at least 1.
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  Options options;
  std::string error;
  if (!ParseArguments(args, &options, &error)) {
    std::cerr << "kerfline-sim: " << error << "\n" << kUsage;
    return 2;
  }
  return RunSession(options, startup, std::cin, std::cout, std::cerr);
}

}  // namespace runner
