/*
 * Derives the open dialog's movie filter from a single extension list, so an extension added to
 * that list also appears in the combined filter.
 */
#include "app/window/movie_file_filters.h"

namespace quadrelle {

QStringList MovieFileExtensions() {
  return {QStringLiteral("avi"),  QStringLiteral("mp4"),  QStringLiteral("m4v"),
          QStringLiteral("mkv"),  QStringLiteral("webm"), QStringLiteral("mov"),
          QStringLiteral("ogv"),  QStringLiteral("ogg"),  QStringLiteral("ts"),
          QStringLiteral("m2ts"), QStringLiteral("mts"),  QStringLiteral("mpg"),
          QStringLiteral("mpeg"), QStringLiteral("wmv"),  QStringLiteral("flv")};
}

QStringList MovieFileFilters() {
  QStringList patterns;
  for (const QString& extension : MovieFileExtensions())
    patterns.append(QStringLiteral("*.") + extension);
  // Qt splits the patterns inside the parentheses at spaces, hence the join: "Movies (*.avi *.mp4
  // ...)".
  return {QStringLiteral("Movies (%1)").arg(patterns.join(QLatin1Char(' '))),
          QStringLiteral("AVI Files (*.avi)"), QStringLiteral("All files (*)")};
}

}  // namespace quadrelle
