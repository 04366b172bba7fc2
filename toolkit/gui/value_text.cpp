// Locale-independent value texts; see value_text.h.
#include "gui/value_text.h"

#include <locale.h>
#include <stdlib.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <sstream>

namespace {

// Turns values into text and back independently of the global locale. Numbers are written through
// a stream with the classic locale; ints are read digit by digit here, and floating values by
// strtod_l with a private locale object. The readers have no error result: text that starts with
// no number gives 0, and whatever follows a number is ignored.
template <class T>
std::string classicText(const T& value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// A "C" locale object of our own, so reading never looks at or changes the global locale.
locale_t cNumericLocale() {
  // Made once, on first use, and kept until the process ends. Should newlocale fail, the null
  // stays and ofTextToDouble returns 0.
  static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The stream's default precision keeps six significant digits, so 1234567 becomes 1.23457e+06.
std::string ofValueToText(float value) { return classicText(static_cast<double>(value)); }
std::string ofValueToText(double value) { return classicText(value); }
std::string ofValueToText(int value) { return classicText(value); }
std::string ofValueToText(bool value) { return value ? "1" : "0"; }
std::string ofValueToText(const std::string& value) { return value; }

int ofTextToInt(const std::string& text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  // The prefix counts only with a hex digit after it: "0x1F" gives 31, while "0xg" is read as
  // decimal and stops at the x, giving 0.
  if (i + 2 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
      hexDigit(text[i + 2]) >= 0) {
    base = 16;
    i += 2;
  }
  // Accumulates the magnitude, stopping its growth once it is past every int value.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<int>::max()) + 1;
  std::uint64_t magnitude = 0;
  for (; i < n; ++i) {
    const int digit =
        base == 16 ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
    if (digit < 0) break;
    // Growth ends above 2147483648, so the 64-bit magnitude cannot wrap however many digits
    // follow.
    if (magnitude <= limit)
      magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
  }
  if (negative) {
    // Returned directly because 2147483648 does not fit an int and so could not be cast first and
    // then negated.
    if (magnitude >= limit) return std::numeric_limits<int>::min();
    return -static_cast<int>(magnitude);
  }
  if (magnitude >= limit) return std::numeric_limits<int>::max();
  return static_cast<int>(magnitude);
}

double ofTextToDouble(const std::string& text) {
  const locale_t c = cNumericLocale();
  if (c == static_cast<locale_t>(nullptr)) return 0;
  return strtod_l(text.c_str(), nullptr, c);
}

float ofTextToFloat(const std::string& text) {
  // Rounds once, from the double that strtod gives; beyond the float range that is an infinity.
  return static_cast<float>(ofTextToDouble(text));
}

bool ofTextToBool(const std::string& text) {
  if (text.empty()) return false;
  // The first character alone decides: "yes" and "10" are true, " 1" and "on" are false.
  const char c = text[0];
  return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}
