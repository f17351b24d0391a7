// kerfline-sim on Windows: a host program that loads the plug-in's DLL as the CAD program does
// (LoadLibraryW, then Startup by name) and replays a session on the simulated host, OrvLib.dll.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/runner/runner.h"

namespace {

// Kerfline.dll beside this program, so that no other copy on the search path is picked up.
std::wstring PluginPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"Kerfline.dll";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t slash = path.find_last_of(L"\\/");
  return (slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1)) + L"Kerfline.dll";
}

}  // namespace

int main(int argc, char** argv) {
  HMODULE plugin = LoadLibraryW(PluginPath().c_str());
  if (!plugin) {
    std::fprintf(stderr, "kerfline-sim: Kerfline.dll could not be loaded (error %lu)\n", GetLastError());
    return 2;
  }
  // void (*)(void) converts to any function pointer type without a cast-function-type warning.
  const auto startup = reinterpret_cast<sim::StartupFunc>(
      reinterpret_cast<void (*)(void)>(GetProcAddress(plugin, "Startup")));
  if (!startup) {
    std::fprintf(stderr, "kerfline-sim: Kerfline.dll exports no Startup\n");
    FreeLibrary(plugin);
    return 2;
  }
  const int result = runner::Main(argc, argv, startup);
  FreeLibrary(plugin);
  return result;
}
