#include "ReportControls.h"

#include <QDateEdit>

QDateEdit *newDatePicker(QWidget *parent, const QString &objectName)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(objectName);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
