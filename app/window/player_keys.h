#pragma once

#include <QObject>

namespace quadrelle {

class TMainForm;
class TPlayerCommands;

// The keys and mouse gestures of the common video players, on the main window. The keys work
// wherever the keyboard focus is in the window (not in its dialogs); the wheel and the
// double-clicks on the views it watches.
class TPlayerKeys final : public QObject {
 public:
  TPlayerKeys(TMainForm& form, TPlayerCommands& commands);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BindKeys();

  TMainForm& form_;
  TPlayerCommands& commands_;
};

}  // namespace quadrelle
