#pragma once

namespace quadrelle {

// One kind of GStreamer element the program makes: its factory, and the Debian 12 package
// that provides it, so that a missing element is reported with what to install.
struct TElementKind {
  const char* Factory;
  const char* Package;
};

// Every element the program makes, in one place.
inline constexpr TElementKind kFileSource{"filesrc", "libgstreamer1.0-0"};
inline constexpr TElementKind kQueue{"queue", "libgstreamer1.0-0"};
inline constexpr TElementKind kCapsFilter{"capsfilter", "libgstreamer1.0-0"};
inline constexpr TElementKind kIdentity{"identity", "libgstreamer1.0-0"};
inline constexpr TElementKind kFakeSink{"fakesink", "libgstreamer1.0-0"};
inline constexpr TElementKind kDecodeBin{"decodebin", "gstreamer1.0-plugins-base"};
inline constexpr TElementKind kVideoConvert{"videoconvert", "gstreamer1.0-plugins-base"};
inline constexpr TElementKind kAudioConvert{"audioconvert", "gstreamer1.0-plugins-base"};
inline constexpr TElementKind kAudioResample{"audioresample", "gstreamer1.0-plugins-base"};
inline constexpr TElementKind kAviDemux{"avidemux", "gstreamer1.0-plugins-good"};
inline constexpr TElementKind kAutoAudioSink{"autoaudiosink", "gstreamer1.0-plugins-good"};
inline constexpr TElementKind kGlImageSink{"glimagesink", "gstreamer1.0-gl"};
inline constexpr TElementKind kXvImageSink{"xvimagesink", "gstreamer1.0-x"};
inline constexpr TElementKind kXImageSink{"ximagesink", "gstreamer1.0-x"};

}  // namespace quadrelle
