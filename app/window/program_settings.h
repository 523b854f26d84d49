#pragma once

namespace quadrelle {

// The names under which the program keeps what it remembers across runs (QSettings: under the
// XDG configuration folder, quadrelle/quadrelle.conf).
inline constexpr const char* kSettingsOrganization = "quadrelle";
inline constexpr const char* kSettingsApplication = "quadrelle";

}  // namespace quadrelle
