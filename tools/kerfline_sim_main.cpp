// kerfline-sim: sessions of the real plug-in on the simulated host.
#include "command/command.h"
#include "tools/runner/runner.h"

int main(int argc, char** argv) { return runner::Main(argc, argv, &Startup); }
