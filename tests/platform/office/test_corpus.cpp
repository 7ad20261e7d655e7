// The fuzzers' corpus (tests/data/fuzz/<target>/, inputs they found included) replayed through
// the readers: each input is read or refused, never more.
#include "app/catalogue/MarcBooks.h"
#include "platform/office/DbfReader.h"
#include "platform/office/MarcReader.h"
#include "platform/office/ReadError.h"
#include "platform/office/WorkbookReader.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/FileOnlySuites.h"

#include <QDir>

#include <functional>
#include <gtest/gtest.h>

KELPO_FILE_ONLY_SUITE(FuzzCorpus);

TEST(FuzzCorpus, everyInputIsReadOrRefused)
{
    // Each target replays every file under fuzz/<target>; for MARC the records read also go
    // through cnmarcBooks.
    const std::pair<const char *, std::function<void(const QByteArray &)>> targets[] = {
        {"marc", [](const QByteArray &b) { cnmarcBooks(qj::office::readMarcRecords(b)); }},
        {"workbook", [](const QByteArray &b) { qj::office::readWorkbook(b); }},
        {"dbf", [](const QByteArray &b) { qj::office::readDbf(b); }},
    };
    for (const auto &[target, read] : targets) {
        const QDir dir(qj::test::dataPath(QStringLiteral("fuzz/") + QLatin1String(target)));
        const QStringList inputs = dir.entryList(QDir::Files);
        // An empty or missing directory fails here instead of passing with nothing read.
        EXPECT_FALSE(inputs.isEmpty()) << target;
        for (const QString &name : inputs) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // Only ReadError is caught, so any other exception or a crash fails the test.
            try {
                read(f.readAll());
            } catch (const qj::office::ReadError &) {
            }
        }
    }
}
