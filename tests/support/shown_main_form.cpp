#include "support/shown_main_form.h"

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QPushButton>

#include "app/window/paint_box32.h"
#include "support/path_text.h"
#include "support/test_application.h"

namespace quadrelle::testing {

namespace {

// Far beyond any open command that works; only a hang reaches it.
constexpr int kOpenGiveUpMilliseconds = 120'000;

}  // namespace

bool AllStagesPainted(const TMainForm& form) {
  return form.Stage1->BufferValid() && form.Stage2->BufferValid() && form.Stage3->BufferValid();
}

void ProcessEventsFor(std::chrono::milliseconds duration) {
  ProcessEventsUntil([] { return false; }, static_cast<int>(duration.count()));
}

TShownMainForm::TShownMainForm() {
  TestApplication();
  ShownErrors().clear();
  form_ = std::make_unique<TMainForm>();
  form_->SetFileChoice([this] { return nextFile_; });
  form_->show();
  EXPECT_TRUE(ProcessEventsUntil([&] { return form_->isVisible() && AllStagesPainted(*form_); }));
}

TShownMainForm::~TShownMainForm() {
  form_->close();
  form_.reset();
  // Lets the deferred deletions and queued repaints of the window's controls run out.
  ProcessEventsFor(std::chrono::milliseconds(20));
}

std::chrono::milliseconds TShownMainForm::Open(const std::filesystem::path& file) {
  nextFile_ = PathText(file);
  const auto start = std::chrono::steady_clock::now();
  form_->Button1->click();
  WaitForQueuedCommands();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

void TShownMainForm::WaitForQueuedCommands() {
  bool returned = false;
  // Queued behind the commands, so it runs once they have returned, whether they succeeded or
  // raised.
  QMetaObject::invokeMethod(
      form_.get(), [&returned] { returned = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(ProcessEventsUntil([&] { return returned; }, kOpenGiveUpMilliseconds))
      << "the open command hangs";
}

}  // namespace quadrelle::testing
