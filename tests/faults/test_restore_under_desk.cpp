// "数据恢复" on one workstation while another has a desk open with loans not yet saved: the data
// under the desk are replaced, so the desk's batch, read from the data before, must never be
// written into them behind its operator's back.
#include "LoanLibrary.h"
#include "WritePath.h"

#include "app/admin/DatabaseFileMenu.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/SessionDrop.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace qj::test;

namespace {

class RestoreUnderADesk : public ::testing::Test, protected WithDataModule {};

} // namespace

// Workstation 2 has three loans entered at its desk when its server session ends (a server
// restart, a network failure): the server no longer counts it, so workstation 3's "数据恢复" is
// not refused. Every save the desk tries afterwards stores nothing, and once the desk is on the
// server again its operator reads why and what to do. A workstation started after the restore
// lends the same books into the restored data.
TEST_F(RestoreUnderADesk, aDeskAwayDuringARestoreStoresNothingAndItsOperatorIsToldWhy)
{
    TestDatabase db;
    fillLoanLibrary(db.connection(), 3);
    openDataModule(db);
    qj::db::Connection &station3 = DMData->ADOConnection1;
    const QString backup = backupFolder() + QStringLiteral("/Bck20130520.QJB");
    qj::db::backupDatabase(station3, backup);

    qj::db::Connection station2;
    ASSERT_TRUE(station2.open(db.target(), systemTables()));
    qj::circ::OperatorQuestions questions;
    const Session session = loanSession();
    qj::circ::DeskEngine desk(station2, qj::circ::DeskProfile::books(), session, questions);
    desk.setMode(qj::circ::DeskMode::Borrow);
    desk.loadReader(QStringLiteral("R001"));
    for (const QString &code : loanCodes(3))
        ASSERT_TRUE(desk.enterCode(code));

    // A file has no session: the other copy of the program keeps the file open.
    if (db.isServer()) {
        SessionDrop drop(db, station2);
        drop.dropNow();
    }
    db.connection().close(); // the test's own connection is no workstation
    QElapsedTimer waited;
    waited.start();
    while (qj::db::otherConnectionCount(station3) > 0 && waited.elapsed() < 10000)
        QThread::yieldCurrentThread();
    {
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok).text(backup).button(QMessageBox::Ok);
        NRestoreClick(programDb(), nullptr);
        ASSERT_EQ(prompt.lastMessage(), QStringLiteral("恢复成功！"));
    }

    QStringList told;
    for (int save = 1; save <= 3; ++save) {
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        EXPECT_THROW(desk.save(), qj::SilentAbort) << "save " << save;
        told << prompt.messages();
    }
    EXPECT_TRUE(loanTally(station3).agrees(0)) << "nothing of the batch is in the restored data";
    EXPECT_EQ(desk.list().recordCount(), 3) << "the batch stays on the screen, to be entered again";
    const QString refused = QStringLiteral("存盘失败！");
    if (db.isServer()) {
        // The save that met the ended session fails as at any lost connection; the desk, on the
        // server again, finds the data restored.
        const QString restored =
            refused + QStringLiteral("\n\n") + qj::ui::dbErrorSentence(qj::db::DbErrorKind::Restored);
        EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(),
                  QStringList({refused, restored, restored}).join(QLatin1Char('|')).toStdString());
    } else {
        // The file under the desk was replaced: the engine refuses its writes.
        EXPECT_EQ(told.join(QLatin1Char('|')).toStdString(),
                  QStringList({refused, refused, refused}).join(QLatin1Char('|')).toStdString());
    }

    // The program started again on the workstation: the same loans go into the restored data.
    qj::db::Connection restarted;
    ASSERT_TRUE(restarted.open(db.target(), systemTables()));
    qj::circ::DeskEngine again(restarted, qj::circ::DeskProfile::books(), session, questions);
    again.setMode(qj::circ::DeskMode::Borrow);
    again.loadReader(QStringLiteral("R001"));
    for (const QString &code : loanCodes(3))
        ASSERT_TRUE(again.enterCode(code));
    ScriptedPrompt prompt;
    prompt.setAnswerAllWithDefault(true);
    again.save();
    EXPECT_TRUE(loanTally(station3).agrees(3));
}
