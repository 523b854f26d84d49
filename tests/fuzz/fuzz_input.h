#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quadrelle::fuzz {

// Reads typed values off the front of a fuzzer's input; past the end every value is 0, so any
// input, however short, describes a complete case.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <class T>
  T Take() {
    T value{};
    const std::size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
    std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }

  // A value in [low, high].
  std::int32_t TakeInRange(std::int32_t low, std::int32_t high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1u;
    return low + static_cast<std::int32_t>(Take<std::uint32_t>() % span);
  }

  bool TakeBool() { return (Take<std::uint8_t>() & 1u) != 0; }

  const std::uint8_t* Rest() const { return data_; }
  std::size_t RestSize() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace quadrelle::fuzz
