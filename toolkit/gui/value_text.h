// The text form of parameter values, both ways: what a settings file stores and what a typed
// entry reads. Every conversion is independent of the process's locale ("." is the only decimal
// point). Nothing here knows about parameters or files.
#pragma once

#include <string>

// Floats and doubles as "%g" with precision 6 (2.5, 0.255, 1e-05); ints in decimal; bools 1/0.
std::string ofValueToText(float value);
std::string ofValueToText(double value);
std::string ofValueToText(int value);
std::string ofValueToText(bool value);
std::string ofValueToText(const std::string& value);

// Leading spaces, tabs, CR and LF; optional sign; "0x" hex digits or decimal digits; stops at the
// first other character; no digits give 0; saturates at the int range.
int ofTextToInt(const std::string& text);
// strtod under the "C" numeric locale, rounded to float; no number gives 0.
float ofTextToFloat(const std::string& text);
double ofTextToDouble(const std::string& text);
// On when the first character is "1", "t", "T", "y" or "Y"; no white space is skipped.
bool ofTextToBool(const std::string& text);

// The value of type T that a text reads as, by the rules above.
template <class T>
T ofTextToValue(const std::string& text);
template <>
inline int ofTextToValue<int>(const std::string& text) {
  return ofTextToInt(text);
}
template <>
inline float ofTextToValue<float>(const std::string& text) {
  return ofTextToFloat(text);
}
template <>
inline double ofTextToValue<double>(const std::string& text) {
  return ofTextToDouble(text);
}
template <>
inline bool ofTextToValue<bool>(const std::string& text) {
  return ofTextToBool(text);
}
template <>
inline std::string ofTextToValue<std::string>(const std::string& text) {
  return text;
}
