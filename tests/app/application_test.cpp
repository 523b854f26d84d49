/*
 * Checks how errors become message boxes and how the Qt platform is picked from the environment.
 * Error tests throw from a handler or from start-up code, then read the boxes recorded in
 * ShownErrors, which the fixture empties before each test. Handler errors are delivered first and
 * looked for only after the event loop has turned. Platform tests set the environment variables,
 * call PreferX11Platform and read QT_QPA_PLATFORM back.
 */
#include "app/window/application.h"
#include "app/window/display_platform.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "support/test_application.h"

namespace quadrelle {
namespace {

using testing::ProcessEventsUntil;
using testing::ShownErrors;

struct TextCase {
  const char* message;
  const char* shown;
};

class ErrorTextTest : public ::testing::TestWithParam<TextCase> {};

// The last character decides: 't' in "File not found" sorts after '.', so a stop is added, while
// ')' in "($80040218)" sorts before it and the text stays as it is. An empty message stays empty.
TEST_P(ErrorTextTest, AddsAFullStopOnlyAfterCharactersThatSortAfterIt) {
  EXPECT_EQ(ErrorText(GetParam().message), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorTextTest,
    ::testing::Values(TextCase{"File not found", "File not found."},
                      TextCase{"Cannot render ($80040218).", "Cannot render ($80040218)."},
                      TextCase{"Range 0 to 9", "Range 0 to 9."},  // digits sort after '.'
                      TextCase{"In C:/", "In C:/."},              // so does '/'
                      TextCase{"Stop!", "Stop!"},                 // '!' sorts before it
                      TextCase{"Missing -", "Missing -"},         // so does '-'
                      TextCase{"Trailing space ", "Trailing space "},
                      TextCase{"(nothing)", "(nothing)"},  // ')' too
                      TextCase{"Fichier illisible \xC3\xA9", "Fichier illisible \xC3\xA9."},
                      TextCase{"", ""}));

// An object whose event handler runs whatever the test gives it, through the event loop.
class HandlerObject : public QObject {
 public:
  explicit HandlerObject(std::function<void()> handler) : handler_(std::move(handler)) {}
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    // Counted before the handler runs, so a call that throws is counted too.
    ++handled_;
    handler_();
    return true;
  }
  int handled_ = 0;

 private:
  std::function<void()> handler_;
};

// Posts and delivers at once, but only the receiver's own posted events. The event loop does not
// turn here, so a test can look at the state between the throw and the box. The event must come
// from new, because postEvent takes ownership of it.
void DeliverUserEvent(QObject& receiver) {
  QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
  QCoreApplication::sendPostedEvents(&receiver);
}

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestApplication();
    // The list is shared between tests, and the exact counts below would otherwise include earlier
    // boxes.
    ShownErrors().clear();
  }
};

TEST_F(ApplicationTest, AnErrorEscapingAHandlerIsShownOnceBackInTheEventLoopAndTheProgramGoesOn) {
  HandlerObject failing([] { throw std::runtime_error("The file is damaged"); });
  DeliverUserEvent(failing);
  // The handler has unwound, but the box waits for the event loop: a modal box opened here
  // would run its own loop inside whatever sent the event (a paint, a graph callback).
  EXPECT_TRUE(ShownErrors().empty());
  ASSERT_TRUE(ProcessEventsUntil([] { return !ShownErrors().empty(); }));
  // The condition never holds, so this keeps the loop turning up to its limit and gives a
  // duplicate box time to appear before the count.
  ProcessEventsUntil([] { return false; }, 50);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Title, TApplication::Title());
  EXPECT_EQ(ShownErrors()[0].Title, "app_tests");
  EXPECT_EQ(ShownErrors()[0].Text, "The file is damaged.");

  int calls = 0;
  HandlerObject working([&] { ++calls; });
  // A handler that works between two failures shows that events are still dispatched after an
  // error.
  DeliverUserEvent(working);
  DeliverUserEvent(failing);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(failing.handled_, 2);
  // The first box is still in the list, so the second failure brings the size to 2.
  EXPECT_TRUE(ProcessEventsUntil([] { return ShownErrors().size() == 2; }));
}

TEST_F(ApplicationTest, TheErrorBoxShowsItsTextAsPlainText) {
  // The tags and the entity would vanish or change if the box read its text as markup; as plain
  // text they appear letter for letter.
  const QString text = QStringLiteral("Could not read <b>x</b>.avi &amp; more.");
  const std::unique_ptr<QMessageBox> box =
      CreateErrorBox(nullptr, QStringLiteral("quadrelle"), text);
  EXPECT_EQ(box->textFormat(), Qt::PlainText);
  EXPECT_EQ(box->text(), text);
  EXPECT_EQ(box->windowTitle(), "quadrelle");
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

TEST_F(ApplicationTest, AnErrorEscapingStartUpIsShownAndEndsTheProgramWithAFailure) {
  // No events are processed after Run returns, so the box must already have been shown by then.
  const int status =
      testing::TestApplication().Run([] { throw std::runtime_error("No video output"); });
  EXPECT_EQ(status, EXIT_FAILURE);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Text, "No video output.");
}

TEST_F(ApplicationTest, AnErrorInAHandlerWhileTheProgramRunsDoesNotEndItBadly) {
  HandlerObject failing([] { throw std::runtime_error("Broken frame"); });
  const int status = testing::TestApplication().Run([&] {
    // Both the failing event and the exit wait in the queue until exec runs; calling exit directly
    // before exec would have no effect. The result of exec is dropped, so the status compared
    // below is the one Run itself chooses.
    QCoreApplication::postEvent(&failing, new QEvent(QEvent::User));
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
  });
  EXPECT_EQ(status, EXIT_SUCCESS);
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Text, "Broken frame.");
}

TEST_F(ApplicationTest, AnErrorThatIsNotAnExceptionObjectIsShownWithAnEmptyMessage) {
  // An int carries no message text, and the empty message gets no full stop either.
  HandlerObject failing([] { throw 42; });
  DeliverUserEvent(failing);
  ASSERT_TRUE(ProcessEventsUntil([] { return !ShownErrors().empty(); }));
  EXPECT_EQ(ShownErrors()[0].Text, "");
}

// Sets or clears environment variables for one test and restores them afterwards.
class TEnvironment {
 public:
  ~TEnvironment() {
    // An empty optional means the variable was not set at all, which is kept apart from one set to
    // an empty value.
    for (const auto& [name, value] : saved_)
      if (value)
        qputenv(name, *value);
      else
        qunsetenv(name);
  }
  void Set(const char* name, const char* value) {
    // Saved only once per key, so a repeated Set does not replace the value from before the test
    // with one the test made.
    if (!saved_.contains(name))
      saved_[name] = qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    if (value)
      qputenv(name, QByteArray(value));
    else
      qunsetenv(name);
  }

 private:
  // Holds the name pointers themselves, so they must stay valid until the destructor runs; the
  // tests pass string literals.
  std::map<const char*, std::optional<QByteArray>> saved_;
};

struct TPlatformCase {
  const char* Chosen;   // QT_QPA_PLATFORM; null when unset
  const char* Display;  // DISPLAY; null when unset
  const char* Expected;
};

class PreferX11PlatformTest : public ::testing::TestWithParam<TPlatformCase> {};

TEST_P(PreferX11PlatformTest, TriesX11FirstWhereThereIsADisplayUnlessTheUserChose) {
  const TPlatformCase& c = GetParam();
  TEnvironment environment;
  // Set even when the case leaves it unset: this saves the old value, so whatever
  // PreferX11Platform writes is undone when the test ends.
  environment.Set("QT_QPA_PLATFORM", c.Chosen);
  environment.Set("DISPLAY", c.Display);
  environment.Set("WAYLAND_DISPLAY", "wayland-0");
  PreferX11Platform();
  // An unset variable reads as an empty array, so the expected "" also matches a variable that was
  // left alone.
  EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray(c.Expected));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, PreferX11PlatformTest,
    ::testing::Values(TPlatformCase{nullptr, ":0", "xcb;wayland"},  // XWayland there
                      TPlatformCase{nullptr, nullptr, ""},          // Wayland alone
                      TPlatformCase{"wayland", ":0", "wayland"},    // the user's choice
                      TPlatformCase{"offscreen", nullptr, "offscreen"}));

}  // namespace
}  // namespace quadrelle
