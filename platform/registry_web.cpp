// The registry layer in the browser: the current user's keys in the page's local storage,
// under "kerfline.registry", one line per key ("K path") and per value ("V name text") with
// every field percent-encoded as UTF-8. Read afresh by every call and replaced by every change,
// so two pages of the same site see each other's settings.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include <emscripten.h>

#include "platform/registry.h"

namespace platform {

// Answers each registry call by parsing the whole local storage item into a Store, a list of
// sections with their values, and working on that copy. Reads search the copy and drop it; a
// change edits it and writes the complete text back, so no settings stay in memory between calls.
// A key handle holds just a path and a write permission. CreateRegistryKey gives the writable
// handle that SetRegistryText needs, and CloseRegistryKey frees it.
struct RegistryKeyData {
  OrvString path;  // key names joined by single '\'
  bool writable;
};

namespace {

// The buffer comes from _malloc and belongs to the caller; LoadStore releases it with std::free.
// Storage that is absent, empty or refuses access gives an empty string, so the settings then read
// as missing.
EM_JS(char*, ReadStorage, (), {
  let text = "";
  try {
    text = (typeof localStorage !== "undefined" && localStorage.getItem("kerfline.registry")) || "";
  } catch (e) {
    text = "";
  }
  const size = lengthBytesUTF8(text) + 1;
  const buffer = _malloc(size);
  stringToUTF8(text, buffer, size);
  return buffer;
});

// setItem throws when the quota is full or storage is switched off; the 0 returned then becomes
// kRegistryWriteFault in SaveStore.
EM_JS(int, WriteStorage, (const char* text), {
  try {
    localStorage.setItem("kerfline.registry", UTF8ToString(text));
    return 1;
  } catch (e) {
    return 0;
  }
});

struct Value {
  OrvString name;
  OrvString text;
};
struct Section {
  OrvString path;
  std::vector<Value> values;
};
using Store = std::vector<Section>;

std::function<void(const std::string&)>& WarningHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// Used for comparing only, so a stored name keeps the spelling it was first written with. Letters
// outside A-Z stay as they are: 'É' and 'é' are different names.
OrvString Folded(const OrvString& text) {
  OrvString out = text;
  for (OrvChar& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<OrvChar>(c - 'A' + 'a');
  return out;
}
bool SameName(const OrvString& a, const OrvString& b) { return Folded(a) == Folded(b); }

bool CanonicalKeyPath(const OrvChar* path, OrvString* out) {
  out->clear();
  OrvString name;
  auto flush = [&] {
    if (name.empty()) return;
    if (!out->empty()) out->push_back('\\');
    *out += name;
    name.clear();
  };
  for (const OrvChar* c = path; *c; ++c) {
    if (*c == '\\') {
      flush();
    } else if (static_cast<uint32_t>(*c) < 0x20) {
      return false;
    } else {
      name.push_back(*c);
    }
  }
  flush();
  return true;
}

bool KeyExists(const Store& store, const OrvString& path) {
  if (path.empty()) return true;
  const OrvString folded = Folded(path);
  for (const Section& section : store) {
    const OrvString other = Folded(section.path);
    if (other == folded) return true;
    // The separator check keeps a sibling from counting as a child: for A, the section A\B matches
    // because the character at index 1 is a backslash, while AB\C does not. The size test comes
    // first so that the index is in range.
    if (other.size() > folded.size() && other.compare(0, folded.size(), folded) == 0 && other[folded.size()] == '\\')
      return true;
  }
  return false;
}

Section* FindSection(Store& store, const OrvString& path) {
  for (Section& section : store)
    if (SameName(section.path, path)) return &section;
  return nullptr;
}

Section& SectionFor(Store& store, const OrvString& path) {
  if (Section* section = FindSection(store, path)) return *section;
  store.push_back(Section{path, {}});
  return store.back();
}

// Escaping keeps spaces and line feeds out of the fields, which LoadStore relies on to split lines
// and words: "1/2 in" becomes 1%2F2%20in.
std::string Encoded(const OrvString& text) {
  std::string out;
  for (unsigned char c : ToUtf8(text)) {
    if (std::isalnum(c) || c == '.' || c == '_' || c == '-') {
      out += static_cast<char>(c);
    } else {
      char escape[4];
      std::snprintf(escape, sizeof escape, "%%%02X", c);
      out += escape;
    }
  }
  return out;
}

bool Decoded(const std::string& field, OrvString* out) {
  std::string bytes;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '%') {
      bytes += field[i];
      continue;
    }
    if (i + 2 >= field.size() || !std::isxdigit(static_cast<unsigned char>(field[i + 1])) ||
        !std::isxdigit(static_cast<unsigned char>(field[i + 2])))
      return false;
    bytes += static_cast<char>(std::strtol(field.substr(i + 1, 2).c_str(), nullptr, 16));
    i += 2;
  }
  *out = FromUtf8(bytes);
  // Bytes that are not valid UTF-8 do not survive the round trip and make the field fail.
  return ToUtf8(*out) == bytes;
}

// The store as the page holds it; a broken one reads as empty, with one warning.
Store LoadStore() {
  char* raw = ReadStorage();
  const std::string text = raw ? raw : "";
  std::free(raw);
  Store store;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream words(line);
    std::string tag, first, second;
    words >> tag >> first;
    std::getline(words >> std::ws, second);
    OrvString a, b;
    // For a K line, a is the decoded path and b its canonical form; for a V line they are name and
    // text. A V line needs a section before it, since its value goes to the last one.
    const bool ok = (tag == "K" && Decoded(first, &a) && CanonicalKeyPath(a.c_str(), &b)) ||
                    (tag == "V" && !store.empty() && Decoded(first, &a) && Decoded(second, &b));
    if (!ok) {
      static bool warned = false;
      if (!warned && WarningHandler())
        WarningHandler()("kerfline: the settings in this browser's storage cannot be read (line " +
                         std::to_string(number) + "); they read as missing until a change replaces them");
      // Set even when no handler is installed, so a handler installed after the first failed read
      // hears nothing.
      warned = true;
      return {};
    }
    if (tag == "K") {
      store.push_back(Section{b, {}});
    } else {
      store.back().values.push_back(Value{a, b});
    }
  }
  return store;
}

RegistryStatus SaveStore(const Store& store) {
  std::string text;
  for (const Section& section : store) {
    text += "K " + Encoded(section.path) + "\n";
    for (const Value& value : section.values) text += "V " + Encoded(value.name) + " " + Encoded(value.text) + "\n";
  }
  return WriteStorage(text.c_str()) ? kRegistryOk : kRegistryWriteFault;
}

}  // namespace

RegistryStatus OpenRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  *key = nullptr;
  OrvString canonical;
  if (!path || !CanonicalKeyPath(path, &canonical)) return kRegistryInvalidParameter;
  if (!KeyExists(LoadStore(), canonical)) return kRegistryNotFound;
  *key = new RegistryKeyData{canonical, false};
  return kRegistryOk;
}

RegistryStatus CreateRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  *key = nullptr;
  OrvString canonical;
  if (!path || !CanonicalKeyPath(path, &canonical)) return kRegistryInvalidParameter;
  Store store = LoadStore();
  // An existing key is not written again. A key that exists only as a parent of others gets no
  // section here; SetRegistryText adds one with its first value.
  if (!KeyExists(store, canonical)) {
    SectionFor(store, canonical);
    const RegistryStatus status = SaveStore(store);
    if (status != kRegistryOk) return status;
  }
  *key = new RegistryKeyData{canonical, true};
  return kRegistryOk;
}

RegistryStatus QueryRegistryText(RegistryKey key, const OrvChar* name, void* data, uint32_t* size) {
  if (!key) return kRegistryInvalidHandle;
  if (!size) return kRegistryInvalidParameter;
  Store store = LoadStore();
  const Section* section = FindSection(store, key->path);
  if (!section) return kRegistryNotFound;
  const OrvString wanted = name ? OrvString(name) : OrvString();
  for (const Value& value : section->values) {
    if (!SameName(value.name, wanted)) continue;
    // Counted in bytes with the terminating zero: "1.0" needs 4 * sizeof(OrvChar). The caller's
    // capacity is taken before *size is overwritten, and a buffer that is too small still learns
    // the needed size.
    const size_t needed = (value.text.size() + 1) * sizeof(OrvChar);
    const uint32_t capacity = *size;
    *size = static_cast<uint32_t>(needed);
    if (!data) return kRegistryOk;
    if (needed > capacity) return kRegistryMoreData;
    std::memcpy(data, value.text.c_str(), needed);
    return kRegistryOk;
  }
  return kRegistryNotFound;
}

RegistryStatus SetRegistryText(RegistryKey key, const OrvChar* name, const void* data, uint32_t size) {
  if (!key) return kRegistryInvalidHandle;
  if (!key->writable) return kRegistryAccessDenied;
  if (!data && size > 0) return kRegistryInvalidParameter;
  // Null data with size 0 skips the loop and stores an empty text. memcpy is used because data
  // need not be aligned for OrvChar.
  OrvString text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (uint32_t at = 0; at + sizeof(OrvChar) <= size; at += sizeof(OrvChar)) {
    OrvChar c;
    std::memcpy(&c, bytes + at, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  Store store = LoadStore();
  Section& section = SectionFor(store, key->path);
  const OrvString wanted = name ? OrvString(name) : OrvString();
  bool found = false;
  // No break after a match: LoadStore keeps repeated names as separate values, and all of them
  // take the new text.
  for (Value& value : section.values) {
    if (SameName(value.name, wanted)) {
      value.text = text;
      found = true;
    }
  }
  if (!found) section.values.push_back(Value{wanted, text});
  return SaveStore(store);
}

RegistryStatus CloseRegistryKey(RegistryKey key) {
  if (!key) return kRegistryInvalidHandle;
  delete key;
  return kRegistryOk;
}

void SetRegistryWarningHandler(std::function<void(const std::string&)> handler) {
  WarningHandler() = std::move(handler);
}

}  // namespace platform
