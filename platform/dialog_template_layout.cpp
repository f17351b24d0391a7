#include "platform/dialog_template_layout.h"

#include <cstdlib>
#include <regex>
#include <sstream>

namespace platform {
namespace {

std::string Trim(const std::string& s) {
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
    if (i < text.size() && text[i] == ',') ++i;
    out.push_back(field);
    quoted->push_back(isQuoted);
  }
  return out;
}

}  // namespace

bool ReadTemplateLayout(const std::string& script, const std::string& idsHeader, int32_t templateId,
                        TemplateLayout* layout) {
  std::map<std::string, int32_t> ids;
  const std::regex define(R"(^\s*#define\s+(\w+)\s+\(?(-?\d+)\)?)");
  std::istringstream header(idsHeader);
  for (std::string line; std::getline(header, line);) {
    std::smatch m;
    if (std::regex_search(line, m, define)) ids[m[1]] = std::atoi(m[2].str().c_str());
  }
  auto idOf = [&](const std::string& word) -> int32_t {
    const auto it = ids.find(word);
    return it != ids.end() ? it->second : std::atoi(word.c_str());
  };

  *layout = TemplateLayout{};
  bool found = false, inside = false, ours = false;
  const std::regex dialogex(R"(^(\w+)\s+DIALOGEX\s+(.*)$)");
  const std::regex caption(R"(^CAPTION\s+\"(.*)\"$)");
  const std::regex bitmap(R"(^(\w+)\s+BITMAP\s+\"(.*)\"$)");
  const std::regex statement(R"(^(\w+)\s+(.*)$)");
  std::istringstream in(script);
  for (std::string raw; std::getline(in, raw);) {
    const std::string line = Trim(raw);
    std::smatch m;
    if (std::regex_match(line, m, dialogex)) {
      ours = idOf(m[1]) == templateId;
      if (ours) {
        std::vector<bool> q;
        const std::vector<std::string> f = Fields(m[2], &q);
        if (f.size() >= 4) layout->width = std::atoi(f[2].c_str()), layout->height = std::atoi(f[3].c_str());
        found = true;
      }
    } else if (ours && std::regex_match(line, m, caption)) {
      layout->caption = m[1];
    } else if (line == "BEGIN") {
      inside = ours;
    } else if (line == "END") {
      inside = false;
      ours = false;
    } else if (std::regex_match(line, m, bitmap)) {
      layout->bitmaps[idOf(m[1])] = m[2];
    } else if (inside && std::regex_match(line, m, statement)) {
      const std::string word = m[1];
      std::vector<bool> q;
      const std::vector<std::string> f = Fields(m[2], &q);
      auto box = [&](size_t from, TemplateControl* c) {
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
        c.kind = cls == "SysListView32" ? ControlKind::ListView
                 : cls == "Static"      ? ControlKind::Picture
                 : f[3].find("CHECKBOX") != std::string::npos ? ControlKind::CheckBox
                                                               : ControlKind::Label;
        c.text = f[0];
        c.id = idOf(f[1]);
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
