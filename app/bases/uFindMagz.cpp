/*
 * Sets up the generic code finder for periodical copies. It fills one FinderProfile with the SQL
 * pieces, the search modes, the grid columns and the right that gates adding, then passes it to
 * setProfile. The add button does nothing until addMagzDialog has been assigned. After that opener
 * returns, the list is queried again so a new copy can appear.
 */
#include "uFindMagz.h"

#include "uFindBook.h"

#include "app/shell/ModuleRights.h"

// This starts empty; BtAddClick tests it before calling.
std::function<void(qj::db::Connection &, QWidget *)> TFrmFindMagz::addMagzDialog;

TFrmFindMagz::TFrmFindMagz(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindMagz"));
    FinderProfile s;
    s.caption = QStringLiteral("选择期刊");
    s.selectSql = QStringLiteral(
        "select a.Code,a.Name,a.Sortcode,a.BookIsbn,a.isout,a.islimit,a.Orderyear,a.PeriodNo,"
        "b.ReturnDate from Magzinfo a "
        "left join (select Code,ReturnDate from Borrowinfo1 where State='未还') b on a.Code=b.Code");
    // The first listing has no order clause and is capped at 1000 rows, the same cap later
    // searches use.
    s.initialSql = s.selectSql + QStringLiteral(" limit 1000");
    s.orderSql = QStringLiteral(" order by a.code");
    s.limitSql = QStringLiteral(" limit 1000");
    s.modes = itemFinderModes(QStringLiteral("按期刊名称"));
    s.columns = {{QStringLiteral("isout"), QStringLiteral("状态"), 40},
                 {QStringLiteral("Code"), QStringLiteral("编号"), 80},
                 {QStringLiteral("Name"), QStringLiteral("名称"), 160},
                 {QStringLiteral("BookIsbn"), QStringLiteral("ISSN号"), 90},
                 {QStringLiteral("Orderyear"), QStringLiteral("年度"), 45},
                 {QStringLiteral("PeriodNo"), QStringLiteral("期号"), 45},
                 {QStringLiteral("ReturnDate"), QStringLiteral("应还日"), 80},
                 {QStringLiteral("Sortcode"), QStringLiteral("分类号"), 70},
                 {QStringLiteral("islimit"), QStringLiteral("限制否"), 50}};
    s.addRight = ModuleRight::PeriodicalCatalogue;
    setProfile(std::move(s));
}

void TFrmFindMagz::BtAddClick()
{
    // With no opener assigned, the add button is a no-op.
    if (!addMagzDialog)
        return;
    addMagzDialog(connection(), this);
    // The requery runs whether or not the dialog saved anything.
    requery();
}
