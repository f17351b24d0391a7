// Writers of one text store: twenty processes changing their own values at once lose none of
// them and never leave a broken or half-written file; a read-only store is read and never
// replaced; a store keeps its mode.
#if !defined(_WIN32)

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/registry.h"
#include "store_file_fixture.h"

namespace {

namespace fs = std::filesystem;

// These tests drive the platform registry calls against a real text file in a scratch folder and
// then look at the file itself. SetText and GetText each open the key, do one operation and close
// it again, so successive calls share nothing but the file that the fixture has chosen. Forked
// children inherit that choice through the environment, which is how separate processes end up
// writing to the same store. The other tests spoil the file or its permissions first and check
// what a refused or accepted write leaves behind.
const OrvString kKey = ORV_T("SOFTWARE\\Feldmark\\ORV\\Kerfline");

using StoreWritersTest = StoreFileTest;

// Returns the first status that is not kRegistryOk, so a caller can tell a refused key from a
// refused value only by the code. The size is in bytes and counts the terminating null: "15" gives
// (2 + 1) * sizeof(OrvChar).
long SetText(const OrvString& name, const OrvString& text) {
  platform::RegistryKey key = nullptr;
  const long created = platform::CreateRegistryKey(kKey.c_str(), &key);
  if (created != platform::kRegistryOk) return created;
  const long set = platform::SetRegistryText(key, name.c_str(), text.c_str(),
                                             static_cast<uint32_t>((text.size() + 1) * sizeof(OrvChar)));
  platform::CloseRegistryKey(key);
  return set;
}

// An absent key and a failed query both come back as nullopt, which compares unequal to every
// text. The size goes in as the buffer's capacity in bytes, so values must fit 64 characters with
// their null.
std::optional<OrvString> GetText(const OrvString& name) {
  platform::RegistryKey key = nullptr;
  if (platform::OpenRegistryKey(kKey.c_str(), &key) != platform::kRegistryOk) return std::nullopt;
  OrvChar buffer[64] = {};
  uint32_t size = sizeof buffer;
  const long status = platform::QueryRegistryText(key, name.c_str(), buffer, &size);
  platform::CloseRegistryKey(key);
  if (status != platform::kRegistryOk) return std::nullopt;
  return OrvString(buffer);
}

OrvString Wide(const std::string& text) { return platform::FromUtf8(text); }

TEST_F(StoreWritersTest, TwentyWritersAtOnceLoseNothing) {
  constexpr int kWriters = 20;
  constexpr int kRounds = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int round = 1; round <= kRounds; ++round) {
        // One refused write in any round makes the exit code 1, as later successes cannot clear
        // the bit.
        failed |= SetText(Wide("writer" + std::to_string(w)), Wide(std::to_string(round))) != platform::kRegistryOk;
      }
      ::_exit(failed);
    }
    children.push_back(pid);
  }
  // The exit code means something only after a normal exit, so a child killed by a signal counts
  // as refused too.
  int refused = 0;
  for (const pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    refused += !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(refused, 0) << "writers were refused";
  std::string problem;
  EXPECT_TRUE(platform::CheckRegistryStoreText(ReadBytes(file_), &problem)) << problem << "\n" << ReadBytes(file_);
  for (int w = 0; w < kWriters; ++w) {
    // Each writer owns one name and writes 1 to 15 in order, so anything but "15" means another
    // process's write undid its last one.
    EXPECT_EQ(GetText(Wide("writer" + std::to_string(w))), Wide(std::to_string(kRounds))) << "writer " << w;
  }
  for (const auto& entry : fs::directory_iterator(folder_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name, "registry.txt") << "left behind";
  }
}

TEST_F(StoreWritersTest, AReadOnlyStoreIsReadAndNeverReplaced) {
  std::vector<std::string> warnings;
  platform::SetRegistryWarningHandler([&](const std::string& line) { warnings.push_back(line); });
  const std::string text = "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nmMainWidth=4.5\n";
  WriteBytes(file_, text);
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(GetText(ORV_T("mMainWidth")), ORV_T("4.5"));
  EXPECT_EQ(SetText(ORV_T("mMainWidth"), ORV_T("9")), platform::kRegistryAccessDenied);
  // The first write changes an existing value and this one adds a new name; both need the file
  // replaced, and both are refused.
  EXPECT_EQ(SetText(ORV_T("mMainItemNo"), ORV_T("2")), platform::kRegistryAccessDenied);
  EXPECT_EQ(ReadBytes(file_), text);
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // One read and two refused writes produce a single warning between them.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(file_.string() + " is read-only"), std::string::npos) << warnings[0];
  fs::permissions(file_, fs::perms::owner_all);  // for the folder's removal
}

TEST_F(StoreWritersTest, AWriteKeepsTheStoresMode) {
  WriteBytes(file_, "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\n");
  // Mode 0600 is narrower than the 0644 a new file gets under the common umask 022, so a
  // replacement that did not carry the mode over would show.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_EQ(SetText(ORV_T("mMainWidth"), ORV_T("2")), platform::kRegistryOk);
  EXPECT_EQ(fs::status(file_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(GetText(ORV_T("mMainWidth")), ORV_T("2"));
}

// A broken store that cannot be copied aside (its .bad name is taken by a folder) is not
// replaced: the user's hand-edited file is never lost.
TEST_F(StoreWritersTest, ABrokenStoreIsNotReplacedUnlessItsCopyIsKept) {
  const std::string broken = "[SOFTWARE\\Feldmark\\ORV\\Kerfline]\nnot a value line\n";
  WriteBytes(file_, broken);
  // The folder holds another folder, so neither a rename onto it nor a plain remove can free the
  // name.
  fs::create_directories(file_.string() + ".bad/occupied");
  EXPECT_NE(SetText(ORV_T("mMainWidth"), ORV_T("2")), platform::kRegistryOk);
  EXPECT_EQ(ReadBytes(file_), broken);
}

}  // namespace

#endif
