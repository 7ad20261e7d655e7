#pragma once
// Acquisition's tests: the catalogue's database and program folder (business date 2013-05-20,
// the spell-code dictionary) with a small library: readers, book copies and periodical issues
// in each state, an open loan of each kind, subscription orders and the classes they use.
#include "CatalogueTestBase.h"

#include <QApplication>
#include <QFocusEvent>

namespace qj::test {

class AcquisitionTest : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        conn().execScript(QStringLiteral(
            "insert into Type(sKey,SortCode,SortName,ParentKey) values"
            " ('00090000','I24','小说','0009'),('000900000000','I242','古代小说','00090000');"
            "insert into Readerinfo(Code,Name,SortCode,Department,Isstop,DepoSum,Times,BookQty,Overdue) "
            "values"
            " ('R001','张三','学生','一班',false,50,0,0,0),('R002','李四','学生','二班',false,50,0,1,0);"
            // In stock, on loan, already discarded; the same for periodical issues.
            "insert into Bookinfo(Code,Name,SortCode,Scode,SortNum,Publisher,Writer,BookPrice,IsOut,Times) "
            "values"
            " ('B001','红楼梦','I242','I242/1','1','人民文学出版社','曹雪芹',25.5,NULL,0),"
            " ('B002','边城','I242','I242/2','2','北岳文艺出版社','沈从文',18,'外借',1),"
            " ('B003','旧书','I242','I242/3','3','某出版社','某人',5,'报废',0);"
            "insert into "
            "Magzinfo(Code,Name,SortCode,Scode,SortNum,Writer,BookPrice,Orderyear,PeriodNo,IsOut) values"
            " ('M001','读者','I24','I24/1','1','读者杂志社',8.5,'2013','05',NULL),"
            " ('M002','收获','I24','I24/2','2','收获编辑部',15,'2013','02','外借'),"
            " ('M003','旧刊','I24','I24/3','3','某编辑部',3,'2012','01','报废');"
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator) values"
            " ('B002','R002','未还','2013-05-02','2013-06-01',0,'甲');"
            "insert into Borrowinfo1(Code,Rcode,State,BorrowDate,ReturnDate,RenewTimes,Operator) values"
            " ('M002','R002','未还','2013-05-02','2013-05-17',0,'甲');"
            "insert into BookReject(Code,RCode,RejectDate,Finesum,Remarks) values "
            "('B003','','2013-01-05',5,'破损');"
            "insert into MagzReject(Code,RCode,RejectDate,Finesum,Remarks) values "
            "('M003','','2013-01-05',3,'破损');"));
    }

    /// The focus arrives at / leaves a field, as a click or Tab elsewhere would.
    static void enter(QWidget *field)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(field, &in);
    }
    static void leave(QWidget *field)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(field, &out);
    }
    QString isOut(const QString &table, const QString &code)
    {
        const QVariant v =
            scalar(QStringLiteral("select IsOut from ") + table + QStringLiteral(" where Code=?"), {code});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

} // namespace qj::test
