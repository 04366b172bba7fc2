// Small text helpers for file names and for naming files in log messages. They look only at the
// text they are given: nothing here touches the file system.
#pragma once

#include <string>

// The text after the last "." of the name's last path component, without the dot; "" if none.
std::string extensionOf(const std::string& filename);
// Lower-cases the ASCII letters of a UTF-8 text; every other code point passes unchanged, so the
// result never depends on the process's locale.
std::string toLowerUtf8(const std::string& text);
// The text in double quotes, with a backslash before every double quote and backslash inside it.
std::string quotedForMessage(const std::string& text);
