#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include <QString>

#include "app/window/main_form.h"

namespace quadrelle::testing {

// The program's main window shown on the offscreen platform, whose file dialog is answered by
// the test. Open gives a file to the open command the way the user does: a click on the
// button, then the event loop, which runs the command and shows any error it raises.
class TShownMainForm {
 public:
  TShownMainForm();
  TShownMainForm(const TShownMainForm&) = delete;
  TShownMainForm& operator=(const TShownMainForm&) = delete;
  // Closes the window (the close handler stops and releases the graph) before destroying it.
  ~TShownMainForm();

  TMainForm& Form() { return *form_; }
  TMainForm* operator->() { return form_.get(); }

  // Runs the open command on the file and returns once it has returned; the time it took.
  std::chrono::milliseconds Open(const std::filesystem::path& file);
  // Returns once the commands already queued on the window (a click's, a drop's) have returned.
  void WaitForQueuedCommands();

 private:
  std::unique_ptr<TMainForm> form_;
  std::optional<QString> nextFile_;
};

// Runs the window thread's event loop for the given time.
void ProcessEventsFor(std::chrono::milliseconds duration);

// Whether the three stages have painted since they were last asked to.
bool AllStagesPainted(const TMainForm& form);

}  // namespace quadrelle::testing
