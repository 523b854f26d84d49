// Which files the program offers to open: the open dialog's filters and the desktop entry's
// MIME types, which must agree, so that "Open with" offers the program for every movie the
// dialog shows.

#include <gtest/gtest.h>

#include <QFile>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QStringList>
#include <QTextStream>

#include "app/window/main_form.h"
#include "app/window/movie_file_filters.h"
#include "support/shown_main_form.h"

namespace quadrelle {
namespace {

// The MIME types the installed desktop entry names.
QStringList DesktopEntryMimeTypes() {
  QFile entry(QStringLiteral(QUADRELLE_DESKTOP_ENTRY));
  EXPECT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text)) << QUADRELLE_DESKTOP_ENTRY;
  QTextStream lines(&entry);
  const QString key = QStringLiteral("MimeType=");
  for (QString line = lines.readLine(); !line.isNull(); line = lines.readLine())
    if (line.startsWith(key))
      return line.mid(key.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  return {};
}

TEST(MovieFilesTest, TheOpenDialogOffersEveryMovieFirstThenAviFilesThenEveryFile) {
  testing::TShownMainForm window;
  const QStringList expected{
      "Movies (*.avi *.mp4 *.m4v *.mkv *.webm *.mov *.ogv *.ogg *.ts *.m2ts *.mts *.mpg *.mpeg "
      "*.wmv *.flv)",
      "AVI Files (*.avi)", "All files (*)"};
  EXPECT_EQ(window->OpenDialog->nameFilters(), expected);
  EXPECT_EQ(window->OpenDialog->selectedNameFilter(), expected.front())
      << "the dialog opens on every movie";
  EXPECT_EQ(window->OpenDialog->windowTitle(), "Open Movie");
  EXPECT_EQ(window->OpenDialog->defaultSuffix(), "avi");
}

// The desktop decides a file's type from its name (and its first bytes); the program is offered
// when that type is one the entry names. Where one extension has several types (".ts" is also
// a translation file), the entry must name one of them.
TEST(MovieFilesTest, TheDesktopEntryOffersTheProgramForEveryKindOfMovieTheDialogShows) {
  const QStringList entryTypes = DesktopEntryMimeTypes();
  ASSERT_FALSE(entryTypes.isEmpty());
  const QMimeDatabase database;
  for (const QString& extension : MovieFileExtensions()) {
    const QList<QMimeType> types =
        database.mimeTypesForFileName(QStringLiteral("movie.") + extension);
    ASSERT_FALSE(types.isEmpty()) << extension.toStdString() << " is unknown to the MIME database";
    bool named = false;
    for (const QMimeType& type : types) {
      named = named || entryTypes.contains(type.name());
      for (const QString& alias : type.aliases()) named = named || entryTypes.contains(alias);
    }
    EXPECT_TRUE(named) << "no type of ." << extension.toStdString() << " is in the desktop entry";
  }
  // The desktop checks every type it finds there; a misspelt one would never match.
  for (const QString& name : entryTypes)
    EXPECT_TRUE(database.mimeTypeForName(name).isValid())
        << name.toStdString() << " is no MIME type";
}

}  // namespace
}  // namespace quadrelle
