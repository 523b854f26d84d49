// The program's command line: what it asks for, and the real program's answers to the command
// lines that do not open the window.

#include "app/window/command_line.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <ostream>
#include <string>
#include <vector>

namespace quadrelle {
namespace {

// Checks the command line at two levels. The first suite calls ParseCommandLine in this process
// and compares the action, the movie and whether a problem text was set. The second starts the
// built program with arguments that end without a window and compares its exit status and both
// output streams. Both are tables of cases run by one parameterised test body, so a new command
// line needs a new row only, with a name that is unique in its table.
struct TParseCase {
  const char* name;
  std::vector<const char*> arguments;
  TCommandAction action;
  const char* movie;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure;
// without it the struct would appear as raw bytes.
void PrintTo(const TParseCase& c, std::ostream* os) { *os << c.name; }

class ParseCommandLineTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseCommandLineTest, TellsTheWindowFromTheAnswersAndFindsTheMovie) {
  QStringList arguments;
  for (const char* argument : GetParam().arguments) arguments.append(QString::fromUtf8(argument));
  const TCommandLine commandLine = ParseCommandLine(arguments);
  EXPECT_EQ(commandLine.Action, GetParam().action);
  EXPECT_EQ(commandLine.Movie, QString::fromUtf8(GetParam().movie));
  // Ties the problem text to the usage error in both directions: a refusal must explain itself,
  // and a run or a help request must carry no text.
  EXPECT_EQ(commandLine.Problem.isEmpty(), GetParam().action != caUsageError)
      << commandLine.Problem.toStdString();
}

// Nothing and EmptyName differ: an empty list runs the program, while one argument of zero length
// is an error. HelpAfterAMovie expects no movie, although a name came before the option.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ParseCommandLineTest,
    ::testing::Values(TParseCase{"Nothing", {}, caRun, ""},
                      TParseCase{"OneMovie", {"holiday film.mkv"}, caRun, "holiday film.mkv"},
                      TParseCase{"HelpAfterAMovie", {"movie.avi", "-h"}, caHelp, ""},
                      // After "--" nothing is an option, so a movie may be named like one.
                      TParseCase{"MovieNamedLikeAnOption", {"--", "--help"}, caRun, "--help"},
                      TParseCase{"MovieNamedDashDash", {"--", "--"}, caRun, "--"},
                      TParseCase{"OptionAfterAMovie", {"movie.avi", "--full"}, caUsageError, ""},
                      TParseCase{
                          "TwoMoviesAfterDashDash", {"--", "a.avi", "b.avi"}, caUsageError, ""},
                      TParseCase{"EmptyName", {""}, caUsageError, ""}),
    [](const ::testing::TestParamInfo<TParseCase>& param) {
      return std::string(param.param.name);
    });

struct TProgramCase {
  const char* name;
  QStringList arguments;
  // 0 for an answer that was asked for, 2 for a refused command line; 2 also makes the test look
  // for the usage text.
  int exitCode;
  // What the output starts with; the other stream must stay empty.
  const char* out;
  const char* error;
};

void PrintTo(const TProgramCase& c, std::ostream* os) { *os << c.name; }

const char kUsageStart[] = "Usage: quadrelle [OPTION] [--] [MOVIE]\n";

class ProgramCommandLineTest : public ::testing::TestWithParam<TProgramCase> {};

// Run with no display the program could reach, so that an answer that waited for the window
// system would fail instead of being printed.
TEST_P(ProgramCommandLineTest, AnswersWithoutAWindowAndEndsWithTheConventionalStatus) {
  QProcess program;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(QString::fromLatin1(name));
  // Replaces a value inherited from the surroundings, such as offscreen, with which a window could
  // be made without a display.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  program.setProcessEnvironment(environment);
  program.start(QStringLiteral(QUADRELLE_PROGRAM_FILE), GetParam().arguments);
  // Also false when the program could not be started. The status and the streams below are
  // complete once it has ended.
  ASSERT_TRUE(program.waitForFinished(30'000)) << "the program did not end";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), GetParam().exitCode);
  const std::string out = program.readAllStandardOutput().toStdString();
  const std::string error = program.readAllStandardError().toStdString();
  // Compares the beginning only. An empty expectation matches any output here, so the check that
  // the other stream is empty has to follow separately.
  EXPECT_EQ(out.substr(0, std::char_traits<char>::length(GetParam().out)), GetParam().out) << out;
  EXPECT_EQ(error.substr(0, std::char_traits<char>::length(GetParam().error)), GetParam().error)
      << error;
  EXPECT_TRUE(*GetParam().out == '\0' ? out.empty() : error.empty()) << out << error;
  if (GetParam().exitCode == 2) {
    EXPECT_NE(error.find(kUsageStart), std::string::npos) << "the usage follows";
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ProgramCommandLineTest,
    ::testing::Values(
        TProgramCase{"Help", {"--help"}, 0, kUsageStart, ""},
        TProgramCase{"ShortHelp", {"-h"}, 0, kUsageStart, ""},
        TProgramCase{"Version", {"--version"}, 0, "quadrelle " QUADRELLE_VERSION "\n", ""},
        TProgramCase{"UnknownOption",
                     {"--fullscreen"},
                     2,
                     "",
                     "quadrelle: unknown option \"--fullscreen\"\n"},
        TProgramCase{
            "UnknownShortOption", {"-x", "movie.avi"}, 2, "", "quadrelle: unknown option \"-x\"\n"},
        TProgramCase{"Dash", {"-"}, 2, "", "quadrelle: unknown option \"-\"\n"},
        // The toolkit's own options are not taken either: its settings come from the environment.
        TProgramCase{"ToolkitOption",
                     {"-platform", "offscreen"},
                     2,
                     "",
                     "quadrelle: unknown option \"-platform\"\n"},
        TProgramCase{"TwoMovies",
                     {"a.avi", "b.avi"},
                     2,
                     "",
                     "quadrelle: one movie at a time, not also \"b.avi\"\n"}),
    [](const ::testing::TestParamInfo<TProgramCase>& param) {
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace quadrelle
