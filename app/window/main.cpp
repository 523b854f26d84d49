#include <QFile>
#include <QMetaObject>
#include <QStringList>
#include <cstdio>
#include <optional>

#include "app/window/application.h"
#include "app/window/command_line.h"
#include "app/window/display_platform.h"
#include "app/window/frame_count_report.h"
#include "app/window/main_form.h"
#include "app/window/termination_signals.h"
#include "quadrelle/engine.h"

namespace {

// The pixel engine is bound before anything can draw and released only after the window, and
// with it every stage, is gone.
class TEngineSession {
 public:
  TEngineSession() { quadrelle::StartupEngine(); }
  ~TEngineSession() { quadrelle::ShutdownEngine(); }
  TEngineSession(const TEngineSession&) = delete;
  TEngineSession& operator=(const TEngineSession&) = delete;
};

}  // namespace

int main(int argc, char* argv[]) {
  QStringList arguments;
  for (int index = 1; index < argc; ++index) arguments.append(QFile::decodeName(argv[index]));
  const quadrelle::TCommandLine commandLine = quadrelle::ParseCommandLine(arguments);
  if (const std::optional<int> status = quadrelle::AnswerCommandLine(commandLine, stdout, stderr))
    return *status;

  quadrelle::PreferX11Platform();
  // The toolkit is given no arguments of the command line: they are all the program's, and a
  // movie named like one of the toolkit's options is still a movie.
  int toolkitArgumentCount = 1;
  quadrelle::TApplication application(toolkitArgumentCount, argv);
  // A movie named on the command line (the desktop's "Open with") is opened once the window is
  // up, through the event loop, so a failure shows in the message box like any other.
  const QString& movie = commandLine.Movie;
  return application.Run([&movie] {
    const TEngineSession engine;
    const quadrelle::TTerminationSignals terminationSignals;
    quadrelle::TMainForm mainForm;
    mainForm.show();
    if (!movie.isEmpty())
      QMetaObject::invokeMethod(
          &mainForm, [&mainForm, &movie] { mainForm.OpenMovie(movie); }, Qt::QueuedConnection);
    QApplication::exec();
    if (quadrelle::FrameCountsWanted()) quadrelle::ReportFrameCounts(mainForm, stderr);
  });
}
