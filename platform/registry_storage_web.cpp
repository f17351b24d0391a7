// The registry store's file, kept in the page's local storage: the store itself is the portable
// one (read afresh by every call, replaced by a rename on every change), so the file is read
// from local storage once, written back after each rename onto it (the store writes no other way),
// and replaced when another tab changes the settings.
#include <cstdlib>

#include <emscripten.h>

#include "platform/registry_web.h"

namespace platform {
namespace {

constexpr const char* kStoreFile = "/kerfline/registry.txt";

EM_JS(void, MirrorStoreFile, (const char* path), {
  const file = UTF8ToString(path);
  const key = "kerfline.registry";
  FS.mkdirTree(file.substring(0, file.lastIndexOf("/")));
  try {
    const text = localStorage.getItem(key);
    if (text !== null) FS.writeFile(file, text);
  } catch (e) {
    // No local storage (a test under Node, or storage switched off): the settings last a page.
  }
  const save = () => {
    try {
      localStorage.setItem(key, FS.readFile(file, { encoding: "utf8" }));
    } catch (e) {
      // As above: nothing to keep it in.
    }
  };
  // Another tab changed the settings: this tab's file follows, so that its next change is made
  // on theirs instead of writing back what it read before.
  if (typeof window !== "undefined") {
    window.addEventListener("storage", (e) => {
      if (e.key !== null && e.key !== key) return;
      try {
        if (e.key !== null && e.newValue !== null) FS.writeFile(file, e.newValue);
        else if (FS.analyzePath(file).exists) FS.unlink(file);
      } catch (error) {
        // The file cannot follow: it stays as this tab last wrote it.
      }
    });
  }
  // The store replaces its file by a rename; it reads it afresh often, which needs no copy.
  const rename = FS.rename;
  FS.rename = (from, to) => {
    rename(from, to);
    if (to === file) save();
  };
});

}  // namespace

void KeepRegistryInPageStorage() {
  static bool done = false;
  if (done) return;
  done = true;
  ::setenv("KERFLINE_SETTINGS_FILE", kStoreFile, 1);
  MirrorStoreFile(kStoreFile);
}

}  // namespace platform
