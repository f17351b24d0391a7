// Numbers as the benchmark tables print them.
#pragma once

#include <cstdio>
#include <string>

namespace number_text {

inline std::string Format(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// Microseconds with two, one or no decimals, as the size asks.
inline std::string Microseconds(double seconds) {
  const double us = seconds * 1e6;
  return Format(us < 10 ? "%.2f" : us < 100 ? "%.1f" : "%.0f", us);
}

inline std::string Milliseconds(double seconds) {
  return Format(seconds < 0.01 ? "%.3f" : seconds < 1 ? "%.2f" : "%.0f", seconds * 1e3);
}

}  // namespace number_text
