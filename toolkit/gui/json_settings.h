// A parameter tree to and from JSON: an object per group, one member per parameter named by its
// safe name and holding its value text as a string. The file form is pretty-printed with four
// spaces; like the XML form, members keep their order and an existing file's other members stay.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "gui/parameter.h"

void writeParameterJson(nlohmann::ordered_json& node, const ofAbstractParameter& parameter);
// Numbers and booleans are read through their JSON text; objects and arrays are ignored.
void readParameterJson(const nlohmann::ordered_json& node, ofAbstractParameter& parameter);

// The parsed file, or null after a warning of module "ofJson" when it cannot be read or parsed.
nlohmann::ordered_json ofLoadJson(const std::string& path);
// Replaces the file with the value and one final LF; false after a warning when it cannot.
bool ofSavePrettyJson(const std::string& path, const nlohmann::ordered_json& value);
