#pragma once
// Prepared pages kept in a file ("*.QRP"), so a report run once is previewed, printed or exported
// again later without its data; and the two operations printing builds on, which pick and merge
// pages file to file. A file starts with a 128-byte header holding the page count, so a reader
// knows how many pages follow before it reads any; copying and merging keep that count true.
#include "platform/reports/ReportPage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qj::reports {

struct PreparedPages {
    QString title;
    std::vector<ReportPage> pages;
};

/// The size of the header in front of the pages.
constexpr int PreparedHeaderSize = 128;

/// The bytes of a "*.QRP" file holding these pages.
QByteArray encodePreparedPages(const PreparedPages &prepared);
/// The pages of a "*.QRP" file's bytes, or of a file of the older ".rmp" kind; nullopt when the
/// bytes are truncated, damaged or not such a file.
std::optional<PreparedPages> decodePreparedPages(const QByteArray &bytes);
/// The page count a "*.QRP" header states; -1 when the bytes do not start with one.
int preparedHeaderPageCount(const QByteArray &bytes);

/// Writes the pages to a file, replacing it only once the whole file is written.
bool savePreparedPages(const QString &path, const PreparedPages &prepared);
/// Reads a file of prepared pages; nullopt when it is missing or not one.
std::optional<PreparedPages> loadPreparedPages(const QString &path);

} // namespace qj::reports

/// Writes into `target` every page of the listed files, in list order. Returns 0 when written;
/// -1 for an empty target name, -2 without a list, -3 for an empty list, -4 when a listed file is
/// missing or not a file of prepared pages, -5 when the target cannot be written (the target is
/// then left as it was).
int MergePreparedPages(const QString &target, const QStringList *files);

/// Writes into `target` the pages of `source` from `fromPage` to `toPage` (1-based; every page
/// when `fromPage` is 0), each chosen page once and, when not collated, `copies` - 1 more times
/// right after itself. False when the source cannot be read or the target written.
bool CopyPreparedPages(const QString &source, const QString &target, int fromPage, bool collated, int copies,
                       int toPage);
