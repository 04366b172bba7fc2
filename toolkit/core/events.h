// Events with priorities: listeners run in ascending priority, equal priorities in the order they
// were added, and a listener that returns true consumes the event so that later ones do not run.
// Not thread-safe: every event of this toolkit is raised and listened to on the main thread.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

enum ofEventOrder { OF_EVENT_ORDER_BEFORE_APP = 0, OF_EVENT_ORDER_APP = 100, OF_EVENT_ORDER_AFTER_APP = 200 };

// Removes its listener when destroyed (or when unsubscribe is called). Move-only.
class ofEventListener {
 public:
  ofEventListener() = default;
  explicit ofEventListener(std::function<void()> remove) : remove_(std::move(remove)) {}
  ofEventListener(ofEventListener&& other) noexcept : remove_(std::move(other.remove_)) {
    other.remove_ = nullptr;
  }
  ofEventListener& operator=(ofEventListener&& other) noexcept {
    if (this != &other) {
      unsubscribe();
      remove_ = std::move(other.remove_);
      other.remove_ = nullptr;
    }
    return *this;
  }
  ofEventListener(const ofEventListener&) = delete;
  ofEventListener& operator=(const ofEventListener&) = delete;
  ~ofEventListener() { unsubscribe(); }

  void unsubscribe() {
    if (remove_) {
      auto remove = std::move(remove_);
      remove_ = nullptr;
      remove();
    }
  }

 private:
  std::function<void()> remove_;
};

template <class ArgT>
class ofEvent {
 public:
  using Id = std::size_t;

  ofEvent() = default;
  ofEvent(const ofEvent&) = delete;
  ofEvent& operator=(const ofEvent&) = delete;
  ~ofEvent() { state_->alive = false; }

  // Adds a listener; f takes ArgT& and returns bool (true consumes) or void.
  template <class F>
  Id add(F&& f, int priority = OF_EVENT_ORDER_AFTER_APP) {
    auto entry = std::make_shared<Entry>();
    entry->id = ++state_->nextId;
    entry->priority = priority;
    if constexpr (std::is_same_v<std::invoke_result_t<F&, ArgT&>, bool>) {
      entry->fn = std::forward<F>(f);
    } else {
      entry->fn = [g = std::forward<F>(f)](ArgT& a) mutable {
        g(a);
        return false;
      };
    }
    auto& list = state_->entries;
    auto pos = list.begin();
    while (pos != list.end() && (*pos)->priority <= priority) ++pos;
    list.insert(pos, entry);
    return entry->id;
  }

  // As add, but the listener lives as long as the returned token.
  template <class F>
  [[nodiscard]] ofEventListener newListener(F&& f, int priority = OF_EVENT_ORDER_AFTER_APP) {
    Id id = add(std::forward<F>(f), priority);
    std::weak_ptr<State> weak = state_;
    return ofEventListener([weak, id] {
      if (auto s = weak.lock()) {
        if (s->alive) removeFrom(*s, id);
      }
    });
  }

  void remove(Id id) { removeFrom(*state_, id); }

  void clear() {
    for (auto& e : state_->entries) e->removed = true;
    state_->entries.clear();
  }

  // Runs the listeners in order; returns true when one of them consumed the event.
  bool notify(ArgT& args) {
    if (!state_->enabled) return false;
    // A snapshot, so listeners may add or remove listeners while the event runs.
    auto snapshot = state_->entries;
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (e->fn(args)) return true;
    }
    return false;
  }

  std::size_t size() const { return state_->entries.size(); }
  void enable() { state_->enabled = true; }
  void disable() { state_->enabled = false; }
  bool isEnabled() const { return state_->enabled; }

 private:
  struct Entry {
    Id id = 0;
    int priority = 0;
    bool removed = false;
    std::function<bool(ArgT&)> fn;
  };
  struct State {
    std::vector<std::shared_ptr<Entry>> entries;
    Id nextId = 0;
    bool enabled = true;
    bool alive = true;
  };

  static void removeFrom(State& s, Id id) {
    for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        s.entries.erase(it);
        return;
      }
    }
  }

  std::shared_ptr<State> state_ = std::make_shared<State>();
};
