/*
 * Turns resource script text into a dialog's size, caption, controls and bitmap names with a
 * line-by-line scan. The header's number definitions are collected first, because the scan needs
 * them to turn symbolic ids into numbers. Each script line is then split into words; a matching
 * dialog statement opens a state that admits its caption and, between BEGIN and END, its controls,
 * whose fields are split at commas. Bitmap statements are taken from the whole script, whichever
 * dialog is asked for.
 */
#include "platform/dialog_template_layout.h"

#include <cctype>
#include <cstdlib>
#include <sstream>

namespace platform {
namespace {

std::string Trim(const std::string& s) {
  // Carriage return counts as blank because getline leaves it on lines that end in CR LF.
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// A statement's fields split at commas; quoted texts keep their commas ("" is a quote).
std::vector<std::string> Fields(const std::string& text, std::vector<bool>* quoted) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    std::string field;
    bool isQuoted = false;
    if (text[i] == '"') {
      isQuoted = true;
      for (++i; i < text.size(); ++i) {
        // A doubled quote adds one quote and stays inside the text, so "A, ""B""",7 gives the
        // fields A, "B" and 7.
        if (text[i] == '"' && i + 1 < text.size() && text[i + 1] == '"') {
          field += '"';
          ++i;
        } else if (text[i] == '"') {
          ++i;
          break;
        } else {
          field += text[i];
        }
      }
      while (i < text.size() && text[i] != ',') ++i;
    } else {
      const size_t comma = text.find(',', i);
      field = Trim(text.substr(i, comma == std::string::npos ? std::string::npos : comma - i));
      i = comma == std::string::npos ? text.size() : comma;
    }
    // Stepping over one comma keeps an empty field between two commas, so later fields hold their
    // positions; a comma at the very end adds no field.
    if (i < text.size() && text[i] == ',') ++i;
    out.push_back(field);
    quoted->push_back(isQuoted);
  }
  return out;
}

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "WORD rest": a word of letters, digits and underscores, blanks, then the rest (trimmed).
// Plain scanning rather than <regex>, whose inlined automaton GCC 12 warns about when optimised.
bool SplitWord(const std::string& line, std::string* word, std::string* rest) {
  size_t i = 0;
  while (i < line.size() && IsWordChar(line[i])) ++i;
  // A blank must follow the word, so a word alone on its line fails here; BEGIN and END are
  // therefore compared as whole lines.
  if (i == 0 || i >= line.size() || (line[i] != ' ' && line[i] != '\t')) return false;
  *word = line.substr(0, i);
  *rest = Trim(line.substr(i));
  return true;
}

// `"text"` as the whole of `field`: the text between the quotes.
bool Quoted(const std::string& field, std::string* text) {
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return false;
  *text = field.substr(1, field.size() - 2);
  return true;
}

// "#define NAME 123" or "#define NAME (-123)": the name and its number.
bool Define(const std::string& line, std::string* name, int32_t* value) {
  std::string word, rest;
  const std::string t = Trim(line);
  // The # is no word character, so it is skipped before splitting.
  if (t.rfind("#define", 0) != 0 || !SplitWord(t.substr(1), &word, &rest) || word != "define") return false;
  std::string number;
  // The added blank lets a name without a value split too; its empty number is then rejected
  // below.
  if (!SplitWord(rest + " ", name, &number)) return false;
  if (!number.empty() && number.front() == '(') number.erase(0, 1);
  size_t digits = number.size() > 0 && number[0] == '-' ? 1 : 0;
  // Only a value starting with a digit, after an optional minus, is accepted. For (-123) the
  // parenthesis is gone by now and atoi stops at the closing one, giving -123.
  if (digits >= number.size() || !std::isdigit(static_cast<unsigned char>(number[digits]))) return false;
  *value = std::atoi(number.c_str());
  return true;
}

}  // namespace

bool ReadTemplateLayout(const std::string& script, const std::string& idsHeader, int32_t templateId,
                        TemplateLayout* layout) {
  std::map<std::string, int32_t> ids;
  std::istringstream header(idsHeader);
  for (std::string line; std::getline(header, line);) {
    std::string name;
    int32_t value = 0;
    if (Define(line, &name, &value)) ids[name] = value;
  }
  auto idOf = [&](const std::string& word) -> int32_t {
    const auto it = ids.find(word);
    // A word the header does not define is read as a number, so a literal 12000 works; a name
    // without leading digits gives 0.
    return it != ids.end() ? it->second : std::atoi(word.c_str());
  };

  *layout = TemplateLayout{};
  bool found = false, inside = false, ours = false;
  std::istringstream in(script);
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = Trim(raw);
    // The line's first word and the rest; for a resource statement ("ID DIALOGEX ...", "ID
    // BITMAP ..."), the second word and what follows it.
    std::string first, rest, second, after, text;
    const bool statement = SplitWord(line, &first, &rest);
    const bool resource = statement && SplitWord(rest, &second, &after);
    if (resource && second == "DIALOGEX") {
      // Set anew at each dialog statement, so another template's caption and controls are passed
      // over.
      ours = idOf(first) == templateId;
      if (ours) {
        std::vector<bool> q;
        const std::vector<std::string> f = Fields(after, &q);
        // The fields are x, y, width, height: 0, 0, 320, 200 gives 320 by 200, and the position is
        // not kept.
        if (f.size() >= 4) layout->width = std::atoi(f[2].c_str()), layout->height = std::atoi(f[3].c_str());
        found = true;
      }
    } else if (ours && statement && first == "CAPTION" && Quoted(rest, &text)) {
      layout->caption = text;
    } else if (line == "BEGIN") {
      inside = ours;
    } else if (line == "END") {
      inside = false;
      ours = false;
    } else if (resource && second == "BITMAP" && Quoted(after, &text)) {
      layout->bitmaps[idOf(first)] = text;
    } else if (inside && statement) {
      const std::string& word = first;
      std::vector<bool> q;
      const std::vector<std::string> f = Fields(rest, &q);
      auto box = [&](size_t from, TemplateControl* c) {
        // With too few fields the box stays all zero, but the control is still added.
        if (f.size() < from + 4) return;
        c->x = std::atoi(f[from].c_str()), c->y = std::atoi(f[from + 1].c_str());
        c->width = std::atoi(f[from + 2].c_str()), c->height = std::atoi(f[from + 3].c_str());
      };
      TemplateControl c;
      if (word == "EDITTEXT" && !f.empty()) {
        c.kind = ControlKind::Edit;
        c.id = idOf(f[0]);
        box(1, &c);
      } else if (word == "CONTROL" && f.size() >= 4) {
        const std::string& cls = f[2];
        // The class decides before the style does; the style is searched for a substring, so
        // BS_AUTOCHECKBOX matches.
        c.kind = cls == "SysListView32" ? ControlKind::ListView
                 : cls == "Static"      ? ControlKind::Picture
                 : f[3].find("CHECKBOX") != std::string::npos ? ControlKind::CheckBox
                                                               : ControlKind::Label;
        c.text = f[0];
        c.id = idOf(f[1]);
        // Text, id, class and style come first, so the box starts at field 4; EDITTEXT has no text
        // and starts at 1, the remaining statements at 2.
        box(4, &c);
      } else if (f.size() >= 2) {
        c.kind = word == "LTEXT" ? ControlKind::Label : ControlKind::PushButton;
        c.text = f[0];
        c.id = idOf(f[1]);
        c.isDefault = word == "DEFPUSHBUTTON";
        box(2, &c);
      } else {
        continue;
      }
      layout->controls.push_back(c);
    }
  }
  return found;
}

}  // namespace platform
