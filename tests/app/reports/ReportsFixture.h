#pragma once
// The reports' world: a small library on 2013-03-18 with loans, returns, fines, reservations,
// overdue loans and a class tree three levels deep, for books and periodicals, so that every
// report has rows to show and rows to leave out.
//
// Books (class, price, state): B001 红楼梦 I24 30.5 外借, B002 西游记 I2 20 (null), B003 水浒传
// I 10 '', B004 三国演义 TP 15 报废, B005 围城 I3 25 '在库', B006 活着 no class 5 '', B007 编程珠玑
// TP 40 外借. Classes: I (0009) > I2 (00090001) > I24 (000900010001); I > I3 (00090002);
// T (0018) > TP (00180001).
// Book loans (Id: code reader state borrowed due/returned):
//   1 B001 R001 未还 03-02 04-01      2 B002 R001 已还 03-05 03-15     3 B003 R002 已还 02-20 03-10 fine 1.75
//   unpaid 4 B004 R003 已还 03-06 03-12 fine 0.70 paid                        5 B007 R003 未还 03-10 03-17
//   (by 李明) 6 B005 R002 未还 02-16 03-18      7 B002 R003 预约 03-16           8 B006 R001 预约 03-12 9
//   B003 R002 已还 01-05 01-20      10 B008 R002 未还 01-10 02-10    11 B001 R003 已还 03-01 03-01 12 M001
//   R002 预约 03-07 (a book reservation on a periodical's code)  13 B003 R003 已还 03-11 03-18
// Periodicals: M001 读者 I2 8 外借, M002 收获 I3 12; loans p1 M001 R001 未还 03-04 03-11,
// p2 M002 R002 已还 03-03 03-08 fine 0.50 unpaid, p3 M002 R003 预约 03-09.
// Readers (department, items on loan, overdue returns; periodical ones): R001 张三 计算机系 1 1 / 1 3,
// R002 李四 中文系 2 0 / 0 0, R003 王五 计算机系 1 2 / 0 1.
#include "app/shell/uMain.h"
#include "app/windows/AppWindows.h"
#include "platform/db/SqlCondition.h"
#include "tests/app/catalogue/CatalogueTestBase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QSet>

/// The fixture's business date, the first of its month, and loans made in that month so far.
inline const QDate kFirst(2013, 3, 1);
inline const QDate kToday(2013, 3, 18);
inline const qj::db::SqlCondition kMarch{QStringLiteral("BorrowDate>=? and BorrowDate<=?"), {kFirst, kToday}};

class ReportsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // The class picker and the reservation lists, as the program wires them.
        wireSubsystemHooks();
        ProgramSession().businessDate = QDate(2013, 3, 18);
        ProgramSession().libraryName = QStringLiteral("青简市第一中学图书馆");
        conn().execScript(QStringLiteral(R"(
insert into Readerdept(Code) values ('计算机系'), ('中文系');
insert into SystemUser(UseCode, UseName, Duty) values ('L01', '李明', '操作员');
insert into Readerinfo(Code, Name, SortCode, Department, TelDay, BookQty, Overdue, BookQty1, Overdue1, BorrowDate) values
  ('R001', '张三', '学生', '计算机系', '0571-1', 1, 1, 1, 3, '2013-03-05'),
  ('R002', '李四', '教师', '中文系',   '0571-2', 2, 0, 0, 0, '2013-02-20'),
  ('R003', '王五', '学生', '计算机系', '0571-3', 1, 2, 0, 1, '2013-03-11');
insert into Type(sKey, SortCode, SortName, ParentKey) values
  ('00090001', 'I2', '中国文学', '0009'), ('000900010001', 'I24', '中国小说', '00090001'),
  ('00090002', 'I3', '外国文学', '0009'), ('00180001', 'TP', '自动化技术', '0018');
insert into Bookinfo(Code, Name, SortCode, BookPrice, IsOut, BookIsbn, RegDate, Times, CodeSet, YName) values
  ('B001', '红楼梦', 'I24', 30.5, '外借', '9787111075752', '2013-03-18', 5, '上册', 'Dream'),
  ('B002', '西游记', 'I2', 20, null, '7-1110-7575-7', '2013-03-17', 3, '', ''),
  ('B003', '水浒传', 'I', 10, '', '978-7-1110-7575-2', '2012-09-01', 7, '', ''),
  ('B004', '三国演义', 'TP', 15, '报废', '7111075757', '2012-09-01', 1, '', ''),
  ('B005', '围城', 'I3', 25, '在库', '9780000000002', '2012-09-01', 2, '', ''),
  ('B006', '活着', 'ZZ9', 5, '', '', '2012-09-01', 0, '', ''),
  ('B007', '编程珠玑', 'TP', 40, '外借', '', '2012-09-01', 4, '', '');
insert into Borrowinfo(Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) values
  ('B001', 'R001', '未还', '2013-03-02', '2013-04-01', 0, 0, false, '系统管理员'),
  ('B002', 'R001', '已还', '2013-03-05', '2013-03-15', 0, 0, false, '系统管理员'),
  ('B003', 'R002', '已还', '2013-02-20', '2013-03-10', 5, 1.75, false, '系统管理员'),
  ('B004', 'R003', '已还', '2013-03-06', '2013-03-12', 2, 0.70, true, '系统管理员'),
  ('B007', 'R003', '未还', '2013-03-10', '2013-03-17', 0, 0, false, '李明'),
  ('B005', 'R002', '未还', '2013-02-16', '2013-03-18', 0, 0, false, '系统管理员'),
  ('B002', 'R003', '预约', '2013-03-16', null, 0, 0, false, '系统管理员'),
  ('B006', 'R001', '预约', '2013-03-12', null, 0, 0, false, '系统管理员'),
  ('B003', 'R002', '已还', '2013-01-05', '2013-01-20', 0, 0, false, '系统管理员'),
  ('B008', 'R002', '未还', '2013-01-10', '2013-02-10', 0, 0, false, '系统管理员'),
  ('B001', 'R003', '已还', '2013-03-01', '2013-03-01', 0, 0, false, '系统管理员'),
  ('M001', 'R002', '预约', '2013-03-07', null, 0, 0, false, '系统管理员'),
  ('B003', 'R003', '已还', '2013-03-11', '2013-03-18', 0, 0, false, '系统管理员');
insert into BookReject(Code, RCode, RejectDate, Finesum, Remarks) values ('B004', 'R003', '2013-03-18', 15, '破损');
insert into Magzinfo(Code, Name, SortCode, BookPrice, IsOut, RegDate, Orderyear, PeriodNo) values
  ('M001', '读者', 'I2', 8, '外借', '2013-03-18', '2013', '5'),
  ('M002', '收获', 'I3', 12, null, '2013-02-01', '2013', '2');
insert into Borrowinfo1(Code, Rcode, State, BorrowDate, ReturnDate, ExceedDay, ExceedFund, IsPay, Operator) values
  ('M001', 'R001', '未还', '2013-03-04', '2013-03-11', 0, 0, false, '系统管理员'),
  ('M002', 'R002', '已还', '2013-03-03', '2013-03-08', 1, 0.50, false, '系统管理员'),
  ('M002', 'R003', '预约', '2013-03-09', null, 0, 0, false, '系统管理员');
)"));
    }

    /// The values of one field over a dataset's records, in order.
    static QStringList column(const qj::db::Dataset &rows, const QString &field)
    {
        QStringList values;
        const qj::db::Field &f = rows.fieldByName(field);
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.value(r, f.index()).toString();
        return values;
    }
    /// The Id of every book loan row shown, sorted (the loan rows carry their Borrowinfo Id).
    static QList<int> ids(const qj::db::Dataset &rows)
    {
        QList<int> values;
        for (int r = 0; r < rows.recordCount(); ++r)
            values << rows.value(r, QStringLiteral("Id")).toInt();
        std::sort(values.begin(), values.end());
        return values;
    }
};
