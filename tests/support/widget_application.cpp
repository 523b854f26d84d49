/*
 * Runs the tests around one offscreen Qt application and collects the exceptions that escape its
 * event handlers. The application catches them while delivering an event and appends their text to
 * a list handed out by reference; nothing here empties it between tests.
 */
#include "support/widget_application.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <exception>
#include <memory>

#include "quadrelle/engine.h"
#include "support/private_home.h"

namespace quadrelle::testing {

namespace {

std::vector<std::string> escapedErrors;

class TRecordingApplication : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      escapedErrors.emplace_back(error.what());
    } catch (...) {
      // A thrown object of another type has no text, but still counts as an entry.
      escapedErrors.emplace_back();
    }
    return false;
  }
};

// Built before the first test and torn down after the last, while Qt is still whole.
class TWidgetApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TPrivateHome>();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    StartupEngine();
    application_ = std::make_unique<TRecordingApplication>(argc_, argv_);
  }
  void TearDown() override {
    // The reverse of the set-up order: the application goes while the engine is still running.
    application_.reset();
    ShutdownEngine();
    home_.reset();
  }

 private:
  std::unique_ptr<TPrivateHome> home_;
  std::unique_ptr<TRecordingApplication> application_;
  // QApplication keeps referring to argc and argv, so they must outlive it.
  static inline char programName_[] = "frame_tests";
  static inline char* argv_[] = {programName_, nullptr};
  static inline int argc_ = 1;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TWidgetApplicationEnvironment);

}  // namespace

std::vector<std::string>& EscapedErrors() { return escapedErrors; }

}  // namespace quadrelle::testing
