#pragma once

#include <QString>
#include <vector>

#include "support/process_events.h"

namespace quadrelle {

class TApplication;

namespace testing {

// One error as the application would show it.
struct TShownError {
  QString Title;
  QString Text;
  QString Detail;
};

// The application object of the window tests: Qt's offscreen platform, GStreamer initialised,
// and every error box recorded instead of shown, so a test can count them.
TApplication& TestApplication();
std::vector<TShownError>& ShownErrors();

}  // namespace testing
}  // namespace quadrelle
