// Drawing files as the loader reads them: any text either loads a sound drawing, whose dump
// loads back to the same dump, or is refused with a message; nothing crashes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sim/json_io.h"
#include "sim/sim.h"
#include "sim/svg.h"

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "drawing fuzzer: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sim::Reset();
  std::string error;
  if (!sim::LoadDrawingText(std::string(reinterpret_cast<const char*>(data), size), "fuzz", &error)) {
    if (error.rfind("fuzz: ", 0) != 0) Fail("a refusal without its message: " + error);
    return 0;
  }
  for (const std::string& problem : sim::CheckSoundness()) Fail("loaded, but unsound: " + problem);
  const nlohmann::json dump = sim::DumpDrawing(false);
  sim::DrawingSvg(sim::SvgOptions{});
  sim::Reset();
  if (!sim::LoadDrawing(dump, &error)) Fail("its own dump does not load: " + error);
  if (sim::DumpDrawing(false) != dump) Fail("the dump of the reloaded dump differs");
  return 0;
}
