/*
 * Turns an exception that escapes an event handler into a message box instead of letting it leave
 * the event loop. notify catches it, ShowException extracts and punctuates its text, and
 * errorBox_, set at construction, displays it under the program file's base name.
 */
#include "app/application.h"

#include <QFileInfo>
#include <QMessageBox>
#include <string>

namespace quadrelle {

namespace {

void ShowCriticalBox(const QString& title, const QString& text) {
  QMessageBox::critical(QApplication::activeWindow(), title, text);
}

std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& exception) {
    return exception.what();
  } catch (...) {
    // An exception not derived from std::exception has no text to read, so the box appears with an
    // empty message.
    return {};
  }
}

}  // namespace

QString ErrorText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  // Compares character codes: "Cannot open" gains a full stop, while text ending in '.' or a lower
  // code such as '!' or ')' stays as it is.
  if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
  return text;
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv), errorBox_(ShowCriticalBox) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(std::current_exception());
    return false;
  }
}

void TApplication::ShowException(const std::exception_ptr& error) const {
  errorBox_(Title(), ErrorText(MessageOf(error)));
}

QString TApplication::Title() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

}  // namespace quadrelle
