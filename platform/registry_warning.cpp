// Where the settings' warnings go, for every registry backend.
#include <utility>

#include "platform/registry.h"

namespace platform {

namespace {

std::function<void(const std::string&)>& WarningHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

}  // namespace

void SetRegistryWarningHandler(std::function<void(const std::string&)> handler) {
  WarningHandler() = std::move(handler);
}

void WarnAboutSettings(const std::string& line) {
  if (const auto& handler = WarningHandler()) handler(line);
}

}  // namespace platform
