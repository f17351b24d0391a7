/*
 * Converts between the host's UTF-16 texts and the narrow strings used by the C library and by
 * UTF-8 files. Formatting and number parsing both pass through plain char buffers, so the standard
 * functions do the work and only the widening or narrowing happens here. The UTF-8 pair walks its
 * input once, joining or splitting surrogate pairs for characters above U+FFFF. The functions keep
 * no state between calls.
 */
#include "text/text.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

OrvString WidenAscii(const std::string& ascii) {
  OrvString out;
  out.reserve(ascii.size());
  // Reading each byte as unsigned keeps 0xE9 at 0x00E9; a signed char would be sign-extended to
  // 0xFFE9.
  for (unsigned char c : ascii) out.push_back(static_cast<OrvChar>(c));
  return out;
}

OrvString FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  // The measuring call uses up its argument list, so it gets a copy and the original stays usable
  // for the second call.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  // The measured length leaves out the terminator: 5 characters need 6 bytes. If measuring fails,
  // n is negative and the one-byte buffer gives an empty text.
  std::vector<char> buffer(static_cast<size_t>(n > 0 ? n : 0) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  return WidenAscii(std::string(buffer.data()));
}

namespace {
// Only ASCII can take part in a number; anything else ends the conversion.
std::string NarrowForNumber(const OrvChar* text) {
  std::string out;
  if (!text) return out;
  for (; *text; ++text) {
    const auto c = static_cast<uint32_t>(*text);
    out.push_back(c < 0x80 ? static_cast<char>(c) : '\x01');
  }
  return out;
}
}  // namespace

double TextToDouble(const OrvChar* text) {
  const std::string narrow = NarrowForNumber(text);
  return std::strtod(narrow.c_str(), nullptr);
}

long TextToLong(const OrvChar* text) {
  const std::string narrow = NarrowForNumber(text);
  return std::strtol(narrow.c_str(), nullptr, 10);
}

bool EqualsIgnoreCase(const OrvChar* a, const OrvChar* b) {
  // Two nulls are equal, but null differs from an empty text.
  if (!a || !b) return a == b;
  auto lower = [](OrvChar c) { return (c >= 'A' && c <= 'Z') ? static_cast<OrvChar>(c - 'A' + 'a') : c; };
  for (; *a && *b; ++a, ++b) {
    if (lower(*a) != lower(*b)) return false;
  }
  // At least one text has ended here, so they match only if both have: "ab" against "abc" compares
  // zero with 'c'.
  return *a == *b;
}

size_t TextLength(const OrvChar* text) {
  size_t n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

std::string ToUtf8(const OrvChar* text) { return text ? ToUtf8(OrvString(text)) : std::string(); }

std::string ToUtf8(const OrvString& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = static_cast<uint16_t>(text[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) {
      const uint32_t low = static_cast<uint16_t>(text[i + 1]);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A surrogate without its
        // partner skips this and is written as a three-byte sequence.
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

OrvString FromUtf8(const std::string& utf8) {
  OrvString out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    // Stays in force for a byte that starts no sequence, or whose sequence would run past the end;
    // one byte is then consumed, so the loop still advances.
    uint32_t c = 0xFFFD;
    size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b >> 5) == 0x6 && i + 1 < utf8.size()) {
      c = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if ((b >> 4) == 0xE && i + 2 < utf8.size()) {
      c = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
          (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    } else if ((b >> 3) == 0x1E && i + 3 < utf8.size()) {
      c = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 12) |
          ((static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu) << 6) | (static_cast<unsigned char>(utf8[i + 3]) & 0x3Fu);
      len = 4;
    }
    if (c >= 0x10000) {
      c -= 0x10000;
      // The reverse of the joining in ToUtf8: 0x1F600 less 0x10000 is 0xF600, which splits into
      // D83D and DE00.
      out.push_back(static_cast<OrvChar>(0xD800 + (c >> 10)));
      out.push_back(static_cast<OrvChar>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<OrvChar>(c));
    }
    i += len;
  }
  return out;
}

}  // namespace platform
