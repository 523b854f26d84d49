#pragma once

namespace quadrelle {

// The sound's level in percent (0 to 100), kept across runs in the user's configuration beside
// the last movie's folder (program_settings.h). Full until the user first changes it.
int RememberedVolume();
void RememberVolume(int percent);

}  // namespace quadrelle
