/*
 * Starts the engine, registers the contenders' runs, then runs those the command line selects.
 */
#include <benchmark/benchmark.h>

#include "contender_registry.h"
#include "quadrelle/engine.h"

int main(int argc, char** argv) {
  quadrelle::StartupEngine();
  benchmark::Initialize(&argc, argv);
  // Initialize has taken its own flags out of argv; anything left ends the program.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  using namespace quadrelle::bench;
  RegisterQuadrelle();
  RegisterMemoryFloor();
  RegisterLibyuv();
  RegisterPixman();
  RegisterOpenCV();
  RegisterSwscale();
  RegisterReadBandwidth();
#ifdef QUADRELLE_PLUGIN_FILE
  RegisterPipelines();
#endif
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
