#pragma once

#include <cstdio>

namespace quadrelle {

class TMainForm;

// Whether the program was asked, by setting QUADRELLE_FRAME_COUNTS, to report on exit how many
// frames reached each step of the frame path.
bool FrameCountsWanted();

// One line per step, "frames <step> <count>": decoded (frames that reached the tap), delivered
// (frames handed to capture), and "painted <stage>" for each stage and for the video window's
// picture when it shows the frames itself. Lets a benchmark see whether every frame reached
// every stage.
void ReportFrameCounts(const TMainForm& form, std::FILE* output);

}  // namespace quadrelle
