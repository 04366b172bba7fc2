// Saving and loading a parameter tree as a settings file in the data folder. The extension picks
// the form: ".xml" or ".json" (in any case); any other logs an error and touches nothing. A save
// keeps what the file already holds beyond the tree; a load never writes.
#pragma once

#include <string>

#include "gui/parameter.h"

// Returns whether the file was written.
bool ofSaveSettingsFile(const ofAbstractParameter& parameters, const std::string& filename);
// Returns whether the file could be read; values it lacks stay as they were.
bool ofLoadSettingsFile(ofAbstractParameter& parameters, const std::string& filename);
