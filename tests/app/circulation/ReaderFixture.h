#pragma once
// The reader windows' world: the desks' small library (types 学生/教师/无权, readers R001-R005,
// R002 with an open book loan and a reservation) opened by the data module, with the shipped
// character dictionary and card templates beside the program, and an open periodical loan of
// R003 and a returned one of R002.
#include "DeskFixture.h"

#include "platform/db/Query.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>

namespace qj::test {

class ReaderTest : public DeskWindowTest {
protected:
    void SetUp() override
    {
        DeskWindowTest::SetUp();
        const QDir dir(db->dir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                                dir.filePath(QStringLiteral("Ime.DCT"))));
        ResetNameCodeCache();
        dir.mkpath(QStringLiteral("report"));
        for (const char *name : {"ReaderCard.rmf", "ReaderCardB.rmf", "ReaderData.rmf", "ReadertypeData.rmf"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/report/") + QLatin1String(name),
                                    dir.filePath(QStringLiteral("report/") + QLatin1String(name))));
        // The desks' library puts stray loans in the periodical table to catch a book desk
        // straying there; the reader windows read both tables, so only these loans stay.
        db->connection().execScript(
            QStringLiteral("delete from Borrowinfo1;"
                           "insert into Borrowinfo1(Code,Rcode,State,BorrowDate,ReturnDate,Operator) values"
                           " ('M001','R003','未还','2013-05-02','2013-05-17','甲'),"
                           " ('M002','R002','已还','2013-03-02','2013-03-10','甲');"));
    }
    void TearDown() override
    {
        ResetNameCodeCache();
        ProgramSession().clear();
        DeskWindowTest::TearDown();
    }

public:
    // The save cases of the tables call these on the fixture.
    using DeskTest::scalar;
    qj::db::Connection &conn() { return db->connection(); }
    int count(const QString &fromWhere, const QVariantList &params = {})
    {
        return scalar(QStringLiteral("select count(*) from ") + fromWhere, params).toInt();
    }
    /// The library's settings row, named "城南图书馆".
    void addLibrary()
    {
        conn().exec(
            QStringLiteral("insert into AcctInfo(CorpName,IfFine,IfExcced,Ifrepeat,PerFine,PerFine1,InDay)"
                           " values ('城南图书馆',false,false,true,0,0,30)"));
    }
    /// From now on the events on table fail as a lost connection would (see TestDatabase).
    void failWhen(const QString &events, const QString &table) { db->failWhen(events, table); }
    /// The loan rows of each table filed under a reader, as "Borrowinfo:2 Borrowinfo1:1".
    QString loansOf(const QString &reader)
    {
        return QStringLiteral("Borrowinfo:%1 Borrowinfo1:%2")
            .arg(count(QStringLiteral("Borrowinfo where Rcode=?"), {reader}))
            .arg(count(QStringLiteral("Borrowinfo1 where Rcode=?"), {reader}));
    }

protected:
    /// Shows a window and gives it the keyboard, so focus moves as the operator's would.
    static void showActive(QWidget &w)
    {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
};

} // namespace qj::test
