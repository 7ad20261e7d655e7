// The corpora of the fuzz targets of the files beside the program (tests/data/fuzz/<target>/,
// inputs they found included) replayed through the real readers: ConSQL.ini and the form-style
// ini, import templates (a template that reads writes back the same), backup files as the
// restore checks them and the upgrade opens them, and the character dictionary.
#include "app/catalogue/ImportTemplate.h"
#include "app/shell/ConSqlIni.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uPublic.h"
#include "lib/controls/uXJFormStyle.h"
#include "platform/db/Connection.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/AppPaths.h"
#include "tests/support/FileOnlySuites.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Returns an empty array when the file cannot be opened, so an input that cannot be read is
// replayed as empty input rather than being skipped.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper ends only this helper on failure; the calling lambda goes on and
// reads whatever the scratch file already held.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// One corpus: name is both the folder under tests/data/fuzz and the trace label, and read gets one
// input's bytes plus the scratch folder, which is the program folder while the test runs.
struct Target {
    const char *name;
    /// True when the input was read (not refused).
    std::function<bool(const QByteArray &, const QDir &scratch)> read;
};

// The four corpora are replayed in this order, and all of them share one scratch folder, so each
// file written here is overwritten by the next input of the same target.
const Target kTargets[] = {
    {"ini",
     [](const QByteArray &b, const QDir &scratch) {
         // The ConSQL.ini reader takes raw bytes; each of the three Server keys is looked up and
         // the result is dropped, because the property is only that parsing returns.
         for (const char *key : {"Path", "Engine", "Connection"})
             IniTextValue(b, QStringLiteral("Server"), QString::fromLatin1(key));
         // The form-style reader works on a path, so the input is first written to form.ini in the
         // scratch folder.
         const QString file = scratch.filePath(QStringLiteral("form.ini"));
         writeFile(file, b);
         // One default of each of five types, so that each typed conversion of the Top value is
         // run; std::invalid_argument counts as the value being refused and the loop goes on.
         for (const QVariant &d : {QVariant(QString()), QVariant(0), QVariant(0.0),
                                   QVariant(QDate(2013, 5, 20)), QVariant(false)}) {
             try {
                 qj::controls::IniReadValue(file, QStringLiteral("Form"), QStringLiteral("Top"), d);
             } catch (const std::invalid_argument &) {
             }
         }
         // Whatever the input left in the file, a write followed by a read of a Chinese value
         // under Form/Top must give that value back, and every ini input counts as read.
         const QString value = QStringLiteral("书目 12");
         EXPECT_TRUE(qj::controls::IniWriteValue(file, QStringLiteral("Form"), QStringLiteral("Top"), value));
         EXPECT_EQ(qj::controls::IniReadValue(file, QStringLiteral("Form"), QStringLiteral("Top"), QString())
                       .toString(),
                   value);
         return true;
     }},
    {"importtemplate",
     [](const QByteArray &b, const QDir &) {
         // A template the reader refuses returns false and counts as refused; only accepted
         // templates go through the round trip.
         std::vector<ImportMapping> rows;
         if (!readImportTemplate(b, rows))
             return false;
         // Rows read from the input, written and read again, must compare equal, and writing them
         // a second time must give the same bytes; for example a template whose rows are reordered
         // or lose a field on writing fails one of the checks below.
         const QByteArray written = writeImportTemplate(rows);
         std::vector<ImportMapping> again;
         EXPECT_TRUE(readImportTemplate(written, again));
         EXPECT_TRUE(again == rows);
         EXPECT_EQ(writeImportTemplate(again), written);
         return true;
     }},
    {"qjb",
     [](const QByteArray &b, const QDir &scratch) {
         // The restore checks a .QJB file by path, so the input is written under that name in the
         // scratch folder.
         const QString file = scratch.filePath(QStringLiteral("kelpo.QJB"));
         writeFile(file, b);
         try {
             // The input counts as read only when the check reports no problem at all; the
             // read-only open and the count of Bookinfo follow the upgrade's own opening, and
             // their result does not change what is returned. A DbError from any of these steps
             // counts as refused.
             const bool sound = qj::db::checkDatabaseFile(file, systemTables()).isEmpty();
             qj::db::Connection source;
             if (source.open(file, systemTables(), nullptr, nullptr, qj::db::Connection::OpenMode::ReadOnly))
                 source.scalar(QStringLiteral("select count(*) from Bookinfo"));
             return sound;
         } catch (const qj::db::DbError &) {
             return false;
         }
     }},
    {"ime",
     [](const QByteArray &b, const QDir &scratch) {
         // The dictionary is looked up beside the program, which here is the scratch folder; the
         // cache is reset so the lookups read this input rather than codes kept from an earlier
         // one.
         writeFile(scratch.filePath(QStringLiteral("Ime.DCT")), b);
         ResetNameCodeCache();
         // Names that mix Chinese, Latin letters and digits; the codes found are dropped, since
         // only that each lookup returns is tested.
         for (const QString &name :
              {QStringLiteral("中国图书馆学会"), QStringLiteral("a1中"), QStringLiteral("红楼梦x")}) {
             LookupNameCodes(name);
             QString py, wbh, wb;
             qj::controls::LookupImeCodes(name, py, wbh, wb);
         }
         return true;
     }},
};

} // namespace

KELPO_FILE_ONLY_SUITE(FuzzCorpusBesideTheProgram);

TEST(FuzzCorpusBesideTheProgram, everyInputIsReadOrRefusedAndTemplatesWriteBackTheSame)
{
    // Readers that look beside the program find the files the targets write into scratch; the
    // previous folder is put back at the end.
    QTemporaryDir scratch;
    const QString before = qj::programDir();
    qj::setProgramDir(scratch.path());
    for (const Target &t : kTargets) {
        const QDir dir(QStringLiteral(KELPO_SOURCE_DIR "/tests/data/fuzz/") + QLatin1String(t.name));
        const QStringList inputs = dir.entryList(QDir::Files);
        int read = 0;
        for (const QString &name : inputs) {
            // Every expectation that fails while this input is replayed names its target and file.
            SCOPED_TRACE(std::string(t.name) + "/" + name.toStdString());
            // Each input that a target reports as read adds one to that corpus's tally.
            read += t.read(bytesOf(dir.filePath(name)), QDir(scratch.path())) ? 1 : 0;
        }
        // Each corpus holds inputs that read, or the property is never tried.
        EXPECT_GT(read, 0) << t.name;
    }
    // Leaves no codes from a fuzz dictionary in the cache for the tests that follow, then restores
    // the program folder.
    ResetNameCodeCache();
    qj::setProgramDir(before);
}
