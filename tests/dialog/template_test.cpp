// The module's resource script: the pattern dialog's template, control by control, and the
// seven illustration bitmaps; and the table the headless dialogs use, against the script.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/pattern_resources.h"

namespace {

const std::filesystem::path kDialogFolder = std::filesystem::path(KERFLINE_SOURCE_DIR) / "dialog";

std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string Trim(const std::string& text) {
  const size_t from = text.find_first_not_of(" \t\r");
  if (from == std::string::npos) return "";
  const size_t to = text.find_last_not_of(" \t\r");
  return text.substr(from, to - from + 1);
}

// Splits at the commas outside quoted texts; quoted texts keep their quotes.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      parts.emplace_back();
      continue;
    }
    parts.back() += c;
  }
  for (std::string& part : parts) part = Trim(part);
  return parts;
}

// The quoted text without its quotes, or "" when it is not quoted.
std::string Unquote(const std::string& text) {
  if (text.size() < 2 || text.front() != '"' || text.back() != '"') return "";
  return text.substr(1, text.size() - 2);
}

// The style words of a style expression such as "LVS_REPORT | WS_BORDER".
std::set<std::string> StyleWords(const std::string& expression) {
  std::set<std::string> words;
  std::stringstream in(expression);
  std::string word;
  while (std::getline(in, word, '|')) words.insert(Trim(word));
  return words;
}

struct Control {
  std::string kind;
  std::string text;
  int id = 0;
  int x = 0, y = 0, w = 0, h = 0;
  std::set<std::string> styles;
};

struct Script {
  std::map<std::string, int> symbols;
  int dialogId = 0;
  int dialogX = -1, dialogY = -1, dialogW = 0, dialogH = 0;
  std::set<std::string> dialogStyles;
  std::string caption;
  std::string font;
  int fontSize = 0;
  bool codePageFirst = false;  // the UTF-8 code page is declared before the first text
  std::vector<Control> controls;
  std::map<int, std::string> bitmaps;  // id -> file
};

class ScriptReader {
 public:
  ScriptReader() {
    // The ids come from the header the script includes.
    const std::regex define(R"(#define\s+(\w+)\s+\(?(-?\d+)\)?)");
    std::stringstream in(ReadText(kDialogFolder / "resource_ids.h"));
    std::string line;
    while (std::getline(in, line)) {
      std::smatch match;
      if (std::regex_search(line, match, define)) script_.symbols[match[1]] = std::stoi(match[2]);
    }
  }

  Script Read() {
    std::stringstream in(ReadText(kDialogFolder / "kerfline.rc"));
    std::string line;
    bool inDialog = false, seenText = false;
    while (std::getline(in, line)) {
      line = Trim(line);
      if (line.empty() || line.rfind("//", 0) == 0) continue;
      if (line == "#pragma code_page(65001)" && !seenText) script_.codePageFirst = true;
      if (line.find('"') != std::string::npos && line.rfind("#include", 0) != 0) seenText = true;
      const size_t blank = line.find_first_of(" \t");
      const std::string word = line.substr(0, blank);
      const std::string rest = blank == std::string::npos ? "" : Trim(line.substr(blank));
      if (inDialog) {
        if (word == "END") inDialog = false;
        else if (word != "BEGIN") ReadControl(word, SplitArguments(rest));
        continue;
      }
      std::stringstream words(line);
      std::string first, second;
      words >> first >> second;
      if (second == "DIALOGEX") {
        script_.dialogId = Id(first);
        std::string boxText;
        std::getline(words, boxText);
        const std::vector<std::string> box = SplitArguments(boxText);
        EXPECT_EQ(box.size(), 4u);
        if (box.size() == 4) {
          script_.dialogX = std::stoi(box[0]);
          script_.dialogY = std::stoi(box[1]);
          script_.dialogW = std::stoi(box[2]);
          script_.dialogH = std::stoi(box[3]);
        }
      } else if (second == "BITMAP") {
        std::string file;
        words >> file;
        script_.bitmaps[Id(first)] = Unquote(file);
      } else if (word == "STYLE") {
        script_.dialogStyles = StyleWords(rest);
      } else if (word == "CAPTION") {
        script_.caption = Unquote(rest);
      } else if (word == "FONT") {
        const std::vector<std::string> font = SplitArguments(rest);
        if (font.size() >= 2) {
          script_.fontSize = std::stoi(font[0]);
          script_.font = Unquote(font[1]);
        }
      } else if (word == "BEGIN") {
        inDialog = true;
      }
    }
    return script_;
  }

 private:
  int Id(const std::string& word) {
    const auto symbol = script_.symbols.find(word);
    if (symbol != script_.symbols.end()) return symbol->second;
    return std::stoi(word);
  }

  void ReadControl(const std::string& statement, const std::vector<std::string>& args) {
    Control control;
    size_t at = 0;
    if (statement == "CONTROL") {
      // text, id, class, style, x, y, w, h
      ASSERT_EQ(args.size(), 8u) << statement;
      control.text = Unquote(args[0]);
      control.id = Id(args[1]);
      control.styles = StyleWords(args[3]);
      const std::string windowClass = Unquote(args[2]);
      if (windowClass == "SysListView32") control.kind = "list";
      else if (windowClass == "Static" && control.styles.count("SS_BITMAP")) control.kind = "picture";
      else if (windowClass == "Button" && control.styles.count("BS_AUTOCHECKBOX")) control.kind = "auto check box";
      else control.kind = "CONTROL " + windowClass;
      at = 4;
    } else if (statement == "EDITTEXT") {
      // id, x, y, w, h [, style]; an edit has a border unless the style says NOT WS_BORDER
      ASSERT_GE(args.size(), 5u) << statement;
      control.kind = "edit";
      control.id = Id(args[0]);
      if (args.size() > 5) control.styles = StyleWords(args[5]);
      if (!control.styles.count("NOT WS_BORDER")) control.styles.insert("WS_BORDER");
      at = 1;
    } else {
      // text, id, x, y, w, h [, style]
      ASSERT_GE(args.size(), 6u) << statement;
      control.kind = statement == "DEFPUSHBUTTON" ? "default button"
                     : statement == "PUSHBUTTON"  ? "button"
                     : statement == "LTEXT"       ? "label"
                                                  : statement;
      control.text = Unquote(args[0]);
      control.id = Id(args[1]);
      if (args.size() > 6) control.styles = StyleWords(args[6]);
      at = 2;
    }
    control.x = std::stoi(args[at]);
    control.y = std::stoi(args[at + 1]);
    control.w = std::stoi(args[at + 2]);
    control.h = std::stoi(args[at + 3]);
    script_.controls.push_back(control);
  }

  Script script_;
};

TEST(ResourceScriptTest, PatternDialogTemplate) {
  const Script script = ScriptReader().Read();
  EXPECT_TRUE(script.codePageFirst);
  EXPECT_EQ(script.dialogId, 12000);
  EXPECT_EQ(script.dialogW, 207);
  EXPECT_EQ(script.dialogH, 336);
  EXPECT_EQ(script.caption, "오버컷ㆍ언더컷");
  EXPECT_EQ(script.font, "MS Shell Dlg");
  EXPECT_EQ(script.fontSize, 8);
  for (const char* style : {"DS_MODALFRAME", "WS_CAPTION", "WS_SYSMENU"})
    EXPECT_TRUE(script.dialogStyles.count(style)) << style;

  struct Expected {
    int id;
    const char* kind;
    const char* text;
    int x, y, w, h;
    std::vector<const char*> styles;
  };
  const Expected expected[] = {
      {1, "default button", "확인", 51, 308, 50, 14, {}},
      {2, "button", "취소", 106, 308, 50, 14, {}},
      {-1, "label", "●. 돌출량(A) :", 16, 13, 88, 8, {}},
      {-1, "label", "●.  R량ㆍ폭(B) : ", 16, 28, 90, 8, {}},
      {-1, "label", "●.  단점 코너R량(C)", 16, 42, 90, 8, {}},
      {12012, "edit", "", 109, 9, 79, 14, {"WS_BORDER", "ES_AUTOHSCROLL"}},
      {12013, "edit", "", 109, 24, 79, 14, {"WS_BORDER", "ES_AUTOHSCROLL"}},
      {12014, "edit", "", 109, 39, 79, 14, {"WS_BORDER", "ES_AUTOHSCROLL"}},
      {12000, "auto check box", "수치변경시 설정값 자동저장", 16, 58, 167, 10, {}},
      {12001, "button", "오버컷형상 삭제", 110, 70, 78, 14, {}},
      {12011, "list", "", 9, 88, 189, 100, {"LVS_REPORT", "LVS_SINGLESEL", "LVS_ALIGNLEFT", "WS_BORDER"}},
      {12010, "picture", "", 50, 193, 15, 13, {"SS_BITMAP", "SS_NOTIFY"}},
  };
  ASSERT_EQ(script.controls.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Expected& want = expected[i];
    const Control& got = script.controls[i];
    SCOPED_TRACE(std::to_string(want.id) + " " + want.text);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(std::vector<int>({got.x, got.y, got.w, got.h}), std::vector<int>({want.x, want.y, want.w, want.h}));
    for (const char* style : want.styles) EXPECT_TRUE(got.styles.count(style)) << style;
  }
}

// A 24-bit BMP of about 167 x 167 pixels for each pattern that has an illustration.
TEST(ResourceScriptTest, IllustrationBitmaps) {
  const Script script = ScriptReader().Read();
  const std::map<int, std::string> expected = {
      {12011, "bitmaps/pattern-1.bmp"}, {12013, "bitmaps/pattern-2.bmp"}, {12015, "bitmaps/pattern-3.bmp"},
      {12008, "bitmaps/pattern-5.bmp"}, {12009, "bitmaps/pattern-6.bmp"}, {12010, "bitmaps/pattern-7.bmp"},
      {12016, "bitmaps/pattern-9.bmp"},
  };
  EXPECT_EQ(script.bitmaps, expected);
  for (const auto& [id, file] : script.bitmaps) {
    SCOPED_TRACE(file);
    const std::string bytes = ReadText(kDialogFolder / file);
    ASSERT_GE(bytes.size(), 54u);
    const auto u32 = [&](size_t at) {
      uint32_t v;
      std::memcpy(&v, bytes.data() + at, 4);
      return v;
    };
    const auto u16 = [&](size_t at) {
      uint16_t v;
      std::memcpy(&v, bytes.data() + at, 2);
      return v;
    };
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(u32(2), bytes.size());
    EXPECT_EQ(u32(14), 40u);  // BITMAPINFOHEADER
    const int32_t width = static_cast<int32_t>(u32(18));
    const int32_t height = static_cast<int32_t>(u32(22));
    EXPECT_NEAR(width, 167, 8);
    EXPECT_NEAR(std::abs(height), 167, 8);
    EXPECT_EQ(u16(28), 24u);
    EXPECT_EQ(u32(30), 0u);  // uncompressed
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    EXPECT_EQ(bytes.size(), u32(10) + stride * static_cast<size_t>(std::abs(height)));
  }
}

// The table the headless dialogs use names the same controls and bitmaps as the script.
TEST(ResourceScriptTest, HeadlessTableMatchesTheScript) {
  const Script script = ScriptReader().Read();
  const platform::DialogResource* dialog = KerflineResources().FindDialog(12000);
  ASSERT_NE(dialog, nullptr);
  const std::map<std::string, platform::ControlKind> kinds = {
      {"default button", platform::ControlKind::PushButton}, {"button", platform::ControlKind::PushButton},
      {"edit", platform::ControlKind::Edit},                  {"auto check box", platform::ControlKind::CheckBox},
      {"list", platform::ControlKind::ListView},              {"picture", platform::ControlKind::Picture},
  };
  std::set<int> scriptIds, tableIds;
  for (const Control& control : script.controls) {
    if (control.id == -1) continue;
    scriptIds.insert(control.id);
    const auto entry = std::find_if(dialog->controls.begin(), dialog->controls.end(),
                                    [&](const platform::ControlResource& r) { return r.id == control.id; });
    ASSERT_NE(entry, dialog->controls.end()) << control.id;
    EXPECT_EQ(entry->kind, kinds.at(control.kind)) << control.id;
    EXPECT_EQ((entry->listStyles & platform::kListSingleSelection) != 0, control.styles.count("LVS_SINGLESEL") == 1)
        << control.id;
  }
  for (const platform::ControlResource& entry : dialog->controls) tableIds.insert(entry.id);
  EXPECT_EQ(tableIds, scriptIds);

  std::set<int> scriptBitmaps, tableBitmaps(KerflineResources().bitmaps.begin(), KerflineResources().bitmaps.end());
  for (const auto& [id, file] : script.bitmaps) scriptBitmaps.insert(id);
  EXPECT_EQ(tableBitmaps, scriptBitmaps);
}

}  // namespace
