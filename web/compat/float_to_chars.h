// emscripten 3.1.6's libc++ has std::to_chars for integers only. The browser build puts this
// in front of every source: the general format with a precision, which is what the sim uses,
// written the way printf's %.*g writes it (the "C" locale is the only one there).
#pragma once

#include <charconv>
#include <cstdio>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision) {
  const char* pattern = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, pattern, precision, value);
  if (n < 0 || n > last - first) return {last, errc::value_too_large};
  for (int i = 0; i < n; ++i) first[i] = buffer[i];
  return {first + n, errc()};
}

}  // namespace std
