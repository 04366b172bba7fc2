// Where the data folder is and how a file name in it is resolved: the folder "data" beside the
// executable, fixed at the first resolution in the process. Nothing here creates a folder.
#pragma once

#include <string>

// Remembers the current working directory, made absolute, as the start-up directory.
void ofSetDefaultWorkingDirectory();
// Resolves a relative name against the data folder; see data_path.cpp for the exact rules.
std::string ofToDataPath(const std::string& path, bool makeAbsolute = false);
