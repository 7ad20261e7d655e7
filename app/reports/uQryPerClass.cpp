/*
 * Supplies the shared part of the per-class statistics, where EditSort holds a class code and
 * m_classKey the key looked up from it. Each edit of the code, typed or set by the picker, clears
 * the key and looks it up again; chosenScope then turns code and key into the top level or the
 * classes under that key, and showScope runs the query for a scope through openWith with m_scope.
 */
#include "uQryPerClass.h"

#include "app/reports/ReportHooks.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QLineEdit>
#include <QToolButton>

TFrmQryPerClass::TFrmQryPerClass(qj::db::Connection &connection, QueryProfile profile,
                                 const qj::rpt::ReportTwin &twin, QStringList fields, QWidget *parent)
    : TFrmReportQuery(connection, std::move(profile), twin, std::move(fields), parent)
{
    EditSort = new QLineEdit(Panel1);
    EditSort->setObjectName(QStringLiteral("EditSort"));
    EditSort->setMaximumWidth(140);
    SpeedButton1 = new QToolButton(Panel1);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("…"));
    SpeedButton1->setToolTip(QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton1Click(); }, this); });
    connect(EditSort, &QLineEdit::textChanged, this,
            [this] { qj::guarded([this] { EditSortChange(); }, this); });
}

qj::rpt::ClassScope TFrmQryPerClass::chosenScope() const
{
    // A non-empty code with no matching class gives the scope under an empty key.
    return EditSort->text().isEmpty() ? qj::rpt::ClassScope::top() : qj::rpt::ClassScope::under(m_classKey);
}

void TFrmQryPerClass::SpeedButton1Click()
{
    // Without a pickClass hook the result is empty and only the focus moves.
    const PickedClass picked =
        ReportWindowHooks.pickClass ? ReportWindowHooks.pickClass(connection(), this) : PickedClass{};
    if (!picked.sortCode.isEmpty()) {
        // setText runs EditSortChange at once, which clears and re-reads m_classKey, so a picked
        // key has to be stored after this line or it would be wiped.
        EditSort->setText(picked.sortCode); // looks the key up from the code
        // Some ways of choosing hand back the code alone: the key looked up then stays.
        if (!picked.classKey.isEmpty())
            m_classKey = picked.classKey;
    }
    EditSort->setFocus();
}

void TFrmQryPerClass::EditSortChange()
{
    // Cleared first so that a code with no class leaves the key empty.
    m_classKey.clear();
    if (EditSort->text().isEmpty())
        return;
    qj::db::Query q(connection());
    // When several classes share the code, the one with the lowest sKey is taken.
    q.open(QStringLiteral("select sKey from Type where SortCode=? order by sKey LIMIT 1"),
           {EditSort->text()});
    if (!q.isEmpty())
        m_classKey = q.fieldByName(QStringLiteral("sKey")).asString();
}

void TFrmQryPerClass::showScope(const qj::rpt::ClassScope &scope) { openWith(m_scope, scope); }
