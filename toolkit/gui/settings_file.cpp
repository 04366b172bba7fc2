// The format choice and the save and load sequences; see settings_file.h.
#include "gui/settings_file.h"

#include <filesystem>
#include <system_error>

#include "core/data_path.h"
#include "core/file_utils.h"
#include "core/log.h"
#include "gui/json_settings.h"
#include "gui/xml_settings.h"

namespace {

// Saves and loads a parameter tree through an XML or JSON document, the branch being chosen before
// the path is resolved or the disk touched. A save reads the present file into the document,
// writes the parameters over it and stores the whole document. A load fills the same kind of
// document and copies values from it into the parameters.
enum class Format { Xml, Json, Unknown };

Format formatOf(const std::string& filename) {
  const std::string extension = toLowerUtf8(extensionOf(filename));
  if (extension == "xml") return Format::Xml;
  if (extension == "json") return Format::Json;
  ofLogError("ofxGui") << extension << " not recognized, only .xml and .json supported by now";
  return Format::Unknown;
}

// The error_code overload does not throw; a path that cannot be examined counts as absent, so a
// save then starts from an empty document.
bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

}  // namespace

bool ofSaveSettingsFile(const ofAbstractParameter& parameters, const std::string& filename) {
  const Format format = formatOf(filename);
  if (format == Format::Unknown) return false;
  const std::string path = ofToDataPath(filename);
  if (format == Format::Json) {
    nlohmann::ordered_json document = exists(path) ? ofLoadJson(path) : nlohmann::ordered_json();
    // Parameters are written as members, so a root that is null (as for a new file), an array or a
    // plain value gives way to an empty object.
    if (!document.is_object()) document = nlohmann::ordered_json::object();
    writeParameterJson(document, parameters);
    return ofSavePrettyJson(path, document);
  }
  ofXml document;
  // A file that cannot be loaded has been warned about and is replaced by the tree alone.
  if (exists(path)) document.loadDocument(path);
  writeParameterXml(document, parameters);
  const bool saved = document.saveDocument(path);
  ofLogVerbose("ofXml") << "ofXML Save : " << (saved ? 1 : 0);
  // The document's text is made again only when the line will be shown.
  if (ofGetLogLevel() <= OF_LOG_VERBOSE) ofLogVerbose("ofXml") << document.toString();
  return saved;
}

bool ofLoadSettingsFile(ofAbstractParameter& parameters, const std::string& filename) {
  const Format format = formatOf(filename);
  if (format == Format::Unknown) return false;
  const std::string path = ofToDataPath(filename);
  if (format == Format::Json) {
    const nlohmann::ordered_json document = ofLoadJson(path);
    // Leaves before any parameter is touched; the XML branch reads its document even after a
    // failed load.
    if (document.is_null()) return false;
    readParameterJson(document, parameters);
    return true;
  }
  ofXml document;
  const bool loaded = document.loadDocument(path);
  readParameterXml(document, parameters);
  return loaded;
}
