#include "app/graph/pipeline/movie_trial.h"

#include <QString>

#include "app/graph/pipeline/filter_graph.h"

namespace quadrelle {

void TryMovie(const QString& fileName, const GstCaps* headType) {
  // The sound output may be a device that takes one stream at a time, which the movie that
  // plays holds: a trial that opened it would refuse a movie that plays.
  TFilterGraph trial(TFilterGraph::TUse::Trial);
  trial.SetActive(true);
  trial.RenderFile(fileName, headType);
}

}  // namespace quadrelle
