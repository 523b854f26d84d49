#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <utility>

namespace quadrelle {

// How a handle takes an object it is given: it either takes over a reference the caller
// already owns (a "transfer full" return value) or adds one of its own ("transfer none").
enum TRefMode : std::uint8_t { rmHasRef, rmNeedsRef };

// How a handle adds and drops references to objects of type T: each owned type names its
// traits below, so a handle can only own what its traits know how to release, and a handle of
// an unlisted type does not compile.
template <class T>
struct TGstRefTraits;

// A shared-reference owner for GStreamer objects. The traits say how to add and drop a
// reference and how to sink a floating one; a floating object (a freshly made element) is
// always sunk on adoption, so the handle owns a plain reference in every case and the object
// dies exactly when its last owner lets go.
template <class T>
class TGstHandle {
  using Traits = TGstRefTraits<T>;

 public:
  TGstHandle() = default;
  TGstHandle(T* object, TRefMode mode) : object_(object) {
    if (!object_) return;
    if (Traits::IsFloating(object_))
      Traits::Sink(object_);
    else if (mode == rmNeedsRef)
      Traits::Ref(object_);
  }
  TGstHandle(const TGstHandle& other) : TGstHandle(other.object_, rmNeedsRef) {}
  TGstHandle(TGstHandle&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  TGstHandle& operator=(TGstHandle other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~TGstHandle() { Reset(); }

  void Reset() {
    if (T* object = std::exchange(object_, nullptr)) Traits::Unref(object);
  }
  T* Get() const { return object_; }
  // Hands the caller this handle's reference, for calls that take ownership ("transfer full").
  T* Release() { return std::exchange(object_, nullptr); }
  explicit operator bool() const { return object_ != nullptr; }

  friend bool operator==(const TGstHandle& a, const TGstHandle& b) {
    return a.object_ == b.object_;
  }

 private:
  T* object_ = nullptr;
};

// Everything derived from GstObject: elements, bins, pads, buses, clocks, factories.
struct TGstObjectTraits {
  static bool IsFloating(void* object) { return g_object_is_floating(object); }
  static void Sink(void* object) { gst_object_ref_sink(object); }
  static void Ref(void* object) { gst_object_ref(object); }
  static void Unref(void* object) { gst_object_unref(object); }
};

// Mini objects (messages, caps, buffers, samples) are never floating.
struct TGstMiniObjectTraits {
  static bool IsFloating(void*) { return false; }
  static void Sink(void*) {}
  static void Ref(void* object) { gst_mini_object_ref(static_cast<GstMiniObject*>(object)); }
  static void Unref(void* object) { gst_mini_object_unref(static_cast<GstMiniObject*>(object)); }
};

template <>
struct TGstRefTraits<GstElement> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstPad> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstBus> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstClock> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstElementFactory> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstBufferPool> : TGstObjectTraits {};
template <>
struct TGstRefTraits<GstMessage> : TGstMiniObjectTraits {};
template <>
struct TGstRefTraits<GstCaps> : TGstMiniObjectTraits {};
template <>
struct TGstRefTraits<GstBuffer> : TGstMiniObjectTraits {};
template <>
struct TGstRefTraits<GstSample> : TGstMiniObjectTraits {};

using TGstElementHandle = TGstHandle<GstElement>;
using TGstPadHandle = TGstHandle<GstPad>;
using TGstBusHandle = TGstHandle<GstBus>;
using TGstClockHandle = TGstHandle<GstClock>;
using TGstElementFactoryHandle = TGstHandle<GstElementFactory>;
using TGstBufferPoolHandle = TGstHandle<GstBufferPool>;
using TGstMessageHandle = TGstHandle<GstMessage>;
using TGstCapsHandle = TGstHandle<GstCaps>;
using TGstBufferHandle = TGstHandle<GstBuffer>;
using TGstSampleHandle = TGstHandle<GstSample>;

}  // namespace quadrelle
