#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace quadrelle {

class TApplication;

namespace testing {

// One error as the application would show it.
struct TShownError {
  QString Title;
  QString Text;
};

// The application object of the window tests: Qt's offscreen platform, GStreamer initialised,
// and every error box recorded instead of shown, so a test can count them.
TApplication& TestApplication();
std::vector<TShownError>& ShownErrors();

// Runs the window thread's event loop until the condition holds or the time runs out; returns
// the condition's final value.
bool ProcessEventsUntil(const std::function<bool()>& condition, int timeoutMilliseconds = 5000);

}  // namespace testing
}  // namespace quadrelle
