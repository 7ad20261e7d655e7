#include "app/bases/CodeCombo.h"

#include "platform/db/Query.h"

#include <QComboBox>
#include <QSignalBlocker>

void FillComboChoices(QComboBox *combo, qj::db::Connection &connection, const QString &sql)
{
    qj::db::Query rows(connection);
    rows.open(sql);
    const QString shown = combo->currentText();
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (rows.first(); !rows.eof(); rows.next()) {
        const QString choice = rows.field(0).asString();
        // The word lists never store a row without its word: a blank one is no choice.
        if (!choice.isEmpty())
            combo->addItem(choice);
    }
    // The first item added became the current one: the shown text goes back instead.
    if (combo->isEditable()) {
        combo->setCurrentIndex(-1);
        combo->setEditText(shown);
    } else {
        combo->setCurrentIndex(combo->findText(shown));
    }
}

void FillCodeCombo(QComboBox *combo, qj::db::Connection &connection, const QString &table)
{
    FillComboChoices(combo, connection,
                     QStringLiteral("select Code from ") + table +
                         QStringLiteral(" order by Code COLLATE GBK"));
}
