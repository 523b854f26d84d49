#pragma once

// The helpers that the tests of the shown window reach for on almost every line, under their
// short names.

#include <filesystem>

#include "support/path_text.h"
#include "support/pipeline_state.h"
#include "support/process_events.h"
#include "support/test_application.h"

namespace quadrelle {

namespace fs = std::filesystem;
using testing::PathText;
using testing::ProcessEventsFor;
using testing::ProcessEventsUntil;
using testing::ShownErrors;
using testing::StateOf;

}  // namespace quadrelle
