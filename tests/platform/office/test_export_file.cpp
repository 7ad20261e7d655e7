// The road of an export: a new file in the documents folder named after the window and the time,
// never over another, complete or not there at all, then opened in another program.
#include "platform/office/ExportFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/ui/Clock.h"
#include "platform/ui/Launcher.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qj::office::ExportResult;

namespace {

// Each test gets its own temporary export folder, a clock fixed at 2013-03-18 14:30:05, and a
// launcher that records every target it is asked to open instead of starting another program.
class ExportFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Exports go into the temporary folder, so files() sees every file an export leaves
        // behind, finished or not.
        qj::office::setExportFolder(dir.path());
        // A fixed time makes the name suffix predictable: 2013-03-18 14:30:05 becomes
        // _20130318_143005 in the expected paths.
        qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(14, 30, 5)); });
        // The launcher's answer is launcherWorks, so a test sets it to false to act as a machine
        // with no program that opens the file.
        qj::ui::setLauncher([this](const qj::ui::LaunchRequest &r) {
            opened << r.target;
            return launcherWorks;
        });
    }
    // The clock, launcher and folder are reset to their empty forms so that later suites never see
    // this fixture's hooks or its folder.
    void TearDown() override
    {
        qj::ui::setLauncher({});
        qj::setClock({});
        qj::office::setExportFolder(QString());
    }

    // The writer callback gets the chosen path and writes the content itself. The last argument is
    // the message shown when the launcher cannot open the file.
    ExportResult exportText(const QString &caption, const QByteArray &content)
    {
        return qj::office::exportToNewFile(
            nullptr, caption, QStringLiteral(".xlsx"),
            [&](const QString &path) {
                QFile f(path);
                // An ASSERT inside the lambda returns only from the lambda, so exportToNewFile
                // still returns a result that the test then checks.
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(content);
            },
            QStringLiteral("没有发现Excel!"));
    }

    // Hidden files are counted too, so a leftover temporary file that starts with a dot would show
    // up.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QStringList opened;
    bool launcherWorks = true;
};

KELPO_FILE_ONLY_SUITE(ExportFileTest);

TEST_F(ExportFileTest, EachExportIsANewFileNamedAfterTheWindowAndTheTimeAndIsOpened)
{
    // No button is scripted, and the test expects that no message is ever shown.
    qj::test::ScriptedPrompt prompt;
    const ExportResult first = exportText(QStringLiteral("借书查询"), "one");
    // The same caption at the same second takes the name already used, so the second export gets a
    // "(2)" suffix before the extension.
    const ExportResult second = exportText(QStringLiteral("借书查询"), "two");

    EXPECT_EQ(first.outcome, ExportResult::Outcome::Opened);
    EXPECT_EQ(first.path, QDir(dir.path()).filePath(QStringLiteral("借书查询_20130318_143005.xlsx")));
    EXPECT_EQ(second.path, QDir(dir.path()).filePath(QStringLiteral("借书查询_20130318_143005(2).xlsx")));
    EXPECT_EQ(opened, (QStringList{first.path, second.path}));
    QFile f(first.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "one"); // the second export did not write over the first
    EXPECT_EQ(files().size(), 2);
    EXPECT_TRUE(prompt.messages().isEmpty());
}

TEST_F(ExportFileTest, ACaptionIsMadeSafeForAFileName)
{
    // The cases cover slashes, colons and question marks, which are dropped from the name. A
    // caption that is only dots and slashes, or that is empty, falls back to the name 导出.
    const std::pair<const char *, const char *> cases[] = {
        {"读者/图书:统计?", "读者图书统计_20130318_143005.xlsx"},
        {"../..", "导出_20130318_143005.xlsx"},
        {"", "导出_20130318_143005.xlsx"},
    };
    for (const auto &[caption, file] : cases)
        EXPECT_EQ(qj::office::newExportPath(QString::fromUtf8(caption), QStringLiteral(".xlsx")),
                  QDir(dir.path()).filePath(QString::fromUtf8(file)))
            << caption;
}

TEST_F(ExportFileTest, NoProgramToOpenItSaysSoAndKeepsTheFile)
{
    // The launcher now refuses, so the export should report NotOpened and show the given message,
    // while the written file stays on disk.
    launcherWorks = false;
    qj::test::ScriptedPrompt prompt;
    // The scripted Ok answers the message box, so the prompt does not wait for input.
    prompt.button(QMessageBox::Ok);
    const ExportResult result = exportText(QStringLiteral("借书查询"), "data");
    EXPECT_EQ(result.outcome, ExportResult::Outcome::NotOpened);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("没有发现Excel!"));
    EXPECT_TRUE(QFile::exists(result.path));
}

TEST_F(ExportFileTest, AFailedWriteNamesTheFileAndReasonAndLeavesNothing)
{
    qj::test::ScriptedPrompt prompt;
    prompt.button(QMessageBox::Ok);
    // This writer leaves a partial file and then throws. The export must show a message naming the
    // file and the reason, remove the partial file and never call the launcher.
    const ExportResult result = qj::office::exportToNewFile(
        nullptr, QStringLiteral("借书查询"), QStringLiteral(".xlsx"),
        [](const QString &path) {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write("half a workbook");
            throw qj::office::OfficeError(QStringLiteral("磁盘已满"));
        },
        QStringLiteral("没有发现Excel!"));
    EXPECT_EQ(result.outcome, ExportResult::Outcome::Failed);
    // A failed export reports no path, because no file is kept.
    EXPECT_TRUE(result.path.isEmpty());
    const QString message = prompt.lastMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("借书查询_20130318_143005.xlsx"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("磁盘已满"))) << message.toStdString();
    EXPECT_TRUE(files().isEmpty()) << files().join(u' ').toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
