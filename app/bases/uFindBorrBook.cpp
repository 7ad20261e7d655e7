/*
 * Configures the finder of open book loans. Rows start from QryBorrow loans whose State is '未还'
 * and left-join the Bookinfo details, so each row is one loan with its reader and dates.
 * setLoanFinderQueries applies the reader filter at construction and again in InitForm. The add
 * button is hidden.
 */
#include "uFindBorrBook.h"

#include "uFindBook.h"

TFrmFindBorrBook::TFrmFindBorrBook(qj::db::Connection &connection, QWidget *parent, const QString &readerCode)
    : TFrmFindCode(connection, parent)
    , ReaderCode(readerCode)
    , m_loanSelect(QStringLiteral(
          "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,b.ReturnDate,b.BorrowDate,"
          "b.Rcode,b.RName  from (select Code,ReturnDate,BorrowDate,Rcode,RName from QryBorrow "
          "where State='未还') b left join Bookinfo a  on a.Code=b.Code"))
{
    setObjectName(QStringLiteral("FrmFindBorrBook"));
    FinderProfile s;
    s.caption = QStringLiteral("选择借出图书");
    setLoanFinderQueries(s, m_loanSelect, ReaderCode);
    s.modes = itemFinderModes(QStringLiteral("按中文名称"));
    s.columns = {{QStringLiteral("isout"), QStringLiteral("状态"), 40},
                 {QStringLiteral("Code"), QStringLiteral("编号"), 80},
                 {QStringLiteral("Name"), QStringLiteral("中文名称"), 160},
                 {QStringLiteral("BookIsbn"), QStringLiteral("ISBN号"), 110},
                 {QStringLiteral("RName"), QStringLiteral("读者姓名"), 70},
                 {QStringLiteral("BorrowDate"), QStringLiteral("借书日期"), 80},
                 {QStringLiteral("ReturnDate"), QStringLiteral("应还日"), 80},
                 {QStringLiteral("Sortcode"), QStringLiteral("分类号"), 70},
                 {QStringLiteral("islimit"), QStringLiteral("限制否"), 50}};
    s.addVisible = false;
    setProfile(std::move(s));
}

void TFrmFindBorrBook::InitForm()
{
    // The caller may have set ReaderCode after creating the finder.
    setLoanFinderQueries(specQueries(), m_loanSelect, ReaderCode);
    TFrmFindCode::InitForm();
}
