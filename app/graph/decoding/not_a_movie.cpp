#include "app/graph/decoding/not_a_movie.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

namespace quadrelle {

namespace {

// A playlist names movies kept elsewhere, and the graph plays one file: streaming manifests
// (HLS, DASH, Smooth Streaming) and lists of addresses are playlists.
constexpr std::array<std::string_view, 4> kPlaylistTypes = {
    "application/x-hls", "application/dash+xml", "application/vnd.ms-sstr+xml", "text/uri-list"};
constexpr std::array<std::string_view, 3> kPlaylistSuffixes = {"m3u", "m3u8", "pls"};

bool OneOf(std::string_view value, std::span<const std::string_view> values) {
  return std::ranges::find(values, value) != values.end();
}

}  // namespace

std::optional<std::string> WhatTheFileIsInstead(const QString& fileName, const GstCaps* headType) {
  const QFileInfo file(fileName);
  if (file.isDir()) return "a folder";
  if (!headType) return std::nullopt;
  const std::string_view name = gst_caps_is_empty(headType)
                                    ? std::string_view()
                                    : gst_structure_get_name(gst_caps_get_structure(headType, 0));
  if (OneOf(name, kPlaylistTypes)) return "a playlist";
  // GStreamer knows no type of PLS lists nor of M3U lists that are not streaming manifests:
  // their head reads as text, or as nothing when it is shorter than a text needs to be told
  // apart. For these the file's suffix says what they are.
  const bool text = name.starts_with("text/");
  const std::string suffix = file.suffix().toLower().toStdString();
  if ((text || name.empty()) && OneOf(suffix, kPlaylistSuffixes)) return "a playlist";
  if (name.starts_with("image/")) return "a picture";
  if (text) return "text";
  return std::nullopt;
}

}  // namespace quadrelle
