// Writing and reading parameter trees as XML elements; see xml_settings.h.
#include "gui/xml_settings.h"

#include "core/log.h"

void writeParameterXml(ofXml& node, const ofAbstractParameter& parameter) {
  if (!parameter.isSavable()) return;
  const std::string name = parameter.safeName();
  // An element cannot be nameless; such a parameter has no place in the file.
  if (name.empty()) return;
  ofXml element = node.selectChild(name);
  if (!element) {
    element = node.appendChild(name);
    ofLogVerbose("ofXml") << "creating group " << name;
  }
  if (const auto* group = dynamic_cast<const ofParameterGroup*>(&parameter)) {
    ofLogVerbose("ofXml") << "group " << name;
    for (const auto& member : *group) writeParameterXml(element, *member);
    ofLogVerbose("ofXml") << "end group " << name;
  } else {
    element.setValueText(parameter.toString());
  }
}

void readParameterXml(const ofXml& node, ofAbstractParameter& parameter) {
  if (!parameter.isSavable()) return;
  const std::string name = parameter.safeName();
  if (name.empty()) return;
  const ofXml element = node.selectChild(name);
  if (!element) return;
  if (auto* group = dynamic_cast<ofParameterGroup*>(&parameter)) {
    for (const auto& member : *group) readParameterXml(element, *member);
  } else {
    parameter.fromString(element.getValueText());
  }
}
