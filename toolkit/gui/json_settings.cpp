// Writing and reading parameter trees as JSON; see json_settings.h.
#include "gui/json_settings.h"

#include <fstream>
#include <iterator>

#include "core/file_utils.h"
#include "core/log.h"
#include "gui/replace_file.h"

void writeParameterJson(nlohmann::ordered_json& node, const ofAbstractParameter& parameter) {
  // An unsavable group is skipped with its whole subtree.
  if (!parameter.isSavable() || !node.is_object()) return;
  const std::string name = parameter.safeName();
  if (const auto* group = dynamic_cast<const ofParameterGroup*>(&parameter)) {
    // Indexing returns an existing member or creates a null one. An existing object is kept, so
    // members this tree does not know survive; a value of another kind is replaced by an empty
    // object.
    nlohmann::ordered_json& member = node[name];
    if (!member.is_object()) member = nlohmann::ordered_json::object();
    for (const auto& child : *group) writeParameterJson(member, *child);
  } else {
    node[name] = parameter.toString();
  }
}

void readParameterJson(const nlohmann::ordered_json& node, ofAbstractParameter& parameter) {
  if (!parameter.isSavable() || !node.is_object()) return;
  const auto found = node.find(parameter.safeName());
  // A parameter absent from the file keeps its current value, and its listeners are not called.
  if (found == node.end()) return;
  if (auto* group = dynamic_cast<ofParameterGroup*>(&parameter)) {
    // If the member is not an object, each child returns at its own check and nothing changes.
    for (const auto& child : *group) readParameterJson(*found, *child);
  } else if (found->is_string()) {
    parameter.fromString(found->get<std::string>());
  } else if (found->is_number() || found->is_boolean()) {
    // The number 3 becomes the text "3" and true becomes "1"; a null changes nothing.
    parameter.fromString(found->is_boolean() ? (found->get<bool>() ? "1" : "0") : found->dump());
  }
}

nlohmann::ordered_json ofLoadJson(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ofLogWarning("ofJson") << "Cannot load file " << quotedForMessage(path) << ": File was not found";
    // Converts to a JSON null, which readParameterJson ignores because it is not an object.
    return nullptr;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The false turns exceptions off: bad text, an empty file included, gives a discarded value,
  // tested next.
  nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    ofLogWarning("ofJson") << "Cannot load file " << quotedForMessage(path) << ": not valid JSON";
    return nullptr;
  }
  return parsed;
}

bool ofSavePrettyJson(const std::string& path, const nlohmann::ordered_json& value) {
  // Invalid UTF-8 in a value is written as the replacement character; the default handler would
  // throw instead.
  const std::string text = value.dump(4, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::string reason;
  if (!ofReplaceFileContents(path, text, reason)) {
    ofLogWarning("ofJson") << "Cannot save file " << quotedForMessage(path) << ": " << reason;
    return false;
  }
  return true;
}
