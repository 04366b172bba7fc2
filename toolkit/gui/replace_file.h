// Writing a whole file so that it is either the old file or the complete new one: the bytes go to
// a temporary file beside it, are synced, and the temporary is renamed over the old name. It never
// creates a folder, and it refuses to replace a file that could not be opened for writing.
#pragma once

#include <string>

// Returns false and a short reason (such as "No such file or directory") when nothing was
// replaced; the old file, if any, is then as it was.
bool ofReplaceFileContents(const std::string& path, const std::string& bytes, std::string& reason);
