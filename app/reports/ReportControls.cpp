/*
 * Builders shared by the report screens: a date picker and combo boxes filled from the first
 * column of a query.
 */
#include "ReportControls.h"

#include "platform/db/Query.h"

#include <QComboBox>
#include <QDateEdit>

QDateEdit *newDatePicker(QWidget *parent, const QString &objectName)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}

void fillChoices(qj::db::Connection &connection, QComboBox *combo, const QString &sql)
{
    combo->clear();
    qj::db::Query q(connection);
    q.open(sql);
    for (q.first(); !q.eof(); q.next())
        combo->addItem(q.field(0).asString());
    // Index -1 and an empty edit text leave nothing chosen, so the box starts empty whatever rows
    // were loaded.
    combo->setCurrentIndex(-1);
    combo->setEditText(QString());
}

void fillDepartments(qj::db::Connection &connection, QComboBox *combo)
{
    fillChoices(connection, combo, QStringLiteral("select Code from Readerdept order by Code COLLATE GBK"));
}
