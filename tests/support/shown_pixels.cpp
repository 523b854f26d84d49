/*
 * Reads one displayed pixel straight from the window's backing store when that is a plain 32-bit
 * image, and from the view's own buffer otherwise.
 */
#include "support/shown_pixels.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintDevice>

#include "app/window/paint_box32.h"

namespace quadrelle::testing {

TColor32 ShownPixel(TPaintBox32& view, int x, int y) {
  QBackingStore* store = view.backingStore();
  const QPaintDevice* device = store ? store->paintDevice() : nullptr;
  if (device != nullptr && device->devType() == QInternal::Image && view.devicePixelRatioF() == 1) {
    const auto* image = static_cast<const QImage*>(device);
    if (image->format() == QImage::Format_RGB32) {
      // The store covers the whole window, so the view's coordinates are shifted by its place
      // there.
      const QPoint at = view.mapTo(view.window(), QPoint(x, y));
      return reinterpret_cast<const TColor32*>(image->constScanLine(at.y()))[at.x()];
    }
  }
  return view.Buffer().GetPixel(x, y);
}

}  // namespace quadrelle::testing
