// Includes run one way: command -> shapes -> annotate -> relief and geometry -> host, settings and
// dialog beside them over platform and text; the simulated host knows nothing of the plug-in,
// and the batch engine sits beside the command over shapes and the simulated host. Read from
// the sources themselves, so that an include up the layers fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// The folder of a quoted include with a path ("geometry" for #include "geometry/plane.h"), else "".
std::string IncludedFolder(const std::string& line) {
  const size_t hash = line.find_first_not_of(" \t");
  if (hash == std::string::npos || line.compare(hash, 8, "#include") != 0) return "";
  const size_t quote = line.find('"', hash);
  const size_t slash = quote == std::string::npos ? std::string::npos : line.find('/', quote);
  return slash == std::string::npos ? "" : line.substr(quote + 1, slash - quote - 1);
}

TEST(IncludeLayers, NoIncludeRunsUpTheLayers) {
  namespace fs = std::filesystem;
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
        const std::string included = IncludedFolder(line);
        if (!included.empty() && !allowed.count(included)) {
          ADD_FAILURE() << entry.path().string() << ":" << number << " includes " << included << "/";
        }
      }
    }
  }
  EXPECT_GT(files, 50u);
}

}  // namespace
