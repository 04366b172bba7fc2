// Where the data folder is and how a file name in it is resolved: the folder "data" beside the
// executable, fixed at the first resolution in the process. Nothing here creates a folder.
#pragma once

#include <string>

// Remembers the current working directory, made absolute, as the start-up directory.
void ofSetDefaultWorkingDirectory();
// Resolves a relative name against the data folder; see data_path.cpp for the exact rules.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);

namespace of::testing {
// Makes the data folder "data" beside this folder instead of beside the executable, and lets the
// next resolution fix the data folder anew. An empty text goes back to the executable's folder.
void setExecutableDirectoryForTesting(const std::string& directory);
// Forgets the start-up directory, so ofToDataPath no longer changes back to it.
void clearDefaultWorkingDirectoryForTesting();
}  // namespace of::testing
