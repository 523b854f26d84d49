// Draws a small picture shrunk and enlarged through the installed engine and checks a few
// pixels, so a header or symbol missing from the package fails here.
#include <quadrelle/bitmap.h>

#include <cstdio>

int main() {
  using namespace quadrelle;
  StartupEngine();
  int failures = 0;
  {
    TBitmap32 source;
    source.SetSize(4, 4);
    source.Clear(Color32(200, 100, 50, 255));
    source.SetStretchFilter(sfDraft);

    TBitmap32 small;
    small.SetSize(2, 2);
    small.Clear(0);
    source.DrawTo(&small, MakeRect(0, 0, 2, 2));
    if (small.GetPixel(1, 1) != Color32(200, 100, 50, 255)) ++failures;

    TBitmap32 large;
    large.SetSize(9, 9);
    large.Clear(0);
    source.DrawTo(&large, MakeRect(1, 1, 8, 8));
    if (large.GetPixel(0, 0) != 0 || large.GetPixel(4, 4) != Color32(200, 100, 50, 255)) ++failures;
  }
  ShutdownEngine();
  std::printf("%s\n", failures == 0 ? "consumer ok" : "consumer FAILED");
  return failures == 0 ? 0 : 1;
}
