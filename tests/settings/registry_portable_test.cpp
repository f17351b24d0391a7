// The text-file store behind the registry layer away from Windows: round trips of awkward
// texts, whole-file replacement, broken files and where the file lives.
#if !defined(_WIN32)

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "settings/settings_store.h"
#include "store_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// Checks the text file that stands in for the registry, both through the settings layer and
// through the platform calls beneath it. Most tests write values, read them back and then look at
// the file's bytes or at its folder; others plant a hand-made file first and see how it is read.
// The fixture supplies the folder and the current store file, and UseFile switches to another one.
// SaveSetting takes a path below the vendor part, while ReadSettingValue needs the full path held
// in this constant.
const OrvString kKey = ORV_T("SOFTWARE\\Feldmark\\ORV\\Kerfline");

using RegistryStoreTest = StoreFileTest;

TEST_F(RegistryStoreTest, AwkwardNamesAndTextsRoundTrip) {
  struct Entry {
    OrvString name;
    OrvString text;
  };
  // Each awkward entry resembles something the file format uses itself: "=" splits name from text,
  // "[" opens a key line, "#" starts a comment, a backslash starts an escape and a line break ends
  // the value. A writer that fails to escape one of them would lose or change that entry, or break
  // the lines after it.
  const std::vector<Entry> entries = {
      {ORV_T("korean"), ORV_T("오버컷을 작성할 라인선택")},
      {ORV_T("equals"), ORV_T("a=b==c")},
      {ORV_T("backslash"), ORV_T("C:\\path\\ends\\")},
      {ORV_T("escape-lookalike"), ORV_T("\\n is not a newline")},
      {ORV_T("newlines"), ORV_T("one\ntwo\r\nthree\n")},
      {ORV_T("blanks"), ORV_T("  leading and trailing  ")},
      {ORV_T("section-lookalike"), ORV_T("[SOFTWARE\\Other]")},
      {ORV_T("comment-lookalike"), ORV_T("# not a comment")},
      {ORV_T("empty"), ORV_T("")},
      {ORV_T("astral"), ORV_T("\U0001D11E clef")},
      {ORV_T("name=with=equals"), ORV_T("1")},
      {ORV_T("[bracketed]"), ORV_T("2")},
      {ORV_T("#hash"), ORV_T("3")},
      {ORV_T("back\\slash"), ORV_T("4")},
      {ORV_T("line\nbreak"), ORV_T("5")},
      {ORV_T("  blank"), ORV_T("6")},
      {ORV_T(""), ORV_T("the unnamed value")},
  };
  // Everything is written before anything is read, so an entry that damages its neighbours is
  // caught as well.
  for (const Entry& e : entries) ASSERT_EQ(WriteSettingValue(kKey, e.name, e.text), 0) << platform::ToUtf8(e.name);
  for (const Entry& e : entries) {
    OrvString text;
    EXPECT_EQ(ReadSettingValue(kKey, e.name, &text), 0) << platform::ToUtf8(e.name);
    EXPECT_EQ(text, e.text) << platform::ToUtf8(e.name);
  }
  // Readable by a person: Korean is stored as UTF-8, one line per value.
  const std::string bytes = ReadBytes(file_);
  // The key line holds the path with single backslashes; they are not doubled as an escape would
  // be.
  EXPECT_NE(bytes.find("[SOFTWARE\\Feldmark\\ORV\\Kerfline]\n"), std::string::npos);
  EXPECT_NE(bytes.find("korean=오버컷을 작성할 라인선택\n"), std::string::npos);
}

TEST_F(RegistryStoreTest, KeysKeepTheirOwnValues) {
  ASSERT_TRUE(SaveSetting(ORV_T("Kerfline"), ORV_T("mMainWidth"), ORV_T("2.0")));
  ASSERT_TRUE(SaveSetting(ORV_T("Kerfline\\Sub"), ORV_T("mMainWidth"), ORV_T("9.0")));
  ASSERT_TRUE(SaveSetting(ORV_T("KERFLINE"), ORV_T("MMAINWIDTH"), ORV_T("2.5")));  // the same value
  OrvString text;
  // The third save reached the first one's value despite its capitals, so 2.0 has become 2.5. The
  // subkey's value of the same name is untouched.
  ASSERT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("2.5"));
  ASSERT_EQ(ReadSettingValue(kKey + ORV_T("\\Sub"), ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("9.0"));
  // Keys above a created key exist, though they hold no values.
  platform::RegistryKey key = nullptr;
  ASSERT_EQ(platform::OpenRegistryKey(ORV_T("SOFTWARE\\Feldmark"), &key), platform::kRegistryOk);
  platform::CloseRegistryKey(key);
  // "SOFTWARE\Feld" is only the beginning of a stored path, not a whole part of it. Matching by
  // plain text prefix would wrongly find it.
  EXPECT_EQ(platform::OpenRegistryKey(ORV_T("SOFTWARE\\Feld"), &key), platform::kRegistryNotFound);
}

// The query copies nothing when the data does not fit, and tells the size needed.
TEST_F(RegistryStoreTest, QueryNeverWritesPastTheBuffer) {
  // Ten characters and the terminating zero make 11 units of two bytes each, hence 22.
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("long"), ORV_T("abcdefghij")));  // 22 bytes
  platform::RegistryKey key = nullptr;
  ASSERT_EQ(platform::OpenRegistryKey(kKey.c_str(), &key), platform::kRegistryOk);
  unsigned char memory[32];
  // The filler makes any stray write visible.
  std::memset(memory, 0xAB, sizeof memory);
  // One byte short of the 22 needed, the tightest case that must be refused.
  uint32_t size = 21;
  EXPECT_EQ(platform::QueryRegistryText(key, ORV_T("long"), memory, &size), platform::kRegistryMoreData);
  EXPECT_EQ(size, 22u);
  for (unsigned char b : memory) EXPECT_EQ(b, 0xAB);
  size = 0;
  // Without a buffer the call is a question about the size, so it succeeds instead of reporting
  // that more data is waiting.
  EXPECT_EQ(platform::QueryRegistryText(key, ORV_T("long"), nullptr, &size), platform::kRegistryOk);
  EXPECT_EQ(size, 22u);
  size = sizeof memory;
  EXPECT_EQ(platform::QueryRegistryText(key, ORV_T("long"), memory, &size), platform::kRegistryOk);
  EXPECT_EQ(size, 22u);
  // This is the first byte behind the 22 copied, and it still holds the filler.
  EXPECT_EQ(memory[22], 0xAB);
  // A key opened for reading refuses changes.
  const OrvChar text[] = ORV_T("x");
  EXPECT_EQ(platform::SetRegistryText(key, ORV_T("long"), text, sizeof text), platform::kRegistryAccessDenied);
  platform::CloseRegistryKey(key);
}

// Data set without its terminating zero, or with an odd byte, still reads as a proper text.
TEST_F(RegistryStoreTest, SetTakesTheTextUpToZeroOrEndOfData) {
  platform::RegistryKey key = nullptr;
  ASSERT_EQ(platform::CreateRegistryKey(kKey.c_str(), &key), platform::kRegistryOk);
  const OrvChar text[] = ORV_T("abc\0def");
  // Three characters are passed and the zero behind them is left out; reading must still stop
  // after "abc".
  EXPECT_EQ(platform::SetRegistryText(key, ORV_T("unterminated"), text, 3 * sizeof(OrvChar)), platform::kRegistryOk);
  // Five bytes are two whole characters and half of a third. The odd byte is dropped, which leaves
  // "ab".
  EXPECT_EQ(platform::SetRegistryText(key, ORV_T("odd"), text, 2 * sizeof(OrvChar) + 1), platform::kRegistryOk);
  // The whole array is passed, including "def", but the text ends at the zero after "abc".
  EXPECT_EQ(platform::SetRegistryText(key, ORV_T("inner zero"), text, sizeof text), platform::kRegistryOk);
  platform::CloseRegistryKey(key);
  const std::pair<const OrvChar*, const OrvChar*> expected[] = {
      {ORV_T("unterminated"), ORV_T("abc")}, {ORV_T("odd"), ORV_T("ab")}, {ORV_T("inner zero"), ORV_T("abc")}};
  for (const auto& [name, want] : expected) {
    OrvString read;
    EXPECT_EQ(ReadSettingValue(kKey, name, &read), 0);
    EXPECT_EQ(read, want);
  }
}

TEST_F(RegistryStoreTest, EveryWriteReplacesTheWholeFile) {
  const fs::path temporary = file_.string() + ".tmp";
  // Plays the leftover of an interrupted write. The next save must overwrite it and leave no
  // temporary file behind.
  WriteBytes(temporary, "stale half-written store [");
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), ORV_T("2.0")));
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainItemNo"), ORV_T("3")));
  EXPECT_FALSE(fs::exists(temporary));
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder_)) files.push_back(entry.path());
  // The store is the only file left in the folder, so two ordinary saves make no backup either.
  EXPECT_EQ(files, std::vector<fs::path>{file_});
  OrvString text;
  // The second save rewrote the file for another value, so the first must have been carried over.
  ASSERT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("2.0"));
}

TEST_F(RegistryStoreTest, WriteCreatesTheMissingFolders) {
  UseFile(folder_ / "a" / "b" / "registry.txt");
  ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), ORV_T("2.0")));
  EXPECT_TRUE(fs::is_regular_file(file_));
}

// Hand-edited files: a byte-order mark, CRLF line ends, comments, blank lines, any letter case.
TEST_F(RegistryStoreTest, HandEditedFileReads) {
  // The key line is in lower case, has a doubled backslash in the middle and one more at the end,
  // and still has to match the usual path.
  WriteBytes(file_,
             "\xEF\xBB\xBF# my settings\r\n\r\n[software\\feldmark\\\\orv\\kerfline\\]\r\n"
             "   \r\nmMainWidth=4.5\r\n# a comment\r\nMMAINITEMNO=6\r\n");
  LoadSettings();
  EXPECT_EQ(commandState().paramWidth, 4.5);
  EXPECT_EQ(commandState().patternNo, 6);
  EXPECT_EQ(commandState().paramProtrude, 1.0);  // missing, so written back
  OrvString text;
  ASSERT_EQ(ReadSettingValue(kKey, ORV_T("mMainProtrude"), &text), 0);
  EXPECT_EQ(text, ORV_T("1.0"));
  // Storing the missing value rewrote the file, and the hand-written width came through that
  // unchanged.
  ASSERT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), 0);
  EXPECT_EQ(text, ORV_T("4.5"));
}

// A broken file reads as empty, stays as it is while only read, is reported once, and the
// next write replaces it, keeping the old one beside it.
TEST_F(RegistryStoreTest, BrokenFileReadsAsMissingUntilTheNextWrite) {
  std::vector<std::string> warnings;
  platform::SetRegistryWarningHandler([&](const std::string& line) { warnings.push_back(line); });
  // Several of these contain a perfectly readable width line, yet one bad line makes the whole
  // file count as empty.
  const char* const broken[] = {
      "just some words\n",
      "mMainWidth=2.0\n[SOFTWARE\\Feldmark\\ORV\\Kerfline]\n",  // value before any key
      "[SOFTWARE\\Feldmark\\ORV\\Kerfline\nmMainWidth=2.0\n",   // unclosed key line
      "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth\n",      // no '='
      "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth=2\\q\n",  // unknown escape
      "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth=2\\\n",   // escape cut off
      "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth=\xFF\xFE\n",  // not UTF-8
  };
  for (size_t i = 0; i < std::size(broken); ++i) {
    SCOPED_TRACE(broken[i]);
    // A file of its own for each case lets the single expected warning be counted afresh.
    UseFile(folder_ / ("broken-" + std::to_string(i) + ".txt"));
    WriteBytes(file_, broken[i]);
    warnings.clear();
    OrvString text;
    EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), -1);
    // The second read must fail like the first without adding a warning, which the count below
    // confirms.
    EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), -1);
    EXPECT_EQ(ReadBytes(file_), broken[i]);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file_.string()), std::string::npos);

    ASSERT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainItemNo"), ORV_T("5")));
    EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainItemNo"), &text), 0);
    EXPECT_EQ(text, ORV_T("5"));
    EXPECT_EQ(ReadSettingValue(kKey, ORV_T("mMainWidth"), &text), -1);  // the new store starts empty
    // The broken bytes are moved aside unchanged, so hand-made edits can still be recovered.
    EXPECT_EQ(ReadBytes(file_.string() + ".bad"), broken[i]);
    EXPECT_EQ(warnings.size(), 1u);
  }
}

TEST_F(RegistryStoreTest, LoadFromBrokenFileYieldsAndStoresTheDefaults) {
  // The width line is valid by itself. Getting 3.0 below instead of 2.0 shows that nothing is
  // salvaged from a broken file.
  WriteBytes(file_, "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth=2.0\nbroken line\n");
  // Differs from both the file and the default, so a load that left the old state alone would be
  // noticed.
  commandState().paramWidth = 7.0;
  EXPECT_TRUE(LoadSettings());
  EXPECT_EQ(commandState().paramWidth, 3.0);
  OrvString text;
  ASSERT_EQ(ReadSettingValue(kKey, ORV_T("mMainItemNo"), &text), 0);
  EXPECT_EQ(text, ORV_T("1"));
}

// Without KERFLINE_SETTINGS_FILE the store is the user's own, under the configuration folder.
TEST_F(RegistryStoreTest, DefaultFileFollowsTheConfigurationFolder) {
  struct SavedVariable {
    const char* name;
    std::optional<std::string> value;
  };
  // The test changes variables of the whole process, so their values are kept for the end. The
  // optional tells an unset variable from an empty one, which have to be restored differently.
  std::vector<SavedVariable> saved;
  for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
    const char* value = std::getenv(name);
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
  }
  struct Case {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  };
  // "XDG" is a marker that the loop replaces by an absolute folder. A relative path is not
  // accepted as the configuration folder, so that case falls back to the one under HOME.
  const Case cases[] = {
      {"", folder_ / "home" / ".config" / "kerfline" / "registry.txt"},
      {nullptr, folder_ / "home" / ".config" / "kerfline" / "registry.txt"},
      {"relative/config", folder_ / "home" / ".config" / "kerfline" / "registry.txt"},
      {"XDG", folder_ / "xdg" / "kerfline" / "registry.txt"},
  };
  ::setenv("HOME", (folder_ / "home").c_str(), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    // Several cases expect the same file, so one left by an earlier round would make a later round
    // pass without writing.
    fs::remove_all(folder_ / "home");
    fs::remove_all(folder_ / "xdg");
    ::setenv("KERFLINE_SETTINGS_FILE", "", 1);
    if (!c.xdg) {
      ::unsetenv("XDG_CONFIG_HOME");
    } else if (std::string(c.xdg) == "XDG") {
      ::setenv("XDG_CONFIG_HOME", (folder_ / "xdg").c_str(), 1);
    } else {
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    }
    // EXPECT is used in this loop because a failing ASSERT would leave the test before the
    // variables are restored.
    EXPECT_TRUE(SaveSetting(settingsSubkey, ORV_T("mMainWidth"), ORV_T("2.0")));
    EXPECT_TRUE(fs::is_regular_file(c.expected));
  }
  for (const SavedVariable& v : saved) {
    if (v.value) {
      ::setenv(v.name, v.value->c_str(), 1);
    } else {
      ::unsetenv(v.name);
    }
  }
}

}  // namespace

#endif
