#pragma once
// A data grid's column order, widths and hidden columns kept in a record structure, so a search
// shows its columns the next time as the operator left them.
#include <QString>

class TXJDBGrid;

namespace qj::records {

class TXJRctStr;

/// Orders the structure's sections as the grid's columns, takes each column's width as its
/// section's display size and (asked, when askHidden, with "是否真的要屏蔽字段!" and the title)
/// hides the sections of hidden columns, then stores the structure under code. Nothing without a
/// data module or when no column has a section.
void SaveGridLayoutToRctStr(TXJDBGrid &grid, TXJRctStr &rctStr, const QString &code, bool askHidden);

} // namespace qj::records
