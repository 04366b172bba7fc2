// Writing a whole file so that it is either the old file or the complete new one: the bytes go to
// a temporary file beside it (locked while it is written, given the old file's mode and, where
// the process may, its owner), are synced, and the temporary is renamed over the old name. A link
// is followed to the file it names, made or not. A file with several hard links, or one in a
// folder that lets no file be created, is written in place instead, as a plain write would. It
// never creates a folder, and it refuses to replace a file that could not be opened for writing.
#pragma once

#include <string>

// Returns false and a short reason (such as "No such file or directory") when the file could not
// be written. After a failure the old file, if any, is as it was, except when it was being
// written in place and a write failed part way (the file size limit is checked before that).
// Leftover temporaries of earlier replacements of the same file, no longer being written, are
// removed on the way.
bool ofReplaceFileContents(const std::string& path, const std::string& bytes, std::string& reason);
