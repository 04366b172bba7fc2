// Named values that controls edit and settings files store: ofAbstractParameter, ofParameter<T>
// (a handle on a shared value record) and ofParameterGroup (an ordered, named list of handles).
// Parameters know their text form but nothing of files, controls or drawing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/events.h"
#include "gui/value_text.h"

namespace of::detail {
struct GroupRecord;
}

class ofAbstractParameter {
 public:
  virtual ~ofAbstractParameter() = default;

  virtual std::string getName() const = 0;
  virtual void setName(const std::string& name) = 0;
  // The name as a settings element name (see sanitizeName); a group adds its own rule.
  virtual std::string safeName() const { return sanitizeName(getName()); }
  std::string getEscapedName() const { return safeName(); }
  // Turns each space, "<", ">", "{", "}", "[", "]", ",", "(", ")", "/", "\", "." and "#" into "_".
  static std::string sanitizeName(const std::string& name);

  // The value text (value_text.h) and its reverse, which assigns through the ordinary setter.
  virtual std::string toString() const = 0;
  std::string asString() const { return toString(); }
  virtual void fromString(const std::string& text) = 0;

  virtual std::string typeName() const = 0;
  bool isGroup() const;
  virtual bool isSavable() const = 0;
  virtual void setSerializable(bool savable) = 0;

  // A new handle on the same record.
  virtual std::shared_ptr<ofAbstractParameter> newReference() const = 0;

 protected:
  friend class ofParameterGroup;
  // Groups that hold this record hear of its changes.
  virtual void addParent(const std::shared_ptr<of::detail::GroupRecord>& parent) = 0;
};

namespace of::detail {

using ParentList = std::vector<std::weak_ptr<GroupRecord>>;

struct GroupRecord {
  std::string name;
  std::vector<std::shared_ptr<ofAbstractParameter>> parameters;
  ofEvent<ofAbstractParameter> parameterChangedE;
  ParentList parents;
  bool serializable = true;
};

// Raises the changed event of every group above the parameter, nearest first.
void notifyParents(const ParentList& parents, ofAbstractParameter& changed);

template <class T>
std::string valueTypeName() {
  if constexpr (std::is_same_v<T, float>) {
    return "float";
  } else if constexpr (std::is_same_v<T, double>) {
    return "double";
  } else if constexpr (std::is_same_v<T, int>) {
    return "int";
  } else if constexpr (std::is_same_v<T, bool>) {
    return "bool";
  } else {
    static_assert(std::is_same_v<T, std::string>, "parameters hold float, double, int, bool or string");
    return "string";
  }
}

}  // namespace of::detail

template <class T>
class ofParameter : public ofAbstractParameter {
 public:
  struct Value {
    std::string name;
    T value{};
    T min{};
    T max{};
    bool serializable = true;
    ofEvent<T> changedE;
    of::detail::ParentList parents;
  };

  ofParameter() : obj_(std::make_shared<Value>()) {}
  ofParameter(const std::string& name, const T& value) : ofParameter() { set(name, value); }
  ofParameter(const std::string& name, const T& value, const T& min, const T& max) : ofParameter() {
    set(name, value, min, max);
  }
  // Copies share the record: a change through one is seen through all.
  ofParameter(const ofParameter&) = default;
  ofParameter& operator=(const ofParameter&) = default;

  ofParameter& set(const std::string& name, const T& value) {
    obj_->name = name;
    set(value);
    return *this;
  }
  ofParameter& set(const std::string& name, const T& value, const T& min, const T& max) {
    obj_->name = name;
    obj_->min = min;
    obj_->max = max;
    set(value);
    return *this;
  }
  // The setter: stores the value, then runs the change listeners and tells the groups above.
  void set(const T& value) {
    obj_->value = value;
    T notified = obj_->value;
    obj_->changedE.notify(notified);
    of::detail::notifyParents(obj_->parents, *this);
  }
  ofParameter& operator=(const T& value) {
    set(value);
    return *this;
  }

  const T& get() const { return obj_->value; }
  operator const T&() const { return obj_->value; }
  const T& getMin() const { return obj_->min; }
  const T& getMax() const { return obj_->max; }
  void setMin(const T& min) { obj_->min = min; }
  void setMax(const T& max) { obj_->max = max; }

  ofEvent<T>& changedEvent() { return obj_->changedE; }
  bool isReferenceTo(const ofParameter& other) const { return obj_ == other.obj_; }

  std::string getName() const override { return obj_->name; }
  void setName(const std::string& name) override { obj_->name = name; }
  std::string toString() const override { return ofValueToText(obj_->value); }
  void fromString(const std::string& text) override { set(ofTextToValue<T>(text)); }
  std::string typeName() const override { return "ofParameter<" + of::detail::valueTypeName<T>() + ">"; }
  bool isSavable() const override { return obj_->serializable; }
  void setSerializable(bool savable) override { obj_->serializable = savable; }
  std::shared_ptr<ofAbstractParameter> newReference() const override {
    return std::make_shared<ofParameter>(*this);
  }

 protected:
  void addParent(const std::shared_ptr<of::detail::GroupRecord>& parent) override {
    obj_->parents.push_back(parent);
  }

 private:
  std::shared_ptr<Value> obj_;
};

class ofParameterGroup : public ofAbstractParameter {
 public:
  using const_iterator = std::vector<std::shared_ptr<ofAbstractParameter>>::const_iterator;

  ofParameterGroup();
  explicit ofParameterGroup(const std::string& name);
  // Copies share the record, as parameters do.
  ofParameterGroup(const ofParameterGroup&) = default;
  ofParameterGroup& operator=(const ofParameterGroup&) = default;

  // Appends a handle on the parameter's record, after those already held.
  void add(ofAbstractParameter& parameter);
  void clear();
  std::size_t size() const;
  ofAbstractParameter& get(std::size_t index) const;
  // The first member of that name, or null.
  ofAbstractParameter* find(const std::string& name) const;
  const_iterator begin() const;
  const_iterator end() const;
  ofEvent<ofAbstractParameter>& parameterChangedEvent();

  std::string getName() const override;
  void setName(const std::string& name) override;
  // An unnamed group is stored as "group".
  std::string safeName() const override;
  // One "name=value" line per member; a group has no value of its own to read back.
  std::string toString() const override;
  void fromString(const std::string& text) override;
  std::string typeName() const override { return "ofParameterGroup"; }
  bool isSavable() const override;
  void setSerializable(bool savable) override;
  std::shared_ptr<ofAbstractParameter> newReference() const override;

 protected:
  void addParent(const std::shared_ptr<of::detail::GroupRecord>& parent) override;

 private:
  std::shared_ptr<of::detail::GroupRecord> obj_;
};
