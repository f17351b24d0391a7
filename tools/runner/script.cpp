// Session script lines: one event a line, a word and its arguments.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "text/text.h"

#include "tools/runner/runner.h"

namespace runner {
namespace {

// Turns one raw script line into a ScriptStep or into a message saying why it cannot.
// ParseScriptLine refuses an overlong line, a zero byte and broken UTF-8, then ParseLine looks the
// first word up in kWords and reads the arguments as the row's Takes value says. A blank or
// comment line succeeds with the step left empty, so a caller checks both the result and the
// optional. Messages from ParseLine quote the script raw and are cleaned by Printable on the way
// out. Nothing is remembered between calls.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// How a word takes its arguments.
enum class Takes { Nothing, Rest, NameAndRest, OneNumber, TwoNumbers, Count, DialogAction };

struct WordForm {
  const char* name;
  Word word;
  Takes takes;
  const char* usage;
};

// ParseLine compares names exactly, case included. A new word needs a row here, and an argument
// shape not yet in Takes needs a case in ParseLine's switch as well.
constexpr WordForm kWords[] = {
    {"drawing", Word::Drawing, Takes::Rest, "drawing FILE"},
    {"setting", Word::Setting, Takes::NameAndRest, "setting NAME TEXT"},
    {"aperture", Word::Aperture, Takes::OneNumber, "aperture R"},
    {"start", Word::Start, Takes::Nothing, "start"},
    {"pick", Word::Pick, Takes::TwoNumbers, "pick X Y"},
    {"pick-annotation", Word::PickAnnotation, Takes::Count, "pick-annotation N"},
    {"point", Word::Point, Takes::TwoNumbers, "point X Y"},
    {"key", Word::Key, Takes::Rest, "key TEXT"},
    {"end", Word::End, Takes::Nothing, "end"},
    {"dialog", Word::Dialog, Takes::DialogAction, "dialog ACTION ..."},
};

// A run of blanks separates like a single one, and blanks at either end add no empty word: " 3  4
// " gives "3" and "4".
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t from = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > from) words.push_back(text.substr(from, i - from));
  }
  return words;
}

// A decimal number as written: optional sign, digits, point, exponent; nothing else.
bool ParseNumber(const std::string& text, double* value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // std::from_chars reads a minus sign but no plus, so one leading plus is stepped over: "+2.5" is
  // read from the "2".
  if (begin != end && *begin == '+') ++begin;
  if (begin == end || *begin == '+') return false;
  const auto [stop, ec] = std::from_chars(begin, end, *value);
  // The whole text must be used up, which refuses "12mm"; from_chars also reads "inf" and "nan",
  // which the last test turns away.
  return ec == std::errc() && stop == end && std::isfinite(*value);
}

bool ParseCount(const std::string& text, int* value) {
  const auto [stop, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // "1.5" stops at the point and "+1" does not start, so both fail, as do 0, negative numbers and
  // values too large for an int.
  return !text.empty() && ec == std::errc() && stop == text.data() + text.size() && *value > 0;
}

}  // namespace

namespace {

// Judged by a round trip: text that does not come back byte for byte counts as no UTF-8.
bool IsUtf8(const std::string& text) { return platform::ToUtf8(platform::FromUtf8(text)) == text; }

// A message as a terminal shows it: control characters and bytes that are no UTF-8 as \xHH, and
// no longer than a line of the terminal (a hostile line may quote thousands of bytes).
std::string Printable(const std::string& text) {
  constexpr size_t kMaxShown = 160;
  const bool utf8 = IsUtf8(text);
  std::string out;
  for (const char c : text) {
    // Where char is signed, a byte such as 0xC3 would be negative and pass for a control character
    // below.
    const auto byte = static_cast<unsigned char>(c);
    // One bad sequence makes the whole text count as no UTF-8, and then each byte from 0x80 up is
    // escaped.
    if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  // The limit is measured after escaping, where one control byte has become four characters.
  if (out.size() > kMaxShown) {
    // Continuation bytes start with the bits 10, so the cut backs up to a character's first byte:
    // a two-byte character at 159 and 160 is dropped whole, leaving 159 bytes before the dots.
    size_t cut = kMaxShown;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    out = out.substr(0, cut) + "...";
  }
  return out;
}

bool ParseLine(const std::string& rawLine, int number, std::optional<ScriptStep>* step, std::string* error);

}  // namespace

bool ParseScriptLine(const std::string& rawLine, int number, std::optional<ScriptStep>* step, std::string* error) {
  // ParseLine returns true on a blank line without touching the step, so one left from an earlier
  // call has to go here.
  step->reset();
  // A binary or overlong line is no script: said once, without quoting what it holds.
  if (rawLine.size() > kMaxScriptLineBytes) {
    *error = "the line is longer than " + std::to_string(kMaxScriptLineBytes) + " bytes";
    return false;
  }
  // A zero byte is valid UTF-8, so the check after this one cannot be relied on to refuse it.
  if (rawLine.find('\0') != std::string::npos) {
    *error = "the line holds a zero byte (binary data, not a session script)";
    return false;
  }
  if (!IsUtf8(rawLine)) {
    *error = "the line is not UTF-8 text";
    return false;
  }
  // A script saved by an editor that marks UTF-8 starts with the byte-order mark: not part of
  // the first word (the drawing and settings readers skip it too).
  const bool marked = number == 1 && rawLine.compare(0, 3, "\xEF\xBB\xBF") == 0;
  if (ParseLine(marked ? rawLine.substr(3) : rawLine, number, step, error)) return true;
  *error = Printable(*error);
  return false;
}

namespace {

// Writes the step only after every check has passed; on failure it stays empty and the error holds
// the message.
bool ParseLine(const std::string& rawLine, int number, std::optional<ScriptStep>* step, std::string* error) {
  std::string line = rawLine;
  // Lines are split at the line feed alone, so a script with CRLF endings still carries the
  // carriage return here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  size_t at = 0;
  while (at < line.size() && IsBlank(line[at])) ++at;
  // Only a # that opens the line makes a comment; in "key #5" it belongs to the text.
  if (at == line.size() || line[at] == '#') return true;

  size_t wordEnd = at;
  while (wordEnd < line.size() && !IsBlank(line[wordEnd])) ++wordEnd;
  const std::string name = line.substr(at, wordEnd - at);
  const bool hasRest = wordEnd < line.size();
  // Further blanks are part of the text: "key" followed by two blanks and "a" keeps one blank
  // before the "a".
  const std::string rest = hasRest ? line.substr(wordEnd + 1) : std::string();  // after one blank

  const WordForm* form = nullptr;
  for (const WordForm& candidate : kWords) {
    if (name == candidate.name) form = &candidate;
  }
  if (!form) {
    *error = "unknown word \"" + name + "\"";
    return false;
  }
  ScriptStep s;
  s.line = number;
  s.word = form->word;
  const std::vector<std::string> args = Split(rest);
  const std::string usage = std::string(" (") + form->usage + ")";
  auto missing = [&](const char* what) {
    *error = name + ": missing argument " + what + usage;
    return false;
  };
  auto tooMany = [&]() {
    *error = name + ": too many arguments" + usage;
    return false;
  };
  auto noNumber = [&](const std::string& text) {
    *error = name + ": \"" + text + "\" is no number";
    return false;
  };
  switch (form->takes) {
    case Takes::Nothing:
      if (!args.empty()) {
        *error = name + " takes no argument";
        return false;
      }
      break;
    case Takes::Rest:
      s.text = rest;
      // The text is taken whole, so a file name may hold blanks. With nothing or only blanks after
      // the word, a drawing is refused but a key is accepted.
      if (s.word == Word::Drawing && args.empty()) return missing("FILE");
      break;
    case Takes::NameAndRest: {
      if (args.empty()) return missing("NAME");
      const size_t nameAt = rest.find_first_not_of(" \t");
      // A name that runs to the end of the line gives npos, which min turns into the size so that
      // the test below can see it.
      const size_t nameEnd = std::min(rest.find_first_of(" \t", nameAt), rest.size());
      s.name = rest.substr(nameAt, nameEnd - nameAt);
      // "setting A" is refused, but "setting A" with one blank after it passes and sets an empty
      // text.
      if (nameEnd == rest.size()) return missing("TEXT");
      s.text = rest.substr(nameEnd + 1);
      break;
    }
    case Takes::OneNumber:
      if (args.empty()) return missing("R");
      if (args.size() > 1) return tooMany();
      if (!ParseNumber(args[0], &s.number)) return noNumber(args[0]);
      if (!(s.number > 0.0)) {
        *error = name + ": the aperture must be positive, not " + args[0];
        return false;
      }
      break;
    case Takes::TwoNumbers:
      if (args.empty()) return missing("X");
      if (!ParseNumber(args[0], &s.point.x)) return noNumber(args[0]);
      // Checked after X is read, so "pick a" complains about the "a" and not about a missing Y.
      if (args.size() < 2) return missing("Y");
      if (!ParseNumber(args[1], &s.point.y)) return noNumber(args[1]);
      if (args.size() > 2) return tooMany();
      break;
    case Takes::Count:
      if (args.empty()) return missing("N");
      if (args.size() > 1) return tooMany();
      if (!ParseCount(args[0], &s.count)) {
        *error = name + ": \"" + args[0] + "\" is no annotation number (1, 2, 3, ...)";
        return false;
      }
      break;
    case Takes::DialogAction:
      if (!dialog_script::ParseAction(rest, &s.action, error)) return false;
      // The action keeps its own line number because Session::Run hands it to the dialog queue
      // without the step.
      s.action.line = number;
      break;
  }
  *step = s;
  return true;
}

}  // namespace

}  // namespace runner
