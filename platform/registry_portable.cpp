// The registry layer away from Windows: the current user's keys in one UTF-8 text file,
//   [SOFTWARE\Feldmark\ORV\Kerfline]
//   mMainProtrude=1.0
// read afresh by every call and replaced as a whole by every change. The format, the file's
// place and the handling of a broken file are described in platform/README.md.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace fs = std::filesystem;

namespace platform {

struct RegistryKeyData {
  fs::path file;  // the store file when the key was opened
  OrvString path;  // key names joined by single '\'
  bool writable;
};

namespace {

struct Value {
  OrvString name;
  OrvString text;
};

struct Section {
  OrvString path;
  std::vector<Value> values;
};

using Store = std::vector<Section>;

enum class StoreState { kRead, kMissing, kUnreadable };

// The store holds a handful of short values; a file far larger is not read into memory.
constexpr std::uintmax_t kMaxStoreBytes = 1u << 20;

const char* const kHeader =
    "# Kerfline per-user settings: one [key] line, then its name=value lines.\n"
    "# \\\\ \\n \\r stand for a backslash, line feed and carriage return; in names also \\= for '=',\n"
    "# and \\[ or \\# for a leading '[' or '#'.\n";

// Store files already reported as unreadable, and as read-only, in this process.
std::set<std::string>& WarnedFiles() {
  static std::set<std::string> files;
  return files;
}
std::set<std::string>& WarnedReadOnly() {
  static std::set<std::string> files;
  return files;
}

fs::path StoreFile() {
  const char* chosen = std::getenv("KERFLINE_SETTINGS_FILE");
  if (chosen && *chosen) return fs::path(chosen);
  // A relative XDG_CONFIG_HOME is invalid by the XDG rules and is ignored.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config && fs::path(config).is_absolute()) return fs::path(config) / "kerfline" / "registry.txt";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "kerfline" / "registry.txt";
  return {};
}

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path out = file;
  out += suffix;
  return out;
}

// Names compare as the Windows registry compares them, ignoring letter case (ASCII letters).
OrvString Folded(const OrvString& text) {
  OrvString out = text;
  for (OrvChar& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<OrvChar>(c - 'A' + 'a');
  return out;
}

bool SameName(const OrvString& a, const OrvString& b) { return Folded(a) == Folded(b); }

// Key names joined by single '\'; empty names (doubled or trailing separators) are dropped.
// Control characters cannot be part of a key name.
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

// The key exists when it has a section or lies above one (creating a key creates its parents).
bool KeyExists(const Store& store, const OrvString& path) {
  if (path.empty()) return true;
  const OrvString folded = Folded(path);
  for (const Section& section : store) {
    const OrvString other = Folded(section.path);
    if (other == folded) return true;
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

void SetValue(Section& section, const OrvString& name, const OrvString& text) {
  for (Value& value : section.values) {
    if (SameName(value.name, name)) {
      value.text = text;
      return;
    }
  }
  section.values.push_back(Value{name, text});
}

OrvString Escaped(const OrvString& text, bool isName) {
  OrvString out;
  for (size_t i = 0; i < text.size(); ++i) {
    const OrvChar c = text[i];
    if (c == '\\') {
      out += ORV_T("\\\\");
    } else if (c == '\n') {
      out += ORV_T("\\n");
    } else if (c == '\r') {
      out += ORV_T("\\r");
    } else if (isName && (c == '=' || (i == 0 && (c == '[' || c == '#')))) {
      out.push_back('\\');
      out.push_back(c);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

// Splits "name=value" at the first '=' that is not escaped and undoes the escapes.
bool ParseValueLine(const OrvString& line, Value* value) {
  OrvString* target = &value->name;
  bool sawEquals = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const OrvChar c = line[i];
    if (c == '=' && !sawEquals) {
      sawEquals = true;
      target = &value->text;
    } else if (c != '\\') {
      target->push_back(c);
    } else {
      if (++i == line.size()) return false;
      switch (line[i]) {
        case '\\': target->push_back('\\'); break;
        case 'n': target->push_back('\n'); break;
        case 'r': target->push_back('\r'); break;
        case '=': target->push_back('='); break;
        case '[': target->push_back('['); break;
        case '#': target->push_back('#'); break;
        default: return false;
      }
    }
  }
  return sawEquals;
}

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t") == std::string::npos; }

// The store in the file's text, or the reason it cannot be read.
bool ParseStore(std::string text, Store* store, std::string* problem) {
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
  std::istringstream lines(text);
  std::string line;
  Section* current = nullptr;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto fail = [&](const char* why) {
      *problem = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (line.find('\0') != std::string::npos) return fail("zero byte");
    const OrvString wide = FromUtf8(line);
    if (ToUtf8(wide) != line) return fail("not UTF-8");
    if (IsBlank(line) || line[0] == '#') continue;
    if (line[0] == '[') {
      OrvString path;
      if (line.back() != ']' || line.size() < 2) return fail("key line without ']'");
      if (!CanonicalKeyPath(wide.substr(1, wide.size() - 2).c_str(), &path)) return fail("bad key name");
      current = &SectionFor(*store, path);
      continue;
    }
    if (!current) return fail("value before the first [key] line");
    Value value;
    if (!ParseValueLine(wide, &value)) return fail("not name=value");
    SetValue(*current, value.name, value.text);
  }
  return true;
}

void Warn(const fs::path& file, const std::string& problem) {
  if (!WarnedFiles().insert(file.string()).second) return;
  WarnAboutSettings("kerfline: settings file " + file.string() + " cannot be read (" + problem +
                    "); its settings read as missing until a change replaces the file, which keeps the old one as " +
                    WithSuffix(file, ".bad").string());
}

void WarnReadOnly(const fs::path& file) {
  if (!WarnedReadOnly().insert(file.string()).second) return;
  WarnAboutSettings("kerfline: settings file " + file.string() +
                    " is read-only: the settings are read from it, but changes to them are not saved");
}

// An existing store the user may not write is theirs to keep: it is read, never replaced.
// Read-only is a mode without any write bit (which even a superuser is held to here), or a file
// the process may not write.
bool ReadOnlyStore(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (error || !fs::is_regular_file(status)) return false;
  const fs::perms writeBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((status.permissions() & writeBits) == fs::perms::none) return true;
  return ::access(file.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

// Holds the store's folder locked for one read-modify-write, so that two writers (processes or
// threads) do not lose each other's change. The folder rather than a lock file beside the store:
// the store is replaced by renames, and a lock file would stay behind in the folder.
class StoreLock {
 public:
  explicit StoreLock(const fs::path& file) {
    if (file.empty()) return;
    std::error_code error;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~StoreLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

// A temporary name of this writer's own beside the store: process id and a counter, so that
// writers in other processes and threads never share one.
fs::path OwnTemporary(const fs::path& file) {
  static std::atomic<unsigned long> counter{0};
  return WithSuffix(file, (".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter)).c_str());
}

StoreState LoadStore(const fs::path& file, Store* store) {
  store->clear();
  if (file.empty()) return StoreState::kMissing;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) return StoreState::kMissing;
  std::string problem = "not a readable file";
  const std::uintmax_t size = !error && fs::is_regular_file(status) ? fs::file_size(file, error) : 0;
  if (!error && size > kMaxStoreBytes) {
    problem = "larger than " + std::to_string(kMaxStoreBytes >> 10) + " KiB";
  } else if (!error && fs::is_regular_file(status)) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    if (in.is_open()) text << in.rdbuf();
    if (in.is_open() && !in.bad() && ParseStore(text.str(), store, &problem)) return StoreState::kRead;
  }
  store->clear();
  Warn(file, problem);
  return StoreState::kUnreadable;
}

// Writes a temporary file of this writer's own beside the store and renames it over the store,
// so that the store is always either the old or the new one whole; the store keeps its mode. A
// broken store is copied to FILE.bad first, and is not replaced when that copy fails. A
// read-only store is not written at all.
RegistryStatus SaveStore(const fs::path& file, const Store& store, bool keepBroken) {
  if (file.empty()) return kRegistryWriteFault;
  if (ReadOnlyStore(file)) {
    WarnReadOnly(file);
    return kRegistryAccessDenied;
  }
  std::string text = kHeader;
  for (const Section& section : store) {
    text += "\n[" + ToUtf8(section.path) + "]\n";
    for (const Value& value : section.values)
      text += ToUtf8(Escaped(value.name, true)) + "=" + ToUtf8(Escaped(value.text, false)) + "\n";
  }
  std::error_code error;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
  if (error) return kRegistryWriteFault;
  // FILE.tmp is what writers before the per-writer temporaries left after a crash.
  fs::remove(WithSuffix(file, ".tmp"), error);
  error.clear();
  const fs::path temporary = OwnTemporary(file);
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      fs::remove(temporary, error);
      return kRegistryWriteFault;
    }
  }
  const fs::file_status old = fs::status(file, error);
  if (!error && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), error);
  if (keepBroken && fs::exists(file, error)) {
    fs::copy_file(file, WithSuffix(file, ".bad"), fs::copy_options::overwrite_existing, error);
    if (error) {
      fs::remove(temporary, error);
      return kRegistryWriteFault;
    }
  }
  fs::rename(temporary, file, error);
  if (error) {
    fs::remove(temporary, error);
    return kRegistryWriteFault;
  }
  return kRegistryOk;
}

}  // namespace

RegistryStatus OpenRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  *key = nullptr;
  OrvString canonical;
  if (!path || !CanonicalKeyPath(path, &canonical)) return kRegistryInvalidParameter;
  const fs::path file = StoreFile();
  Store store;
  LoadStore(file, &store);
  if (file.empty() || !KeyExists(store, canonical)) return kRegistryNotFound;
  *key = new RegistryKeyData{file, canonical, false};
  return kRegistryOk;
}

RegistryStatus CreateRegistryKey(const OrvChar* path, RegistryKey* key) {
  if (!key) return kRegistryInvalidParameter;
  *key = nullptr;
  OrvString canonical;
  if (!path || !CanonicalKeyPath(path, &canonical)) return kRegistryInvalidParameter;
  const fs::path file = StoreFile();
  Store store;
  StoreLock lock(file);
  const StoreState state = LoadStore(file, &store);
  if (!KeyExists(store, canonical)) {
    SectionFor(store, canonical);
    const RegistryStatus status = SaveStore(file, store, state == StoreState::kUnreadable);
    if (status != kRegistryOk) return status;
  }
  *key = new RegistryKeyData{file, canonical, true};
  return kRegistryOk;
}

RegistryStatus QueryRegistryText(RegistryKey key, const OrvChar* name, void* data, uint32_t* size) {
  if (!key) return kRegistryInvalidHandle;
  if (!size) return kRegistryInvalidParameter;
  Store store;
  LoadStore(key->file, &store);
  const Section* section = FindSection(store, key->path);
  if (!section) return kRegistryNotFound;
  const OrvString wanted = name ? OrvString(name) : OrvString();
  for (const Value& value : section->values) {
    if (!SameName(value.name, wanted)) continue;
    const size_t needed = (value.text.size() + 1) * sizeof(OrvChar);
    if (needed > UINT32_MAX) return kRegistryMoreData;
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
  // The text is the data up to its terminating zero, or all of it when the zero is missing;
  // an odd last byte is no whole character and is dropped.
  OrvString text;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (uint32_t at = 0; at + sizeof(OrvChar) <= size; at += sizeof(OrvChar)) {
    OrvChar c;
    std::memcpy(&c, bytes + at, sizeof c);
    if (c == 0) break;
    text.push_back(c);
  }
  Store store;
  StoreLock lock(key->file);
  const StoreState state = LoadStore(key->file, &store);
  SetValue(SectionFor(store, key->path), name ? OrvString(name) : OrvString(), text);
  return SaveStore(key->file, store, state == StoreState::kUnreadable);
}

RegistryStatus CloseRegistryKey(RegistryKey key) {
  if (!key) return kRegistryInvalidHandle;
  delete key;
  return kRegistryOk;
}

bool CheckRegistryStoreText(const std::string& text, std::string* problem) {
  Store store;
  std::string why;
  const bool read = ParseStore(text, &store, &why);
  if (problem) *problem = why;
  return read;
}

}  // namespace platform
