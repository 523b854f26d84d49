#pragma once

// The application object of the tests of widgets that need no program around them (the stage
// control): Qt's offscreen platform, and the engine started, before the first test. Qt lets no
// exception pass an event handler; the program's application object shows each that escapes one,
// and this one records its message instead, so a test can count them.

#include <string>
#include <vector>

namespace quadrelle::testing {

std::vector<std::string>& EscapedErrors();

}  // namespace quadrelle::testing
