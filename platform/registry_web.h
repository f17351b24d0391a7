// The registry layer in the browser: the text store of registry_portable.cpp, in a file of the
// module's in-memory file system that is kept in the page's local storage.
#pragma once

namespace platform {

// Points the store at its in-memory file, fills that from local storage ("kerfline.registry")
// and from then on copies it back whenever the store replaces it. Once, before any setting is read.
void KeepRegistryInPageStorage();

}  // namespace platform
