#pragma once
// The data grid's find box ("数据定位", Ctrl+F): an edit over the current column's title. Each
// change of its text makes current the first record whose value in that column begins with the
// text, letter case aside; Up, Down, PgUp and PgDn move the record from the box; Enter keeps the
// record found, Esc returns to the record where the search began.
#include "platform/db/Dataset.h"

#include <QLineEdit>
#include <QPointer>

class TXJCustomDBGrid;

class TFindEdit : public QLineEdit {
    Q_OBJECT
public:
    /// How the box was left: 0 not yet, 1 Enter (keep the record found), 2 Esc (go back).
    enum TExitKind { ekNone = 0, ekKeep = 1, ekReturn = 2 };

    TFindEdit(TXJCustomDBGrid *grid, QWidget *parent);

    TXJCustomDBGrid *Grid() const { return m_grid; }
    int ExitKind() const { return m_exitKind; }

    /// Places the box over the current column's title, remembers the current record, clears the
    /// text and shows and focuses the box.
    void Open();
    /// Makes current the first record whose value in the grid's selected column begins with the
    /// text, letter case aside; false (the record unchanged) when none does.
    bool Search(const QString &text);

signals:
    /// The box beeped: a character the column's field does not take, or nothing found.
    void Beeped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void beep();
    void textEdited(const QString &text);
    /// Leaves the box: back to the first record for Esc, then the grid takes the focus.
    void closeBox();
    bool acceptsChar(QChar ch) const;

    QPointer<TXJCustomDBGrid> m_grid;
    qj::db::Dataset::Bookmark m_start = 0;
    int m_exitKind = ekNone;
    bool m_closing = false;
};

/// The grid's find box, or null before it was first opened.
TFindEdit *FindBoxOf(TXJCustomDBGrid *grid);
/// Opens the find box on the grid (made on first use); only a beep when the grid's data link is
/// not active or its dataset is empty.
void OpenFindBox(TXJCustomDBGrid *grid);
