#include "app/window/application.h"

#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <cstdlib>
#include <string>

#include "app/window/file_open_error.h"

namespace quadrelle {

namespace {

void ShowCriticalBox(const QString& title, const QString& text, const QString& detail) {
  CreateErrorBox(QApplication::activeWindow(), title, text, detail)->exec();
}

struct TErrorMessage {
  std::string Text;
  QString Detail;
};

TErrorMessage MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const EFileOpenError& exception) {
    return {exception.what(), exception.FileName()};
  } catch (const std::exception& exception) {
    return {exception.what(), {}};
  } catch (...) {
    return {};
  }
}

}  // namespace

QString ErrorText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // back() needs a non-empty string, so the emptiness test comes first. The comparison is by
  // character code: "Code 5" becomes "Code 5.", while a text ending in "!" stays as it is.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  return text;
}

std::unique_ptr<QMessageBox> CreateErrorBox(QWidget* parent, const QString& title,
                                            const QString& text, const QString& detail) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, title, QString(), QMessageBox::Ok,
                                           parent);
  box->setTextFormat(Qt::PlainText);
  box->setText(text);
  if (!detail.isEmpty()) {
    box->setInformativeText(detail);
    // The box guesses the informative text's format, and would take a file name with markup in
    // it for rich text.
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
      label->setTextFormat(Qt::PlainText);
  }
  return box;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), errorBox_(ShowCriticalBox) {
  // The installed theme's icon first, as the desktop entry names it; the built-in one otherwise.
  setWindowIcon(QIcon::fromTheme(QStringLiteral("quadrelle"),
                                 QIcon(QStringLiteral(":/icons/quadrelle.svg"))));
  setDesktopFileName(QStringLiteral("quadrelle"));
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    // current_exception() shares ownership of the exception, so it outlives this catch block until
    // the queued call has shown it.
    ShowExceptionLater(std::current_exception());
    return false;
  }
}

int TApplication::Run(const std::function<void()>& program) const {
  try {
    program();
    // A failure raised as the loop ended is still shown.
    QCoreApplication::sendPostedEvents(const_cast<TApplication*>(this), QEvent::MetaCall);
    return EXIT_SUCCESS;
  } catch (...) {
    // A program that could not start is not a success, whatever the user saw.
    ShowException(std::current_exception());
    return EXIT_FAILURE;
  }
}

void TApplication::ShowException(const std::exception_ptr& error) const {
  const TErrorMessage message = MessageOf(error);
  errorBox_(Title(), ErrorText(message.Text), message.Detail);
}

void TApplication::ShowExceptionLater(const std::exception_ptr& error) {
  QMetaObject::invokeMethod(
      this, [this, error] { ShowException(error); }, Qt::QueuedConnection);
}

QString TApplication::Title() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace quadrelle
