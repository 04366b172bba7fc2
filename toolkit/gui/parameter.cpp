// Group records and the name rule; the parameter template lives in parameter.h.
#include "gui/parameter.h"

#include <cstring>

bool ofAbstractParameter::isGroup() const { return dynamic_cast<const ofParameterGroup*>(this) != nullptr; }

std::string ofAbstractParameter::sanitizeName(const std::string& name) {
  static constexpr char kReplaced[] = " <>{}[],()/\\.#";
  std::string safe = name;
  for (char& c : safe) {
    // strchr also finds the terminating zero, so a zero character in the name must be excluded
    // first. "Size (px)" becomes "Size__px_"; the length never changes.
    if (c != '\0' && std::strchr(kReplaced, c) != nullptr) c = '_';
  }
  return safe;
}

void of::detail::notifyParents(const ParentList& parents, ofAbstractParameter& changed) {
  for (const auto& weak : parents) {
    // A parent whose record is gone fails to lock and is skipped. Each parent's own ancestors are
    // told before the next parent, and all of them receive the parameter that changed, not the
    // group in between.
    if (auto parent = weak.lock()) {
      parent->parameterChangedE.notify(changed);
      notifyParents(parent->parents, changed);
    }
  }
}

ofParameterGroup::ofParameterGroup() : obj_(std::make_shared<of::detail::GroupRecord>()) {}

ofParameterGroup::ofParameterGroup(const std::string& name) : ofParameterGroup() { obj_->name = name; }

void ofParameterGroup::add(ofAbstractParameter& parameter) {
  auto reference = parameter.newReference();
  // The handle shares its record with the caller's parameter, so a change made through either one
  // reaches this group. The group owns its handles while they link back weakly, which avoids an
  // ownership cycle.
  reference->addParent(obj_);
  obj_->parameters.push_back(std::move(reference));
}

void ofParameterGroup::clear() { obj_->parameters.clear(); }

std::size_t ofParameterGroup::size() const { return obj_->parameters.size(); }

// An index out of range throws std::out_of_range.
ofAbstractParameter& ofParameterGroup::get(std::size_t index) const { return *obj_->parameters.at(index); }

ofAbstractParameter* ofParameterGroup::find(const std::string& name) const {
  for (const auto& p : obj_->parameters) {
    // Compares the name as set, not the safe name used in settings files.
    if (p->getName() == name) return p.get();
  }
  return nullptr;
}

ofParameterGroup::const_iterator ofParameterGroup::begin() const { return obj_->parameters.begin(); }

ofParameterGroup::const_iterator ofParameterGroup::end() const { return obj_->parameters.end(); }

ofEvent<ofAbstractParameter>& ofParameterGroup::parameterChangedEvent() { return obj_->parameterChangedE; }

std::string ofParameterGroup::getName() const { return obj_->name; }

void ofParameterGroup::setName(const std::string& name) { obj_->name = name; }

std::string ofParameterGroup::safeName() const {
  if (obj_->name.empty()) return "group";
  return sanitizeName(obj_->name);
}

std::string ofParameterGroup::toString() const {
  std::string text;
  for (const auto& p : obj_->parameters) {
    text += p->safeName();
    text += '=';
    // A nested group puts its own lines after the "=": a group n holding c with value 1 gives
    // "n=c=1" and then an empty line.
    text += p->toString();
    text += '\n';
  }
  return text;
}

// Does nothing; settings readers descend into the members instead.
void ofParameterGroup::fromString(const std::string&) {}

bool ofParameterGroup::isSavable() const { return obj_->serializable; }

void ofParameterGroup::setSerializable(bool savable) { obj_->serializable = savable; }

std::shared_ptr<ofAbstractParameter> ofParameterGroup::newReference() const {
  // The copy shares the record, so members added later through one handle show up in the other.
  return std::make_shared<ofParameterGroup>(*this);
}

void ofParameterGroup::addParent(const std::shared_ptr<of::detail::GroupRecord>& parent) {
  obj_->parents.push_back(parent);
}
