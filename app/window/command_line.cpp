/*
 * Turns the arguments into a single action, then carries out those that need no window. Parsing
 * runs left to right and returns at the first help, version or error, so later arguments go
 * unread; a run is returned only once all have been accepted. The answer is printed and comes back
 * as an exit status, while no status tells the caller to go on.
 */
#include "app/window/command_line.h"

#include <QByteArray>

#include <cstddef>

namespace quadrelle {

namespace {

// What command-line programs end with when they were called wrongly, so that a script can tell
// a mistyped option from a failure to play.
constexpr int kUsageErrorStatus = 2;

const char kUsage[] =
    "Usage: quadrelle [OPTION] [--] [MOVIE]\n"
    "Plays MOVIE in the video window and shows every frame scaled into three panes; without\n"
    "MOVIE, opens the window empty.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "  --             take what follows as the movie's name, even if it starts with \"-\"\n";

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toLocal8Bit();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

}  // namespace

TCommandLine ParseCommandLine(const QStringList& arguments) {
  TCommandLine commandLine;
  bool optionsEnded = false;
  for (const QString& argument : arguments) {
    // Ends the options once only: a second "--" is taken as a movie's name, and "-- -h" opens a
    // movie called -h.
    if (!optionsEnded && argument == QLatin1String("--")) {
      optionsEnded = true;
    } else if (!optionsEnded &&
               (argument == QLatin1String("-h") || argument == QLatin1String("--help"))) {
      return {caHelp, {}, {}};
    } else if (!optionsEnded && argument == QLatin1String("--version")) {
      return {caVersion, {}, {}};
    } else if (!optionsEnded && argument.startsWith(QLatin1Char('-'))) {
      return {caUsageError, {}, QStringLiteral("unknown option \"%1\"").arg(argument)};
    } else if (!commandLine.Movie.isEmpty()) {
      return {
          caUsageError, {}, QStringLiteral("one movie at a time, not also \"%1\"").arg(argument)};
    } else if (argument.isEmpty()) {
      // An empty Movie means that none was given, so accepting an empty name would open the window
      // empty and let a second movie through.
      return {caUsageError, {}, QStringLiteral("an empty movie name")};
    } else {
      commandLine.Movie = argument;
    }
  }
  return commandLine;
}

std::optional<int> AnswerCommandLine(const TCommandLine& commandLine, std::FILE* out,
                                     std::FILE* error) {
  switch (commandLine.Action) {
    case caRun: return std::nullopt;
    case caHelp: Print(out, QString::fromLatin1(kUsage)); return 0;
    case caVersion: Print(out, QStringLiteral("quadrelle " QUADRELLE_VERSION "\n")); return 0;
    case caUsageError:
      Print(error, QStringLiteral("quadrelle: %1\n\n").arg(commandLine.Problem) +
                       QString::fromLatin1(kUsage));
      return kUsageErrorStatus;
  }
  // Reached only by an Action outside the enumeration, since each case above returns.
  return std::nullopt;
}

}  // namespace quadrelle
