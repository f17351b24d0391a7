// The registry layer on Windows: the current user's registry itself.
#include "platform/registry.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace platform {

namespace {
// A key handle crosses the layer as a cast value with nothing allocated around it, so each key
// opened or created must go through CloseRegistryKey once.
HKEY ToHandle(RegistryKey key) { return reinterpret_cast<HKEY>(key); }
RegistryKey FromHandle(HKEY handle) { return reinterpret_cast<RegistryKey>(handle); }
}  // namespace

RegistryStatus OpenRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  HKEY handle = nullptr;
  // KEY_READ is enough for queries; writing needs a key from CreateRegistryKey.
  const LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &handle);
  *key = status == ERROR_SUCCESS ? FromHandle(handle) : nullptr;
  return status;
}

RegistryStatus CreateRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  HKEY handle = nullptr;
  // An existing key is opened with its values kept, and missing levels of the path are created.
  const LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_ALL_ACCESS, nullptr, &handle, nullptr);
  *key = status == ERROR_SUCCESS ? FromHandle(handle) : nullptr;
  return status;
}

// RegQueryValueExW answers ERROR_MORE_DATA without writing past the size it is given.
RegistryStatus QueryRegistryText(RegistryKey key, const OrvChar* name, void* data, uint32_t* size) {
  if (!size) return kRegistryInvalidParameter;
  // Sizes are bytes both ways. A 300-byte value queried with room for 255 gives ERROR_MORE_DATA
  // and 300 in *size, so the size is copied back on failure too.
  DWORD bytes = *size;
  const LSTATUS status = RegQueryValueExW(ToHandle(key), name, nullptr, nullptr, static_cast<BYTE*>(data), &bytes);
  *size = static_cast<uint32_t>(bytes);
  return status;
}

RegistryStatus SetRegistryText(RegistryKey key, const OrvChar* name, const void* data, uint32_t size) {
  // The size must include the terminating zero: "3.0" takes 8 bytes in UTF-16.
  return RegSetValueExW(ToHandle(key), name, 0, REG_SZ, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
}

RegistryStatus CloseRegistryKey(RegistryKey key) { return RegCloseKey(ToHandle(key)); }

}  // namespace platform
