#include "app/window/display_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace quadrelle {

void PreferX11Platform() {
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qEnvironmentVariableIsEmpty("DISPLAY"))
    return;
  // Qt tries the platforms in turn: a display that cannot be reached falls back to Wayland.
  qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
}

}  // namespace quadrelle
