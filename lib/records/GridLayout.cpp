/*
 * Writes a data grid's column order, widths and hidden columns back into a record structure's
 * sections, matching each column to a section by field name, then saves the structure under its
 * code.
 */
#include "GridLayout.h"

#include "uDMDataBase.h"
#include "uXJRctStr.h"

#include "lib/grid/uXJDBGrid.h"

namespace qj::records {

void SaveGridLayoutToRctStr(TXJDBGrid &grid, TXJRctStr &rctStr, const QString &code, bool askHidden)
{
    if (!dmDatabase)
        return;
    bool anySection = false;
    for (int i = 0; i < grid.Columns().Count(); ++i) {
        TXJColumn *column = grid.Columns()[i];
        const int at = TXJRctStr::FindMstSection(rctStr.MstSections, column->FieldName());
        if (at < 0)
            continue;
        anySection = true;
        // The section moves to the column's place; sections of no column stay behind them.
        const int place = qMin(i, rctStr.MstSections.Count() - 1);
        rctStr.MstSections.Exchange(at, place);
        TMstSection *section = rctStr.MstSections[place];
        if (askHidden && !column->Visible() &&
            dmDatabase->msgbox->AskYesNo(QStringLiteral("是否真的要屏蔽字段!") + column->Title()->Caption(),
                                         QString(), 1) == 6)
            section->Visible = false;
        // Sections are only hidden here, never made visible again; the width is written for every
        // matched column, asked or not.
        section->displaySize = column->Visible() ? column->Width() : column->DefaultWidth();
    }
    if (anySection)
        rctStr.SaveStructure(code);
}

} // namespace qj::records
