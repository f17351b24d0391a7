// The current user's registry keys, as the settings use them: open a key for reading, create
// or open one for writing, query and set one text value, close. The calls follow the Win32
// registry functions one for one, so that the settings code reads the same on Windows (the
// registry itself) and everywhere else (one text file per user, see platform/README.md).
// Key paths are relative to the current user's root and use '\' between key names.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "text/text.h"

namespace platform {

struct RegistryKeyData;  // opaque: a registry handle on Windows, a key of the text store elsewhere
using RegistryKey = RegistryKeyData*;

// 0 on success, otherwise a failure code; the codes below carry their Win32 numbers.
using RegistryStatus = long;
inline constexpr RegistryStatus kRegistryOk = 0;
inline constexpr RegistryStatus kRegistryNotFound = 2;
inline constexpr RegistryStatus kRegistryAccessDenied = 5;
inline constexpr RegistryStatus kRegistryInvalidHandle = 6;
inline constexpr RegistryStatus kRegistryWriteFault = 29;
inline constexpr RegistryStatus kRegistryInvalidParameter = 87;
inline constexpr RegistryStatus kRegistryMoreData = 234;

// Opens an existing key for reading (RegOpenKeyExW, KEY_READ).
RegistryStatus OpenRegistryKey(const OrvChar* path, RegistryKey* key);

// Opens a key for writing, creating it and the keys above it when missing (RegCreateKeyExW).
RegistryStatus CreateRegistryKey(const OrvChar* path, RegistryKey* key);

// Copies the data of one value into data (RegQueryValueExW). *size gives the buffer's size
// in bytes and receives the data's size. Data that does not fit is not copied at all: the
// call returns kRegistryMoreData with the size needed in *size. A null data asks for the size.
RegistryStatus QueryRegistryText(RegistryKey key, const OrvChar* name, void* data, uint32_t* size);

// Stores a text value (RegSetValueExW, REG_SZ): size bytes of UTF-16, normally the text and
// its terminating zero.
RegistryStatus SetRegistryText(RegistryKey key, const OrvChar* name, const void* data, uint32_t size);

RegistryStatus CloseRegistryKey(RegistryKey key);

// Receives the settings' one-line warnings: the text store's when it cannot be read and its
// values read as missing (at most once for each store file in a process), and those of the
// settings store about a value it will not use. Default: no output.
void SetRegistryWarningHandler(std::function<void(const std::string&)> handler);
// Hands the line to the warning handler, if there is one.
void WarnAboutSettings(const std::string& line);

#if !defined(_WIN32)
// The text store's parser on its own: true when the text is a store file, else false with the
// reason ("line 3: not name=value"). For its tests and its fuzzer.
bool CheckRegistryStoreText(const std::string& text, std::string* problem);
#endif

}  // namespace platform
