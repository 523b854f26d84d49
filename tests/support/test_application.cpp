#include "support/test_application.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/window/application.h"
#include "quadrelle/engine.h"
#include "support/private_home.h"

namespace quadrelle::testing {

namespace {

// Built before the first test and torn down after the last, while Qt and GStreamer are still
// whole; a function-local static would be destroyed too late, after Qt's own globals.
class TApplicationEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    home_ = std::make_unique<TPrivateHome>();
    // The window tests run offscreen; a test of the X11 window names the platform, under an X
    // server of its own.
    const QByteArray platform = qgetenv("QUADRELLE_TEST_PLATFORM");
    qputenv("QT_QPA_PLATFORM", platform.isEmpty() ? QByteArrayLiteral("offscreen") : platform);
    StartupEngine();
    gst_init(nullptr, nullptr);
    application_ = std::make_unique<TApplication>(argc_, argv_);
    // Tests close windows without running the main loop; that must not end the application.
    application_->setQuitOnLastWindowClosed(false);
    application_->SetErrorBox([](const QString& title, const QString& text, const QString& detail) {
      shownErrors_.push_back({title, text, detail});
    });
  }
  void TearDown() override {
    application_.reset();
    ShutdownEngine();
    home_.reset();
  }

  static TApplication& Application() { return *application_; }
  static std::vector<TShownError>& Errors() { return shownErrors_; }

 private:
  static inline std::unique_ptr<TPrivateHome> home_;
  static inline std::unique_ptr<TApplication> application_;
  static inline std::vector<TShownError> shownErrors_;
  static inline char programName_[] = "app_tests";
  static inline char* argv_[] = {programName_, nullptr};
  static inline int argc_ = 1;
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

TApplication& TestApplication() { return TApplicationEnvironment::Application(); }

std::vector<TShownError>& ShownErrors() { return TApplicationEnvironment::Errors(); }

}  // namespace quadrelle::testing
