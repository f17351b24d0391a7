// Includes run one way: command -> shapes -> annotate -> relief and geometry -> host, settings and
// dialog beside them over platform and text; the simulated host knows nothing of the plug-in,
// and the batch engine sits beside the command over shapes and the simulated host. Read from
// the sources themselves, so that an include up the layers fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

const std::map<std::string, std::set<std::string>> kMayInclude = {
    {"host", {"host"}},
    {"text", {"text", "host"}},
    {"platform", {"platform", "text", "host"}},
    {"settings", {"settings", "platform", "text", "host"}},
    {"dialog", {"dialog", "settings", "platform", "text", "host"}},
    {"geometry", {"geometry", "host"}},
    {"relief", {"relief", "host"}},
    {"annotate", {"annotate", "relief", "geometry", "text", "host"}},
    {"shapes", {"shapes", "annotate", "relief", "geometry", "text", "host"}},
    {"command", {"command", "dialog", "settings", "shapes", "annotate", "relief", "geometry", "platform", "text", "host"}},
    {"sim", {"sim", "text", "host"}},
    {"batch", {"batch", "shapes", "annotate", "relief", "geometry", "sim", "text", "host"}},
};

TEST(IncludeLayers, NoIncludeRunsUpTheLayers) {
  namespace fs = std::filesystem;
  const std::regex include(R"re(^\s*#\s*include\s+"([a-z_0-9]+)/)re");
  size_t files = 0;
  for (const auto& [folder, allowed] : kMayInclude) {
    const fs::path root = fs::path(KERFLINE_SOURCE_DIR) / folder;
    ASSERT_TRUE(fs::is_directory(root)) << root;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      ++files;
      std::ifstream in(entry.path());
      std::string line;
      for (int number = 1; std::getline(in, line); ++number) {
        std::smatch m;
        if (std::regex_search(line, m, include) && !allowed.count(m[1].str())) {
          ADD_FAILURE() << entry.path().string() << ":" << number << " includes " << m[1].str() << "/";
        }
      }
    }
  }
  EXPECT_GT(files, 50u);
}

}  // namespace
