#include "app/application.h"
#include "app/main_form.h"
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
  quadrelle::TApplication application(argc, argv);
  return application.Run([] {
    const TEngineSession engine;
    quadrelle::TMainForm mainForm;
    mainForm.show();
    QApplication::exec();
  });
}
