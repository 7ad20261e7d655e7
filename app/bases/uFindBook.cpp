/*
 * Describes the book finder and two helpers shared by the item and loan finders. itemFinderModes
 * gives the three search conditions, each listing one match kind per "?" in the order
 * TFrmFindCode::search binds them. setLoanFinderQueries rebuilds a profile's queries around an
 * optional reader filter. TFrmFindBook's "增加(&A)" runs the addBookDialog hook when it is set, then
 * requeries.
 */
#include "uFindBook.h"

#include "app/shell/ModuleRights.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

std::function<void(qj::db::Connection &, QWidget *)> TFrmFindBook::addBookDialog;

std::vector<FinderMode> itemFinderModes(const QString &nameCaption)
{
    using M = MatchKind;
    using qj::db::likeCriterion;
    // Code mode binds the typed text twice: as a prefix for a.code and unchanged for a.BookIsbn.
    // So "978" finds codes starting with 978, but finds an ISBN only when it is exactly 978.
    return {
        {QStringLiteral("按编码查找"),
         QStringLiteral("code"),
         {QStringLiteral("(%1 or a.BookIsbn=?)").arg(likeCriterion(QStringLiteral("a.code"))),
          {M::Prefix, M::Exact}}},
        {nameCaption,
         QStringLiteral("Name"),
         {QStringLiteral("((%1) or (%2) or (%3) or (%4))")
              .arg(likeCriterion(QStringLiteral("a.Name")), likeCriterion(QStringLiteral("a.Py")),
                   likeCriterion(QStringLiteral("a.Wb")), likeCriterion(QStringLiteral("a.Wbh"))),
          {M::Contains, M::Prefix, M::Prefix, M::Prefix}}},
        {QStringLiteral("按类别查找"),
         QStringLiteral("Sortcode"),
         {likeCriterion(QStringLiteral("a.Sortcode")), {M::Contains}}},
    };
}

TFrmFindBook::TFrmFindBook(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindBook"));
    FinderProfile s;
    s.caption = QStringLiteral("选择图书");
    s.selectSql = QStringLiteral(
        "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,b.ReturnDate from Bookinfo a "
        "left join (select Code,ReturnDate from Borrowinfo where State='未还') b on a.Code=b.Code");
    // The initial rows have no order clause; only a search appends orderSql before the limit.
    s.initialSql = s.selectSql + QStringLiteral(" limit 1000");
    s.orderSql = QStringLiteral(" order by a.code");
    s.limitSql = QStringLiteral(" limit 1000");
    s.modes = itemFinderModes(QStringLiteral("按中文名称"));
    s.columns = {{QStringLiteral("isout"), QStringLiteral("状态"), 40},
                 {QStringLiteral("Code"), QStringLiteral("编号"), 80},
                 {QStringLiteral("Name"), QStringLiteral("中文名称"), 180},
                 {QStringLiteral("BookIsbn"), QStringLiteral("ISBN号"), 110},
                 {QStringLiteral("Sortcode"), QStringLiteral("分类号"), 70},
                 {QStringLiteral("ReturnDate"), QStringLiteral("应还日"), 80},
                 {QStringLiteral("islimit"), QStringLiteral("限制否"), 50}};
    s.addRight = ModuleRight::BookCatalogue;
    setProfile(std::move(s));
}

void TFrmFindBook::BtAddClick()
{
    if (!addBookDialog)
        return;
    addBookDialog(connection(), this);
    requery();
}

// Clears the filter parts before setting them, so a second call (the loan finders' InitForm) never
// stacks another reader condition. With readerCode "R01", initialSql becomes selectSql + " where
// b.Rcode=? limit 1000" bound to R01, and a search binds R01 after the mode's own values.
void setLoanFinderQueries(FinderProfile &s, const QString &selectSql, const QString &readerCode)
{
    s.selectSql = selectSql;
    s.initialSql = selectSql;
    s.initialParams.clear();
    s.extraCondition.clear();
    s.extraParams.clear();
    if (!readerCode.isEmpty()) {
        s.initialSql += QStringLiteral(" where b.Rcode=?");
        s.initialParams = {readerCode};
        s.extraCondition = QStringLiteral(" and b.Rcode=?");
        s.extraParams = {readerCode};
    }
    s.initialSql += QStringLiteral(" limit 1000");
    s.orderSql = QStringLiteral(" order by a.code");
    s.limitSql = QStringLiteral(" limit 1000");
}
