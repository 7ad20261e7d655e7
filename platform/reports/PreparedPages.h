#pragma once
// Prepared pages kept in a file ("*.QRP"), so a report run once is previewed, printed or exported
// again later without its data; and the two operations printing builds on, which pick and merge
// pages file to file. A file starts with a 128-byte header holding the page count, so a reader
// knows how many pages follow before it reads any; copying and merging keep that count true.
//
// Files written now hold each page as its own compressed block, checked by a CRC: a reader checks
// the whole file by one pass over the block headers and then reads the pages one at a time, and
// copying and merging move blocks without reading what is in them. Files of earlier builds (the
// pages as one stream, and the older ".rmp") are still read.
#include "platform/reports/ReportPage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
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
/// The page of one page block's bytes once uncompressed; nullopt when they are damaged. For the
/// fuzzer, which cannot forge a block's checksum, and for tests.
std::optional<ReportPage> decodePreparedPage(const QByteArray &raw);

/// Writes the pages to a file, replacing it only once the whole file is written; false (with
/// `error` set to why, when given) when it cannot be written.
bool savePreparedPages(const QString &path, const QString &title, const std::vector<ReportPage> &pages,
                       QString *error = nullptr);
bool savePreparedPages(const QString &path, const PreparedPages &prepared);
/// Reads a file of prepared pages; nullopt when it is missing or not one.
std::optional<PreparedPages> loadPreparedPages(const QString &path);

/// Reads a file of prepared pages one page at a time, so a window shows the first page of a long
/// file at once and reads the rest from its event loop.
class PreparedPagesReader {
public:
    ~PreparedPagesReader();
    PreparedPagesReader(const PreparedPagesReader &) = delete;
    PreparedPagesReader &operator=(const PreparedPagesReader &) = delete;

    /// A reader of the bytes; nullptr when they are not a file of prepared pages. A file of
    /// blocks is checked whole here (every block there, its checksum right, nothing left over);
    /// in a file of the earlier kinds only the header and the title are.
    static std::unique_ptr<PreparedPagesReader> fromBytes(QByteArray bytes);
    /// A reader of a file; nullptr when it is missing or not a file of prepared pages.
    static std::unique_ptr<PreparedPagesReader> fromFile(const QString &path);

    QString title() const;
    int pageCount() const;
    int pagesRead() const;
    /// Whether every page has been read.
    bool atEnd() const;
    /// Reads the next page; nullopt when it is damaged (in a file of the earlier kinds also when
    /// bytes are left over after the last page) or none is left, after which none follows.
    std::optional<ReportPage> next();

private:
    struct State;
    explicit PreparedPagesReader(std::unique_ptr<State> state);
    std::unique_ptr<State> d;
};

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
