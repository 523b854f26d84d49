#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace quadrelle {

// A list of class references that keeps the order of addition and finds a class by its exact,
// case-sensitive name. A class reference is any type with a `Name` member.
template <class TClassRef>
class TClassList {
 public:
  void Add(const TClassRef* classRef) { classes_.push_back(classRef); }

  const TClassRef* Find(std::string_view name) const {
    for (const TClassRef* classRef : classes_)
      if (name == classRef->Name) return classRef;
    return nullptr;
  }

  std::size_t Count() const { return classes_.size(); }
  const TClassRef* operator[](std::size_t index) const { return classes_[index]; }

 private:
  std::vector<const TClassRef*> classes_;
};

}  // namespace quadrelle
