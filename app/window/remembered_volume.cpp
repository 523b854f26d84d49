/*
 * Keeps the volume under one settings key, opened anew on each call; reading limits the number,
 * writing stores it as given.
 */
#include "app/window/remembered_volume.h"

#include <QSettings>
#include <algorithm>

#include "app/window/program_settings.h"

namespace quadrelle {

namespace {

constexpr const char* kVolumeKey = "VolumePercent";
constexpr int kFullVolume = 100;

}  // namespace

int RememberedVolume() {
  const QSettings settings(kSettingsOrganization, kSettingsApplication);
  bool valid = false;
  // A missing key reads as 100; text that is no number leaves valid false.
  const int percent = settings.value(kVolumeKey, kFullVolume).toInt(&valid);
  // A hand-edited file may say anything.
  return valid ? std::clamp(percent, 0, kFullVolume) : kFullVolume;
}

void RememberVolume(int percent) {
  QSettings settings(kSettingsOrganization, kSettingsApplication);
  settings.setValue(kVolumeKey, percent);
}

}  // namespace quadrelle
