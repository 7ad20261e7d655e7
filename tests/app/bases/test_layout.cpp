// Column layouts: building from TableStructure, saving the grid's widths and order, and the
// column-setup dialog.
#include "app/bases/uColumnLayout.h"
#include "app/bases/uSetInterface.h"
#include "platform/db/Dataset.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/shell/ShellFixture.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

using qj::test::ScriptedPrompt;

namespace {

// Fixture that adds four TableStructure rows for the table code TstBook on top of the shell's
// database.
class LayoutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // "CodeSet" comes before "Code": a prefix match would give Code the wrong title.
        struct Row {
            const char *field, *title;
            int order, width;
            bool key, visible;
        };
        // Code is the only key, and Writer is stored hidden. The TableOrder values 1 to 4 follow
        // the order of these rows.
        const Row rows[] = {
            {"CodeSet", "册号", 1, 60, false, true},
            {"Code", "条码", 2, 90, true, true},
            {"Name", "书名", 3, 200, false, true},
            {"Writer", "作者", 4, 80, false, false},
        };
        // IsKey and IsVisible are stored as 1 or 0.
        for (const Row &r : rows)
            conn().exec(
                QStringLiteral("insert into TableStructure(TableCode,ColumnsCode,ColumnsName,TableOrder,"
                               "ColumnsLength,IsKey,IsVisible) values('TstBook',?,?,?,?,?,?)"),
                {QString::fromLatin1(r.field), QString::fromUtf8(r.title), r.order, r.width, r.key ? 1 : 0,
                 r.visible ? 1 : 0});
    }

    // One TableStructure row of TstBook, as read back from the database.
    struct Stored {
        QString field;
        int order;
        int width;
        bool visible;
        QString title;
    };
    // Rows come back in Id order, which is the order they were inserted. Index 0 is CodeSet, 1 is
    // Code, 2 is Name and 3 is Writer, and later tests index by these numbers.
    std::vector<Stored> stored()
    {
        std::vector<Stored> out;
        qj::db::Query q(conn());
        q.open(QStringLiteral("select * from TableStructure where TableCode='TstBook' order by Id"));
        for (q.first(); !q.eof(); q.next())
            out.push_back({q.fieldByName(QStringLiteral("ColumnsCode")).asString(),
                           q.fieldByName(QStringLiteral("TableOrder")).asInteger(),
                           q.fieldByName(QStringLiteral("ColumnsLength")).asInteger(),
                           q.fieldByName(QStringLiteral("IsVisible")).asBoolean(),
                           q.fieldByName(QStringLiteral("ColumnsName")).asString()});
        return out;
    }

    // The model's columns run in a different order from TableOrder: Code 0, Name 1, CodeSet 2,
    // Writer 3. applyLayout therefore has to move sections rather than just label them.
    const QStringList viewFields{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("CodeSet"),
                                 QStringLiteral("Writer")};
};

} // namespace

TEST_F(LayoutTest, aDatasetTakesTitlesWidthsAndOrderFromItsOwnRowsOnly)
{
    // Remarks has no TableStructure row at all, unlike Writer, whose row is hidden.
    qj::db::MemTable table({{QStringLiteral("Code"), qj::db::FieldKind::Text, 30},
                            {QStringLiteral("Name"), qj::db::FieldKind::Text, 100},
                            {QStringLiteral("CodeSet"), qj::db::FieldKind::Text, 20},
                            {QStringLiteral("Writer"), qj::db::FieldKind::Text, 30},
                            {QStringLiteral("Remarks"), qj::db::FieldKind::Memo, 0}});
    const ColumnLayout layout = ColumnLayout::load(conn(), QStringLiteral("TstBook"));
    // The returned order lists only visible fields, by TableOrder: CodeSet (1), Code (2), Name
    // (3).
    const QStringList order = applyLayout(table, layout);

    EXPECT_EQ(order, (QStringList{"CodeSet", "Code", "Name"}));
    // A field without a shown row keeps its own name as its label, with width 0, and is hidden.
    const struct {
        const char *field, *label;
        int width;
        bool visible;
    } expected[] = {
        {"Code", "条码", 90, true}, // not the "册号" of CodeSet
        {"CodeSet", "册号", 60, true},  {"Name", "书名", 200, true},
        {"Writer", "Writer", 0, false}, {"Remarks", "Remarks", 0, false},
    };
    for (const auto &e : expected) {
        const qj::db::Field &f = table.fieldByName(QString::fromLatin1(e.field));
        EXPECT_EQ(f.displayLabel(), QString::fromUtf8(e.label)) << e.field;
        EXPECT_EQ(f.displayWidth(), e.width) << e.field;
        EXPECT_EQ(f.isVisible(), e.visible) << e.field;
    }
    // keyField comes from the row marked IsKey, here Code.
    EXPECT_EQ(layout.keyField(), QStringLiteral("Code"));
    // The plain load leaves out hidden rows. Rows::All includes Writer, at its stored position.
    EXPECT_EQ(ColumnLayout::load(conn(), QStringLiteral("TstBook"), ColumnLayout::Rows::All).fieldNames(),
              (QStringList{"CodeSet", "Code", "Name", "Writer"}));
}

TEST_F(LayoutTest, aWindowFindsItsLayoutThroughModuleTable)
{
    // ofModule finds the table code for FrmBookData in ModuleTable, and must give the same layout
    // as loading that code directly.
    const ColumnLayout book = ColumnLayout::ofModule(conn(), QStringLiteral("FrmBookData"));
    const ColumnLayout direct = ColumnLayout::load(conn(), book.tableCode());
    EXPECT_FALSE(book.tableCode().isEmpty());
    EXPECT_FALSE(book.isEmpty());
    EXPECT_EQ(book.fieldNames(), direct.fieldNames());
    EXPECT_EQ(book.keyField(), direct.keyField());
    EXPECT_FALSE(book.keyField().isEmpty());
    // An unknown window and a quote-laden name both give an empty table code. The second shows
    // that the name is bound, not spliced.
    EXPECT_TRUE(ColumnLayout::ofModule(conn(), QStringLiteral("FrmNoSuchWindow")).tableCode().isEmpty());
    EXPECT_TRUE(ColumnLayout::ofModule(conn(), QStringLiteral("x' or ''='")).tableCode().isEmpty());

    // A window whose code has no columns yet: its code, no columns, no key.
    conn().exec(QStringLiteral("insert into ModuleTable(ModuleCode, TableCode) values('FrmBare', 'NoRows')"));
    const ColumnLayout bare = ColumnLayout::ofModule(conn(), QStringLiteral("FrmBare"));
    EXPECT_EQ(bare.tableCode(), QStringLiteral("NoRows"));
    EXPECT_TRUE(bare.isEmpty());
    EXPECT_TRUE(bare.keyField().isEmpty());
}

TEST_F(LayoutTest, savedWidthsAndOrderComeBackInTheSameOrder)
{
    QStandardItemModel model(0, viewFields.size());
    QTableView view;
    view.setModel(&model);
    // applyLayout moves the view's sections into layout order and sets their titles and widths.
    applyLayout(view, viewFields, ColumnLayout::load(conn(), QStringLiteral("TstBook")));

    QHeaderView *header = view.horizontalHeader();
    // columnStates lists only visible columns: three of the four.
    EXPECT_EQ(columnStates(view, viewFields).size(), 3);
    // Model column 3 is Writer, whose stored row is hidden.
    EXPECT_TRUE(view.isColumnHidden(3)) << "Writer is hidden";
    // The header of model column 0, Code, is 条码 and not CodeSet's 册号.
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("条码"));

    // The operator drags Name to the front and widens Code.
    header->moveSection(header->visualIndex(1), 0);
    // resizeSection takes a logical index, so 0 widens Code, not the section now shown first.
    header->resizeSection(0, 120);
    // The states come out in visual order, Name first.
    const QList<ColumnState> states = columnStates(view, viewFields);
    ASSERT_EQ(states.size(), 3);
    EXPECT_EQ(states[0].field, QStringLiteral("Name"));
    saveLayout(conn(), QStringLiteral("TstBook"), states);

    const ColumnLayout reloaded = ColumnLayout::load(conn(), QStringLiteral("TstBook"));
    EXPECT_EQ(reloaded.fieldNames(), (QStringList{"Name", "CodeSet", "Code"}));
    // Code is third of the visible columns, so its saved order is 3 and its width is 120.
    EXPECT_EQ(reloaded.find(QStringLiteral("Code"))->width, 120);
    EXPECT_EQ(reloaded.find(QStringLiteral("Code"))->order, 3);
    EXPECT_EQ(reloaded.find(QStringLiteral("CodeSet"))->width, 60) << "CodeSet keeps its own width";
    // Writer is missing from the states and keeps TableOrder 4.
    for (const Stored &s : stored()) {
        if (s.field == QStringLiteral("Writer")) {
            EXPECT_EQ(s.order, 4) << "a hidden column keeps its position";
        }
    }

    // A fresh view built from the saved rows shows the saved order.
    QStandardItemModel model2(0, viewFields.size());
    QTableView view2;
    view2.setModel(&model2);
    applyLayout(view2, viewFields, reloaded);
    QStringList shown;
    for (const ColumnState &c : columnStates(view2, viewFields))
        shown << c.field;
    EXPECT_EQ(shown, (QStringList{"Name", "CodeSet", "Code"}));
}

TEST_F(LayoutTest, theSetupDialogStoresEditsOnConfirmAndAnswersWhetherToRebuild)
{
    // edit builds a prompt handler. ScriptedPrompt passes it the setup dialog instead of running
    // that dialog modally. The handler shows the dialog, checks that all four rows appear (hidden
    // Writer included), runs act, and hands back the dialog's result, which EditTableColumns turns
    // into its answer.
    auto edit = [](std::function<void(TFrmSetInterface &)> act) {
        return [act](const qj::ui::PromptRequest &r) {
            auto *dialog = qobject_cast<TFrmSetInterface *>(r.dialog);
            EXPECT_NE(dialog, nullptr);
            dialog->show();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("界面设置"));
            EXPECT_EQ(dialog->Adoqueryset->rowCount(), 4);
            EXPECT_EQ(dialog->DBGridEh1->verticalHeader()->count(), 4) << "the grid shows the rows";
            act(*dialog);
            const int result = dialog->result();
            dialog->hide();
            return qj::ui::PromptAnswer{result, {}, true};
        };
    };
    {
        // Hide CodeSet and retitle Name, then confirm.
        ScriptedPrompt prompt;
        prompt.handle(edit([](TFrmSetInterface &d) {
            // The dialog's rows follow the stored order: row 0 is CodeSet and row 2 is Name.
            d.Adoqueryset->item(0, TFrmSetInterface::ColVisible)->setCheckState(Qt::Unchecked);
            d.Adoqueryset->item(2, TFrmSetInterface::ColName)->setText(QStringLiteral("题名"));
            // BitBtn1 confirms and BitBtn2 cancels.
            d.BitBtn1->click();
        }));
        EXPECT_TRUE(EditTableColumns(programDb(), QStringLiteral("TstBook")));
    }
    const std::vector<Stored> afterConfirm = stored();
    EXPECT_FALSE(afterConfirm[0].visible);
    EXPECT_EQ(afterConfirm[2].title, QStringLiteral("题名"));
    // With CodeSet hidden, the plain load shows only Code and Name.
    EXPECT_EQ(ColumnLayout::load(conn(), QStringLiteral("TstBook")).fieldNames(),
              (QStringList{"Code", "Name"}));
    {
        // Cancel answers false and stores nothing.
        ScriptedPrompt prompt;
        prompt.handle(edit([](TFrmSetInterface &d) {
            // Code's width is set to 300, then cancelled. It still reads 90 afterwards, so nothing
            // was stored.
            d.Adoqueryset->item(1, TFrmSetInterface::ColLength)->setData(300, Qt::EditRole);
            d.BitBtn2->click();
        }));
        EXPECT_FALSE(EditTableColumns(programDb(), QStringLiteral("TstBook")));
    }
    EXPECT_EQ(stored()[1].width, 90);
    {
        // Showing a hidden column again brings it back at its position.
        ScriptedPrompt prompt;
        prompt.handle(edit([](TFrmSetInterface &d) {
            d.Adoqueryset->item(0, TFrmSetInterface::ColVisible)->setCheckState(Qt::Checked);
            // Pressing Return in the grid before confirming neither closes the dialog nor loses
            // the ticked box.
            QTest::keyClick(d.DBGridEh1, Qt::Key_Return);
            d.BitBtn1->click();
        }));
        EXPECT_TRUE(EditTableColumns(programDb(), QStringLiteral("TstBook")));
    }
    // CodeSet is shown again and returns at its stored position 1.
    EXPECT_EQ(ColumnLayout::load(conn(), QStringLiteral("TstBook")).fieldNames(),
              (QStringList{"CodeSet", "Code", "Name"}));
    {
        // Esc is "取消".
        ScriptedPrompt prompt;
        // Esc in the grid acts as cancel: the answer is false and nothing is stored.
        prompt.handle(edit([](TFrmSetInterface &d) { QTest::keyClick(d.DBGridEh1, Qt::Key_Escape); }));
        EXPECT_FALSE(EditTableColumns(programDb(), QStringLiteral("TstBook")));
    }
}
