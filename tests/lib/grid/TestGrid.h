/*
 * Gives the grid tests a concrete TXJCustomGrid that paints each cell's text from the texts map,
 * or a default label when the map has none. Editor text is read from and written back to that same
 * map, and every SetEditText and ColumnMoved call is logged in edits and moves so tests can assert
 * on them afterwards. The public wrappers reach the protected DeleteColumn, AdjustSize and
 * DrawFooter; drawFooterNow calls the footer hook for cell 0,0 with a fixed 10x10 rectangle.
 */
#pragma once
// A grid for the tests: draws "col,row" in each cell, keeps the editor's texts, and records what
// the hooks were told.
#include "lib/grid/uXJGrid.h"

#include <QMap>
#include <QPainter>
#include <QPair>

class TestGrid : public TXJCustomGrid {
public:
    using TXJCustomGrid::Anchor;
    using TXJCustomGrid::Current;
    using TXJCustomGrid::TXJCustomGrid;

    QMap<QPair<int, int>, QString> texts;
    QList<QPair<int, int>> moves; // ColumnMoved calls
    QList<QString> edits;         // SetEditText calls, "col,row=text"
    bool drawText = true;

    void deleteColumn(int col) { DeleteColumn(col); }
    void adjustSize(int index, int amount, bool rows) { AdjustSize(index, amount, rows); }
    void drawFooterNow() { DrawFooter(0, 0, QRect(0, 0, 10, 10), TSWGridDrawState()); }

protected:
    // With drawText false nothing is painted, so cells show only the grid's own background. Title
    // cells get a letter per column (col 1 gives "B", and col 27 gives "B" again through col % 26)
    // and the corner stays blank. The fixed column shows the row number, and scrolling cells show
    // "col,row", for example "2,3".
    void DrawCell(QPainter &p, int col, int row, const QRect &rect, TSWGridDrawState state) override
    {
        if (!drawText)
            return;
        QString t = texts.value({col, row});
        if (t.isEmpty()) {
            if (state & gdFixed)
                t = row < FixedRows() ? (col < FixedCols() ? QString() : QString(QChar('A' + col % 26)))
                                      : QString::number(row);
            else
                t = QStringLiteral("%1,%2").arg(col).arg(row);
        }
        const Qt::Alignment align = (state & gdFixed) ? Qt::AlignCenter : Qt::AlignVCenter | Qt::AlignLeft;
        DrawCellText(p, rect, t, align, 6);
    }
    QString GetEditText(int col, int row) override { return texts.value({col, row}); }
    // Besides storing the value so a later GetEditText returns it, each call is logged in order,
    // so tests can check both the latest hand-over and whether one happened at all.
    void SetEditText(int col, int row, const QString &value) override
    {
        texts[{col, row}] = value;
        edits << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value);
    }
    void ColumnMoved(int from, int to) override { moves << qMakePair(from, to); }
};
