// File name helpers; see file_utils.h.
#include "core/file_utils.h"

std::string extensionOf(const std::string& filename) {
  const auto slash = filename.find_last_of('/');
  const auto nameStart = slash == std::string::npos ? 0 : slash + 1;
  const auto dot = filename.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart) return "";
  return filename.substr(dot + 1);
}

std::string toLowerUtf8(const std::string& text) {
  std::string lowered = text;
  // Bytes of multi-byte sequences are all 0x80 or above, so only single-byte code points change.
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

std::string quotedForMessage(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}
