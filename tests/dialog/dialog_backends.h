// The dialog backends this platform can run the pattern dialog's tests on: headless everywhere,
// and on Windows the real Win32 dialog as well.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/dialog_headless.h"
#ifdef _WIN32
#include "platform/dialog_win32.h"
#endif

struct BackendUnderTest {
  std::string name;
  platform::DialogBackend* backend;
  size_t (*imagesAlive)();  // the backend's bitmaps still loaded
};

inline std::vector<BackendUnderTest> BackendsUnderTest() {
  std::vector<BackendUnderTest> backends = {{"headless", &platform::HeadlessDialogBackend(), platform::HeadlessImagesAlive}};
#ifdef _WIN32
  backends.push_back({"win32", &platform::ScriptedWin32DialogBackend(), platform::Win32ImagesAlive});
#endif
  return backends;
}
