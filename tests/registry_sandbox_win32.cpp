/*
 * Deletes a per-user registry subtree through the Win32 API.
 */
#include "registry_sandbox.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace registry_sandbox {

// The status is dropped, so an absent key passes silently.
void RemoveVendorKey() { RegDeleteTreeW(HKEY_CURRENT_USER, L"SOFTWARE\\Feldmark"); }

}  // namespace registry_sandbox
