#pragma once
// Events with prioritised listeners. A listener is an object and one of its member functions; lower
// priorities run first and listeners of equal priority run in the order they were added.
// Adding a listener that is already there (same class, object and member function) replaces it. The
// class is part of a listener's identity, so a base-class handler and a derived override registered on
// the same object stay two listeners.
// Guarded by one mutex: listeners may be added on the main thread while another thread notifies
// (Link's thread notifies its tempo event). Notify calls a snapshot taken under the lock, so a listener
// may add or remove listeners while it runs.

#include <array>
#include <cstring>
#include <functional>
#include <mutex>
#include <typeindex>
#include <vector>

enum ofEventOrder {
  OF_EVENT_ORDER_BEFORE_APP = 0,
  OF_EVENT_ORDER_APP = 100,
  OF_EVENT_ORDER_AFTER_APP = 200,
};

template <typename T>
class ofEvent {
 public:
  template <class Listener>
  void add(Listener* object, void (Listener::*method)(T&), int priority) {
    Record record{Key::of(object, method), priority, [object, method](T& args) { (object->*method)(args); }};
    std::lock_guard<std::mutex> lock(mutex_);
    eraseLocked(record.key);
    auto at = records_.begin();
    while (at != records_.end() && at->priority <= priority) ++at;
    records_.insert(at, std::move(record));
  }

  template <class Listener>
  void remove(Listener* object, void (Listener::*method)(T&), int /*priority*/) {
    std::lock_guard<std::mutex> lock(mutex_);
    eraseLocked(Key::of(object, method));
  }

  void notify(T& args) {
    std::vector<Record> snapshot;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      snapshot = records_;
    }
    for (auto& record : snapshot) record.call(args);
  }

  size_t size() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return records_.size();
  }

 private:
  struct Key {
    std::type_index type{typeid(void)};
    const void* object = nullptr;
    std::array<unsigned char, 2 * sizeof(void*)> method{};

    template <class Listener, class Method>
    static Key of(Listener* object, Method method) {
      static_assert(sizeof(Method) <= 2 * sizeof(void*), "member function pointer too large");
      Key key;
      key.type = std::type_index(typeid(Listener));
      key.object = object;
      std::memcpy(key.method.data(), &method, sizeof(Method));
      return key;
    }
    bool operator==(const Key& other) const {
      return type == other.type && object == other.object && method == other.method;
    }
  };
  struct Record {
    Key key;
    int priority;
    std::function<void(T&)> call;
  };

  void eraseLocked(const Key& key) {
    for (auto it = records_.begin(); it != records_.end(); ++it) {
      if (it->key == key) {
        records_.erase(it);
        return;
      }
    }
  }

  mutable std::mutex mutex_;
  std::vector<Record> records_;
};

template <typename T, class Listener>
void ofAddListener(ofEvent<T>& event, Listener* object, void (Listener::*method)(T&),
                   int priority = OF_EVENT_ORDER_AFTER_APP) {
  event.add(object, method, priority);
}

template <typename T, class Listener>
void ofRemoveListener(ofEvent<T>& event, Listener* object, void (Listener::*method)(T&),
                      int priority = OF_EVENT_ORDER_AFTER_APP) {
  event.remove(object, method, priority);
}

template <typename T>
void ofNotifyEvent(ofEvent<T>& event, T& args) {
  event.notify(args);
}
