// On Windows the settings live in the current user's registry, which the tests share: each test
// starts from a store without our vendor key.
#pragma once

namespace registry_sandbox {

// Removes HKEY_CURRENT_USER\SOFTWARE\Feldmark with everything under it.
void RemoveVendorKey();

}  // namespace registry_sandbox
