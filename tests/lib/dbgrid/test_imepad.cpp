// The data grid's candidate pad: filled by the window's handler as a cell is typed into, and the
// row the operator clicks turned into the cell's code.
#include "DbGridFixture.h"

#include "lib/controls/uXjIMEPad.h"

using qj::controls::TXjIMEPad;

// The handler fills the pad with three candidates on every text change. Clicking the pad's row 2
// asks OnCellImeCode for item 2. Its answer "H2" lands in both the Name field and the editor, and
// then the pad hides, empties its candidates and resets ItemIndex to 0.
TEST_F(CellEditor, AClickedCandidateRowPutsItsCodeIntoTheCell)
{
    open(3);
    grid->Columns()[1]->SetIMEControl(true);
    QString typed;
    grid->OnCellTextChange = [&](QObject *, const QString &text, TXjIMEPad *&pad) {
        typed = text;
        pad->SetCandidates({QStringLiteral("红"), QStringLiteral("宏"), QStringLiteral("洪")});
    };
    int asked = 0;
    grid->OnCellImeCode = [&](QObject *, int item, QString &code) {
        asked = item;
        code = QStringLiteral("H%1").arg(item);
    };
    TXJDBGridInplaceEdit *editor = editAt(1);
    editor->selectAll();
    typeInto(editor, QStringLiteral("h"));
    TXjIMEPad *pad = grid->ImePad();
    ASSERT_TRUE(pad->isVisible());
    EXPECT_EQ(typed, QStringLiteral("h"));
    EXPECT_EQ(pad->EditControl(), editor);
    // The pad opens at the editor's bottom-left corner, in global coordinates, so it sits just
    // under the cell being typed into.
    EXPECT_EQ(pad->pos(), editor->mapToGlobal(QPoint(0, editor->height())));

    QTest::mouseClick(pad, Qt::LeftButton, {}, pad->RowRect(2).center());
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(table.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("H2"));
    EXPECT_EQ(editor->text(), QStringLiteral("H2"));
    EXPECT_TRUE(pad->Candidates().isEmpty());
    EXPECT_EQ(pad->ItemIndex(), 0);
}

// Column 1 is left without SetIMEControl here, so typing in it never calls OnCellTextChange and
// the pad stays hidden.
TEST_F(CellEditor, TypingInAColumnWithoutInputMethodControlLeavesThePadAlone)
{
    open(3);
    bool asked = false;
    grid->OnCellTextChange = [&](QObject *, const QString &, TXjIMEPad *&) { asked = true; };
    TXJDBGridInplaceEdit *editor = editAt(1);
    typeInto(editor, QStringLiteral("h"));
    EXPECT_FALSE(asked);
    EXPECT_FALSE(grid->ImePad()->isVisible());
}
