// Texts for the host: zero-terminated UTF-16, and the few conversions the plug-in needs
// (ASCII formatting, the standard decimal conversions, case-insensitive compare), plus UTF-8
// for the simulated host's transcript and files.
#pragma once

#include <string>

#include "host/orv_types.h"

using OrvString = std::basic_string<OrvChar>;

namespace platform {

// An ASCII text (such as printf output) widened to UTF-16.
OrvString WidenAscii(const std::string& ascii);

// printf-style formatting into a UTF-16 text; the format and result are ASCII.
OrvString FormatText(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The standard text-to-double conversion (leading blanks, sign, digits, point, exponent);
// 0.0 when the text has no leading number. Null reads as empty.
double TextToDouble(const OrvChar* text);
// The standard decimal text-to-integer conversion, 0 when there is no leading integer.
long TextToLong(const OrvChar* text);

// Equal ignoring the letter case of ASCII letters.
bool EqualsIgnoreCase(const OrvChar* a, const OrvChar* b);

size_t TextLength(const OrvChar* text);

std::string ToUtf8(const OrvChar* text);
std::string ToUtf8(const OrvString& text);
OrvString FromUtf8(const std::string& utf8);

}  // namespace platform
