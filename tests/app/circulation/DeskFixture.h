#pragma once
// A small library for the desk tests: reader types, readers, books and loans in a fresh
// database, the business date 2013-05-20 and an operator.
#include "app/circulation/DeskEngine.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <memory>

namespace qj::test {

class DeskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        BusinessDate = QDate(2013, 5, 20);
        CurrentUserName = QStringLiteral("管理员甲");
        ChargeOverdueFines = false;
        BookFinePerDay = qj::db::Currency::fromString(QStringLiteral("0.35"));
        auto &c = db->connection();
        c.execScript(QStringLiteral(
            "delete from ReaderType where Code in ('学生','教师','无权');"
            "insert into ReaderType(Code,CeQty,RenewTime,IsLimit,LimitDay,CeQty1,IsLimit1,LimitDay1) values"
            " ('学生',2,1,true,30,1,false,15),('教师',10,2,false,60,5,true,20),('无权',0,0,false,30,0,false,30);"
            "insert into Readerinfo(Code,Name,SortCode,Department,Isstop,DepoSum,Times,BookQty,Overdue) values"
            " ('R001','张三','学生','一班',false,50,0,0,0),('R002','李四','教师','语文组',false,100,3,1,0),"
            " ('R003','王五','学生','二班',true,0,0,0,0),('R004','赵六','旧类别','三班',false,0,0,0,0),"
            " ('R005','钱七','无权','四班',false,0,0,0,0);"
            "insert into Bookinfo(Code,Name,Publisher,BookPrice,BookIsbn,IsLimit,IsOut,Times) values"
            " ('B001','红楼梦','人民文学出版社',59.7,'9787020002207','',NULL,0),"
            " ('B002','三国演义','人民文学出版社',39.5,'9787020008728','','',0),"
            " ('B003','水浒传','人民文学出版社',41.25,'9787020015016','',NULL,0),"
            " ('B004','内部资料','内部',10,'','限制',NULL,0),"
            " ('B005','旧书','某出版社',5,'','','报废',0),"
            " ('B006','西游记 上','人民文学出版社',30,'9787020008735','',NULL,0),"
            " ('B007','西游记 下','人民文学出版社',30,'9787020008735','',NULL,0),"
            " ('B008','围城','人民文学出版社',19.123456,'9787020024759','',NULL,0),"
            " ('B010','边城','北岳文艺出版社',22,'','','外借',3),"
            " ('B011','骆驼祥子','人民文学出版社',18,'','',NULL,2),"
            " ('B012','家','人民文学出版社',25,'','',NULL,1);"
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator) values"
            " ('B010','R002','未还','2013-05-02','2013-06-01',0,'甲'),"
            " ('B011','R002','预约','2013-05-10',NULL,0,'甲'),"
            " ('B012','R001','已还','2013-01-05','2013-02-01',0,'甲');"));
    }

    void TearDown() override { db.reset(); }

    std::unique_ptr<qj::circ::DeskEngine> desk(qj::circ::DeskMode mode = qj::circ::DeskMode::Borrow)
    {
        auto d = std::make_unique<qj::circ::DeskEngine>(db->connection(),
                                                        qj::circ::DeskProfile::books());
        d->setMode(mode);
        return d;
    }

    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return db->connection().scalar(sql, params);
    }

    /// Adds an open loan of a book to a reader, as an earlier save would have left it.
    void lend(const QString &code, const QString &reader, const QString &borrowDate,
              const QString &due, int renewals = 0)
    {
        auto &c = db->connection();
        c.exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator)"
                              " values(?,?,'未还',?,?,?,'甲')"),
               {code, reader, borrowDate, due, renewals});
        c.exec(QStringLiteral("update Bookinfo set IsOut='外借' where Code=?"), {code});
        c.exec(QStringLiteral("update Readerinfo set BookQty=BookQty+1 where Code=?"), {reader});
    }

    std::unique_ptr<TestDatabase> db;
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
