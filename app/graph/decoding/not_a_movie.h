#pragma once

#include <QString>

#include <optional>
#include <string>

namespace quadrelle {

// What a file that is plainly no movie is, as a user calls it: "a folder", "a playlist", "a
// picture" or "text". Nothing for a file that may be a movie: the graph tries that one and
// refuses it with its own error if it is not. Decided by GStreamer's type finding on the
// file's first bytes, so it is known before anything that plays is stopped.
std::optional<std::string> WhatTheFileIsInstead(const QString& fileName);

}  // namespace quadrelle
