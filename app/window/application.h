#pragma once

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

class QMessageBox;
class QWidget;

namespace quadrelle {

// The text an error is shown with: its message, with a full stop added when the last character
// sorts after the full stop (so "Not found" gains one and "Failed ($80004005)." does not).
QString ErrorText(std::string_view message);

// The box an error is shown in: the error icon, one OK button, and the text as plain text, so
// that a file name such as "<b>x</b>.avi" in a message reads as it is spelt. The detail, when
// there is one (the name of the file the error came from), goes below the text, plain too.
std::unique_ptr<QMessageBox> CreateErrorBox(QWidget* parent, const QString& title,
                                            const QString& text, const QString& detail = QString());

// The application object. Every error that escapes a handler ends up in notify(), which shows
// it in one message box and lets the program go on; this is the only place errors are shown.
// The box is a modal dialog with an event loop of its own, so it opens only once the event
// that raised the error has unwound back to the event loop: never inside a paint or in the
// middle of a graph callback.
class TApplication : public QApplication {
 public:
  // Receives the title, the text and the detail of each error shown; by default a critical
  // message box.
  using TErrorBox =
      std::function<void(const QString& title, const QString& text, const QString& detail)>;

  // Also gives every window the program's icon and names its desktop entry, so that the task
  // bar shows the icon and groups the windows under it.
  TApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // Runs the program: its start-up, its message loop and its shut-down. An error that escapes
  // them is shown like any other and ends the program with a failure status.
  int Run(const std::function<void()>& program) const;

  // Shows an error the way every escaped error is shown, at once. Anything that is not a
  // std::exception is shown with an empty message; an error met opening a file names the file
  // in the detail.
  void ShowException(const std::exception_ptr& error) const;
  // The same, once control is back in the event loop.
  void ShowExceptionLater(const std::exception_ptr& error);

  // The executable's file name without its extension.
  static QString Title();

  void SetErrorBox(TErrorBox errorBox) { errorBox_ = std::move(errorBox); }

 private:
  TErrorBox errorBox_;
};

}  // namespace quadrelle
