/*
 * Sets up the generic code finder for readers with three search modes: code, name and department.
 * Each mode pairs a LIKE criterion with how the typed text is matched. The first listing reads
 * every reader ordered by code. Searches are capped at 20 rows. No add button is shown.
 */
#include "uFindReader.h"

#include "platform/db/SqlCondition.h"

TFrmFindReader::TFrmFindReader(qj::db::Connection &connection, QWidget *parent)
    : TFrmFindCode(connection, parent)
{
    setObjectName(QStringLiteral("FrmFindReader"));
    FinderProfile s;
    s.caption = QStringLiteral("选择读者");
    s.initialSql = QStringLiteral("select * from Readerinfo  order by code");
    s.selectSql = QStringLiteral("select * from Readerinfo");
    s.orderSql = QStringLiteral(" order by code");
    s.limitSql = QStringLiteral(" limit 20");
    using M = MatchKind;
    using qj::db::likeCriterion;
    // The code mode matches from the start of the code. The name mode matches anywhere in Name,
    // but only from the start of Py, Wb and Wbh. The department mode matches anywhere in
    // Department.
    s.modes = {
        {QStringLiteral("按编码查找"),
         QStringLiteral("code"),
         {likeCriterion(QStringLiteral("code")), {M::Prefix}}},
        {QStringLiteral("按姓名查找"),
         QStringLiteral("Name"),
         {QStringLiteral("(%1) or (%2) or (%3) or (%4)")
              .arg(likeCriterion(QStringLiteral("Name")), likeCriterion(QStringLiteral("Py")),
                   likeCriterion(QStringLiteral("Wb")), likeCriterion(QStringLiteral("Wbh"))),
          {M::Contains, M::Prefix, M::Prefix, M::Prefix}}},
        {QStringLiteral("按部门查找"),
         QStringLiteral("Department"),
         {likeCriterion(QStringLiteral("Department")), {M::Contains}}},
    };
    s.columns = {{QStringLiteral("Code"), QStringLiteral("读者编号"), 80},
                 {QStringLiteral("Name"), QStringLiteral("读者姓名"), 80},
                 {QStringLiteral("TelDay"), QStringLiteral("电话(日)"), 90},
                 {QStringLiteral("HandTel"), QStringLiteral("手机"), 100},
                 {QStringLiteral("TelNight"), QStringLiteral("电话(夜)"), 90},
                 {QStringLiteral("Department"), QStringLiteral("部门"), 100}};
    // The reader edit dialog belongs to the reader list; the finder offers no add here.
    s.addVisible = false;
    setProfile(std::move(s));
}
