/*
 * Replaces a combo box's items with the non-empty Code values of the named table, sorted by the
 * GBK collation. It then puts back the text that was shown before.
 */
#include "app/circulation/ReaderWords.h"

#include "platform/db/Query.h"

#include <QComboBox>

void FillCodeCombo(QComboBox *combo, qj::db::Connection &connection, const QString &table)
{
    qj::db::Query codes(connection);
    codes.open(QStringLiteral("select Code from ") + table + QStringLiteral(" order by Code COLLATE GBK"));
    const QString shown = combo->currentText();
    // Signals stay blocked while the list is cleared and refilled, so no change handler fires for
    // the in-between states.
    const QSignalBlocker quiet(combo);
    combo->clear();
    for (codes.first(); !codes.eof(); codes.next()) {
        const QString code = codes.fieldByName(QStringLiteral("Code")).asString();
        if (!code.isEmpty())
            combo->addItem(code);
    }
    // An editable combo gets its old text back as typed. A fixed one reselects it with findText,
    // and a text no longer listed gives -1, which leaves nothing selected.
    if (combo->isEditable())
        combo->setEditText(shown);
    else
        combo->setCurrentIndex(combo->findText(shown));
}
