/*
 * Prints the counters that the frame tap and the views keep, one line each, for a run that asked
 * for them through the environment.
 */
#include "app/window/frame_count_report.h"

#include <cinttypes>
#include <cstdlib>

#include "app/window/main_form.h"
#include "app/window/paint_box32.h"
#include "app/window/video_window.h"

namespace quadrelle {

// Only the variable's presence counts: set to 0 or to nothing, it still asks for the report.
bool FrameCountsWanted() { return std::getenv("QUADRELLE_FRAME_COUNTS") != nullptr; }

void ReportFrameCounts(const TMainForm& form, std::FILE* output) {
  std::fprintf(output, "frames decoded %" PRIu64 "\n", form.SampleGrabber.FramesArrived());
  std::fprintf(output, "frames delivered %" PRIu64 "\n", form.SampleGrabber.FramesDelivered());
  for (const TPaintBox32* stage : {form.Stage1, form.Stage2, form.Stage3})
    std::fprintf(output, "frames painted %s %" PRIu64 "\n",
                 stage->objectName().toUtf8().constData(), stage->BufferPaints());
  if (form.VideoWindow->DrawsFrames())
    std::fprintf(output, "frames painted VideoWindow %" PRIu64 "\n",
                 form.VideoWindow->Picture()->BufferPaints());
  std::fflush(output);
}

}  // namespace quadrelle
