// Until the batch engine is part of this tree the page offers its features as not available.
#include "web/batch_bridge.h"

namespace web {

bool BatchAvailable() { return false; }

std::string LoadPieces(const std::string&) { return "this build has no batch engine: DXF files cannot be chained"; }

std::string RelieveAllInsideCorners(double, int) {
  return "{\"error\": \"this build has no batch engine: the corners cannot be relieved all at once\"}";
}

}  // namespace web
