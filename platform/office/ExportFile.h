#pragma once
// The road of every export that the operator opens at once in another program: a new file in
// the user's documents folder, named after the window and the time, written completely before
// it appears there, then opened with the desktop's application for it.
#include <QString>

#include <functional>

class QWidget;

namespace qj::office {

/// The folder exports go to: the user's documents folder (made when missing); tests point it
/// at a temporary folder with setExportFolder (an empty text restores the default).
QString exportFolder();
void setExportFolder(const QString &folder);

/// A file name for a new export that no file has yet: the caption (characters that no file
/// name may hold taken out) + "_" + the clock's date and time "yyyyMMdd_HHmmss" + suffix, with
/// "(2)", "(3)" ... before the suffix when that name is taken.
QString newExportPath(const QString &caption, const QString &suffix);

/// What became of an export.
struct ExportResult {
    enum class Outcome { Opened, NotOpened, Failed };
    Outcome outcome = Outcome::Failed;
    QString path; ///< the file written (empty when nothing was)
    bool written() const { return outcome != Outcome::Failed; }
};

/// Writes a new export file and opens it: write(path) fills a temporary file in the export
/// folder, which takes its final name only once complete; any exception from write (its text
/// the reason) leaves no file and shows "导出失败" naming the file and the reason. The finished
/// file has the permissions any new file of the user gets and is opened in the program the
/// desktop registered for its type (qj::ui::openDocument); where none is, or it does not
/// start, noViewerText is shown and the file stays.
ExportResult exportToNewFile(QWidget *parent, const QString &caption, const QString &suffix,
                             const std::function<void(const QString &path)> &write,
                             const QString &noViewerText);

} // namespace qj::office
