#pragma once

#include <QStringList>

namespace quadrelle {

// The file name extensions of the movies the program plays, lower case, without the dot: every
// container it has a splitter for. The desktop entry offers the program for the same kinds.
QStringList MovieFileExtensions();

// The open dialog's name filters, in the order it offers them: every movie the program plays,
// so that a folder of MP4, Matroska and MPEG-TS files shows them all; AVI files alone; every
// file, for a movie whose name has no usual extension.
QStringList MovieFileFilters();

}  // namespace quadrelle
