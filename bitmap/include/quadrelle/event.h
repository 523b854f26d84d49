#pragma once

#include <utility>

namespace quadrelle {

// An event is a bound pair of object and method. An unset event is empty and callers skip it.
// It is two words, trivially copyable and allocation-free, so it can sit in per-pixel paths.
template <class... Args>
class TEvent {
 public:
  constexpr TEvent() = default;

  template <auto Method, class Object>
  static TEvent Bind(Object* object) {
    return TEvent(const_cast<void*>(static_cast<const void*>(object)),
                  [](void* self, Args... args) {
                    (static_cast<Object*>(self)->*Method)(std::forward<Args>(args)...);
                  });
  }

  // Binds a plain function that takes the context first; for callers that are not classes.
  static TEvent Bind(void* context, void (*function)(void*, Args...)) {
    return TEvent(context, function);
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  void operator()(Args... args) const { thunk_(object_, std::forward<Args>(args)...); }
  const void* Object() const { return object_; }

  friend bool operator==(const TEvent& a, const TEvent& b) {
    return a.object_ == b.object_ && a.thunk_ == b.thunk_;
  }

 private:
  using Thunk = void (*)(void*, Args...);
  TEvent(void* object, Thunk thunk) : object_(object), thunk_(thunk) {}

  void* object_ = nullptr;
  Thunk thunk_ = nullptr;
};

}  // namespace quadrelle
