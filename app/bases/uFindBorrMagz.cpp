/*
 * Configures the finder of open periodical loans. Loans come from Borrowinfo1 rows whose State is
 * '未还', with the reader's Name joined from Readerinfo as RName and the Magzinfo details
 * left-joined on Code. Besides the book loan columns it shows the year and issue, labels BookIsbn
 * as the ISSN and hides the add button.
 */
#include "uFindBorrMagz.h"

#include "uFindBook.h"

TFrmFindBorrMagz::TFrmFindBorrMagz(qj::db::Connection &connection, QWidget *parent, const QString &readerCode)
    : TFrmFindCode(connection, parent)
    , ReaderCode(readerCode)
    , m_loanSelect(QStringLiteral(
          "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,a.Orderyear,a.PeriodNo,"
          "b.ReturnDate,b.BorrowDate,b.Rcode,b.RName  from (select x.Code,x.ReturnDate,x.BorrowDate,"
          "x.Rcode,r.Name as RName from Borrowinfo1 x left join Readerinfo r on x.Rcode=r.Code "
          "where x.State='未还') b left join Magzinfo a  on a.Code=b.Code"))
{
    setObjectName(QStringLiteral("FrmFindBorrMagz"));
    FinderProfile s;
    s.caption = QStringLiteral("选择借出期刊");
    // The subquery is aliased b and exposes Rcode, so the shared " and b.Rcode=?" filter fits it
    // unchanged.
    setLoanFinderQueries(s, m_loanSelect, ReaderCode);
    s.modes = itemFinderModes(QStringLiteral("按期刊名称"));
    s.columns = {{QStringLiteral("isout"), QStringLiteral("状态"), 40},
                 {QStringLiteral("Code"), QStringLiteral("编号"), 80},
                 {QStringLiteral("Name"), QStringLiteral("名称"), 150},
                 {QStringLiteral("RName"), QStringLiteral("读者姓名"), 70},
                 {QStringLiteral("BookIsbn"), QStringLiteral("ISSN号"), 90},
                 {QStringLiteral("Orderyear"), QStringLiteral("年度"), 45},
                 {QStringLiteral("PeriodNo"), QStringLiteral("期号"), 45},
                 {QStringLiteral("BorrowDate"), QStringLiteral("借出日期"), 80},
                 {QStringLiteral("ReturnDate"), QStringLiteral("应还日"), 80},
                 {QStringLiteral("Sortcode"), QStringLiteral("分类号"), 70},
                 {QStringLiteral("islimit"), QStringLiteral("限制否"), 50}};
    s.addVisible = false;
    setProfile(std::move(s));
}

void TFrmFindBorrMagz::InitForm()
{
    // The caller may have set ReaderCode after creating the finder.
    setLoanFinderQueries(specQueries(), m_loanSelect, ReaderCode);
    TFrmFindCode::InitForm();
}
