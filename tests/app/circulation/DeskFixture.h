#pragma once
// A small library for the desk tests: reader types, readers, items and loans in a fresh
// database, the business date 2013-05-20 and an operator.
//
// The library is laid out for the desk under test (books by default): its item and loan tables,
// reader counters, reader-type limits and fine per day hold the values the tests read. The other
// desk's tables and columns hold contrary values (other limits, a discarded copy, a stray loan,
// another fine), so a desk that strayed into them fails the same tests.
#include "app/circulation/DeskEngine.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace qj::test {

/// A desk to run a test on: its profile and a name for the test's title.
struct DeskKind {
    const char *name;
    const qj::circ::DeskProfile &(*profile)();
};
inline void PrintTo(const DeskKind &k, std::ostream *os) { *os << k.name; }
inline const DeskKind kBookDesk{"books", &qj::circ::DeskProfile::books};
inline const DeskKind kPeriodicalDesk{"periodicals", &qj::circ::DeskProfile::periodicals};

class DeskTest : public ::testing::Test {
protected:
    /// The desks ask through the program's boxes, which the tests' scripted prompts answer.
    qj::circ::OperatorQuestions questions;
    /// The session the test's desk engines read; SetUp and setFinePerDay give the program's
    /// session (which the desk windows read) the same values.
    Session session;
    /// The desk whose tables, columns and fine the library is laid out for.
    virtual const qj::circ::DeskProfile &profile() const { return qj::circ::DeskProfile::books(); }
    const qj::circ::DeskProfile &otherProfile() const
    {
        return &profile() == &qj::circ::DeskProfile::books() ? qj::circ::DeskProfile::periodicals()
                                                             : qj::circ::DeskProfile::books();
    }

    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        session = Session();
        session.businessDate = QDate(2013, 5, 20);
        session.userName = QStringLiteral("管理员甲");
        session.chargeOverdueFines = false;
        ProgramSession() = session;
        setFinePerDay(qj::db::Currency::fromString(QStringLiteral("0.35")));
        const qj::circ::DeskProfile &p = profile();
        const qj::circ::DeskProfile &o = otherProfile();
        auto &c = db->connection();
        c.exec(QStringLiteral("delete from ReaderType where Code in ('学生','教师','无权')"));
        // Reader types: this desk's limits first, the other desk's contrary ones after.
        c.execScript(QStringLiteral("insert into ReaderType(Code,RenewTime,%1,%2,%3,%4,%5,%6) values"
                                    " ('学生',1,2,true,30,1,false,15),('教师',2,10,false,60,5,true,20),('"
                                    "无权',0,0,false,30,0,false,30);")
                         .arg(p.typeCeQtyColumn, p.typeLimitColumn, p.typeDaysColumn, o.typeCeQtyColumn,
                              o.typeLimitColumn, o.typeDaysColumn));
        c.execScript(
            QStringLiteral("insert into "
                           "Readerinfo(Code,Name,SortCode,Department,Isstop,DepoSum,%1,%2,%3,%4,%5,%6) values"
                           " ('R001','张三','学生','一班',false,50,0,0,0,7,7,7),('R002','李四','教师','"
                           "语文组',false,100,3,1,0,7,7,7),"
                           " ('R003','王五','学生','二班',true,0,0,0,0,7,7,7),('R004','赵六','旧类别','三班',"
                           "false,0,0,0,0,7,7,7),"
                           " ('R005','钱七','无权','四班',false,0,0,0,0,7,7,7);")
                .arg(p.timesColumn, p.qtyColumn, p.overdueColumn, o.timesColumn, o.qtyColumn,
                     o.overdueColumn));
        for (const qj::circ::DeskProfile *items : {&p, &o})
            c.execScript(
                QStringLiteral(
                    "insert into %1(Code,Name,Publisher,Writer,BookPrice,BookIsbn,IsLimit,IsOut,Times) values"
                    " ('B001','红楼梦','人民文学出版社','曹雪芹',59.7,'9787020002207','',NULL,0),"
                    " ('B002','三国演义','人民文学出版社','罗贯中',39.5,'9787020008728','','',0),"
                    " ('B003','水浒传','人民文学出版社','施耐庵',41.25,'9787020015016','',NULL,0),"
                    " ('B004','内部资料','内部','',10,'','限制',NULL,0),"
                    " ('B005','旧书','某出版社','',5,'','','报废',0),"
                    " ('B006','西游记 上','人民文学出版社','吴承恩',30,'9787020008735','',NULL,0),"
                    " ('B007','西游记 下','人民文学出版社','吴承恩',30,'9787020008735','',NULL,0),"
                    " ('B008','围城','人民文学出版社','钱钟书',19.123456,'9787020024759','',NULL,0),"
                    " ('B010','边城','北岳文艺出版社','沈从文',30,'','','外借',3),"
                    " ('B011','骆驼祥子','人民文学出版社','老舍',18,'','',NULL,2),"
                    " ('B012','家','人民文学出版社','巴金',25,'','',NULL,1);")
                    .arg(items->itemTable));
        c.execScript(
            QStringLiteral("insert into %1(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator) values"
                           " ('B010','R002','未还','2013-05-02','2013-06-01',0,'甲'),"
                           " ('B011','R002','预约','2013-05-10',NULL,0,'甲'),"
                           " ('B012','R001','已还','2013-01-05','2013-02-01',0,'甲');"
                           // The other desk's copies and loans, which this desk never sees.
                           "update %2 set IsOut='报废' where Code='B001';"
                           "update %2 set IsLimit='限制' where Code='B008';"
                           "insert into %3(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator) values"
                           " ('B002','R001','未还','2013-04-01','2013-04-20',5,'乙'),"
                           " ('B003','R002','预约','2013-05-01',NULL,0,'乙');")
                .arg(p.loanTable, o.itemTable, o.loanTable));
    }

    void TearDown() override
    {
        ProgramSession().userCode.clear(); // a test that logs an operator in leaves none behind
        db.reset();
    }

    /// This desk's fine per overdue day; the other desk's is a different price.
    void setFinePerDay(const qj::db::Currency &fine)
    {
        const bool books = &profile() == &qj::circ::DeskProfile::books();
        for (Session *s : {&session, &ProgramSession()}) {
            (books ? s->bookFinePerDay : s->periodicalFinePerDay) = fine;
            (books ? s->periodicalFinePerDay : s->bookFinePerDay) =
                qj::db::Currency::fromString(QStringLiteral("9.99"));
        }
    }

    std::unique_ptr<qj::circ::DeskEngine> desk(qj::circ::DeskMode mode = qj::circ::DeskMode::Borrow)
    {
        auto d = std::make_unique<qj::circ::DeskEngine>(db->connection(), profile(), session, questions);
        d->setMode(mode);
        return d;
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return db->connection().scalar(sql, params);
    }

    /// A statement on this desk's tables and columns: %items, %loans, %qty, %times, %overdue
    /// stand for them.
    QString onDesk(QString sql) const
    {
        const qj::circ::DeskProfile &p = profile();
        return sql.replace(QStringLiteral("%items"), p.itemTable)
            .replace(QStringLiteral("%loans"), p.loanTable)
            .replace(QStringLiteral("%qty"), p.qtyColumn)
            .replace(QStringLiteral("%times"), p.timesColumn)
            .replace(QStringLiteral("%overdue"), p.overdueColumn);
    }

    /// Adds an open loan of a copy to a reader, as an earlier save would have left it.
    void lend(const QString &code, const QString &reader, const QString &borrowDate, const QString &due,
              int renewals = 0)
    {
        auto &c = db->connection();
        c.exec(onDesk(QStringLiteral(
                   "insert into %loans(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator)"
                   " values(?,?,'未还',?,?,?,'甲')")),
               {code, reader, borrowDate, due, renewals});
        c.exec(onDesk(QStringLiteral("update %items set IsOut='外借' where Code=?")), {code});
        c.exec(onDesk(QStringLiteral("update Readerinfo set %qty=%qty+1 where Code=?")), {reader});
    }

    /// The other desk's counters of every reader are as the library was laid out.
    void expectOtherCountersUntouched()
    {
        const qj::circ::DeskProfile &o = otherProfile();
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from Readerinfo where %1<>7 or %2<>7 or %3<>7")
                             .arg(o.timesColumn, o.qtyColumn, o.overdueColumn))
                      .toInt(),
                  0)
            << "a save changed the other desk's counters";
    }

    std::unique_ptr<TestDatabase> db;
};

/// The same library with the desk chosen by the test's parameter.
class EachDeskTest : public DeskTest, public ::testing::WithParamInterface<DeskKind> {
protected:
    const qj::circ::DeskProfile &profile() const override { return GetParam().profile(); }
};

/// The same library opened by the program's data module, for the windows.
class DeskWindowTest : public DeskTest {
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        db->useAsProgramDir();
        dataModule = std::make_unique<TDMData>();
        ASSERT_EQ(dataModule->open(), TDMData::CreateResult::Ok);
        DMData = dataModule.get();
    }
    void TearDown() override
    {
        DMData = nullptr;
        dataModule.reset();
        DeskTest::TearDown();
    }
    std::unique_ptr<TDMData> dataModule;
};

} // namespace qj::test
