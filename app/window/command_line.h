#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace quadrelle {

// What the command line asks for, read before any window exists, so that the answers to
// --help and --version need no display.
enum TCommandAction {
  caRun,         // show the window, opening Movie if there is one
  caHelp,        // -h, --help: the usage on standard output
  caVersion,     // --version
  caUsageError,  // anything else that looks like an option, or more than one movie
};

struct TCommandLine {
  TCommandAction Action = caRun;
  QString Movie;
  // caUsageError: what was wrong, for the line above the usage.
  QString Problem;
};

// The arguments after the program's name. "--" ends the options, so that a movie whose name
// starts with "-" can still be named.
TCommandLine ParseCommandLine(const QStringList& arguments);

// Answers a command line that does not run the window: help and version on `out`, a usage error
// on `error`, and returns the exit status (0, or 2 for a usage error, as command-line programs
// do). Nothing for a command line that runs the window.
std::optional<int> AnswerCommandLine(const TCommandLine& commandLine, std::FILE* out,
                                     std::FILE* error);

}  // namespace quadrelle
