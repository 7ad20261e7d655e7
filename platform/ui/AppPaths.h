#pragma once
#include <QString>

namespace qj {

/// The program's folder, where ConSQL.ini, Data/, Ime.DCT, report/, Backup/ and bmp/ live.
/// Defaults to the executable's folder; tests point it at a temporary folder.
QString programDir();
void setProgramDir(const QString &dir);

/// A path below the program's folder, e.g. programPath("Data/kelpo.dat").
QString programPath(const QString &relative);

} // namespace qj
