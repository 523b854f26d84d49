// Errors met opening a file name the file: the message as it always reads, and the file's name
// beside it, in the box's detail.

#include "app/window/file_open_error.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "app/window/application.h"
#include "support/path_text.h"
#include "support/scratch_directory.h"
#include "support/shown_main_form.h"
#include "support/test_application.h"

namespace quadrelle {
namespace {

namespace fs = std::filesystem;
using testing::PathText;
using testing::ShownErrors;

TEST(FileOpenErrorTest, TheBoxShowsTheFilesNameBelowTheMessageAsItIsSpelt) {
  // A name with a tag and an entity would change its look if the label took it for rich text: the
  // tag would vanish and the entity would turn into a bare ampersand.
  const QString fileName = QStringLiteral("/films/<b>x</b> &amp; y.avi");
  const std::unique_ptr<QMessageBox> box = CreateErrorBox(
      nullptr, QStringLiteral("quadrelle"), QStringLiteral("Resource not found."), fileName);
  EXPECT_EQ(box->text(), "Resource not found.");
  EXPECT_EQ(box->informativeText(), fileName);
  // The label is found by the object name Qt gives it internally, so a null here can also mean
  // that Qt has renamed it.
  const auto* detail = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->textFormat(), Qt::PlainText);

  const std::unique_ptr<QMessageBox> plain =
      CreateErrorBox(nullptr, QStringLiteral("quadrelle"), QStringLiteral("Broken."));
  EXPECT_TRUE(plain->informativeText().isEmpty());
}

TEST(FileOpenErrorTest, TheMessageStaysAsRaisedAndAnErrorThatNamesItsFileKeepsTheFirstName) {
  // Raises inside a handler, because RethrowNamingFile works on the exception being handled at
  // that moment, and returns a copy of what comes out. An exception of another type passes through
  // and fails the test.
  const auto rethrown = [](const std::function<void()>& raise,
                           const QString& fileName) -> EFileOpenError {
    try {
      try {
        raise();
      } catch (...) {
        RethrowNamingFile(fileName);
      }
    } catch (const EFileOpenError& error) {
      return error;
    }
    ADD_FAILURE() << "nothing was raised";
    return EFileOpenError({}, {});
  };
  const EFileOpenError named =
      rethrown([] { throw std::runtime_error("Resource not found. ($80040203)."); }, "a.avi");
  EXPECT_STREQ(named.what(), "Resource not found. ($80040203).");
  EXPECT_EQ(named.FileName(), "a.avi");
  // An int carries no text and is no std::exception, yet the file's name must still be attached.
  EXPECT_EQ(rethrown([] { throw 42; }, "b.avi").FileName(), "b.avi") << "no message, still a name";
  EXPECT_EQ(rethrown([] { throw EFileOpenError("Inner", "inner.avi"); }, "outer.avi").FileName(),
            "inner.avi");
}

// One way for an open to fail. The maker is a plain function pointer, so the lambdas given for it
// cannot capture anything and get the folder as an argument.
struct TFailingFile {
  const char* name;
  // Makes the file in the folder; its path.
  fs::path (*make)(const fs::path& folder);
  // What the message says, unchanged by the name beside it.
  const char* says;
};

// Lets GoogleTest print the case's name instead of the raw bytes of its pointers.
void PrintTo(const TFailingFile& file, std::ostream* os) { *os << file.name; }

class FailingOpenTest : public ::testing::TestWithParam<TFailingFile> {};

TEST_P(FailingOpenTest, IsOneBoxThatNamesTheFile) {
  const testing::TScratchDirectory scratch("failing-open");
  const fs::path file = GetParam().make(scratch.Path());
  testing::TShownMainForm window;
  window.Open(file);
  // Keeps the event loop running for a while so that a second box, if one were raised, would be
  // counted below.
  testing::ProcessEventsFor(std::chrono::milliseconds(300));
  ASSERT_EQ(ShownErrors().size(), 1u);
  EXPECT_EQ(ShownErrors()[0].Detail, PathText(file));
  // The text is searched rather than compared, since some cases give only a part of it: the
  // unrenderable file fixes just the start of the code.
  EXPECT_TRUE(ShownErrors()[0].Text.contains(QString::fromUtf8(GetParam().says)))
      << ShownErrors()[0].Text.toStdString();
  EXPECT_EQ(window->windowTitle(), "Quadrelle Demo");
}

INSTANTIATE_TEST_SUITE_P(
    Files, FailingOpenTest,
    ::testing::Values(TFailingFile{"Missing",
                                   [](const fs::path& folder) { return folder / "gone.avi"; },
                                   "Resource not found. ($80040303)."},
                      // Bytes that are nothing in particular, under a movie's name.
                      TFailingFile{"Unrenderable",
                                   [](const fs::path& folder) {
                                     std::ofstream noise(folder / "noise.avi", std::ios::binary);
                                     // The fixed seed gives the same bytes on every run. The
                                     // arithmetic wraps modulo 2^32, and the top byte is used
                                     // because the low bits of such a generator repeat after short
                                     // periods.
                                     std::uint32_t state = 17;
                                     for (int byte = 0; byte < 65536; ++byte) {
                                       state = state * 1664525u + 1013904223u;
                                       noise.put(static_cast<char>(state >> 24));
                                     }
                                     return folder / "noise.avi";
                                   },
                                   " ($8004"},
                      TFailingFile{"Folder",
                                   [](const fs::path& folder) {
                                     // The folder carries a movie's extension, so the name alone
                                     // does not tell it from a file.
                                     fs::create_directory(folder / "films.avi");
                                     return folder / "films.avi";
                                   },
                                   "films.avi is a folder, not a movie"}),
    [](const ::testing::TestParamInfo<TFailingFile>& param) {
      // GoogleTest builds the test's name from this, so the names must be unique and contain no
      // spaces or punctuation.
      return std::string(param.param.name);
    });

}  // namespace
}  // namespace quadrelle
