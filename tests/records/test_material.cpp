// The material dialogs: the quantity of a row just added to a document grid, and a new material
// stored with its name and input codes in one transaction.
#include "RecordsFixture.h"

#include "lib/controls/uXJLabelEdit.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJAddItemRct.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJNewMaterial.h"
#include "lib/records/uXJSelect.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/db/DataSource.h"
#include "platform/ui/AppPaths.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::db::Dataset;
using qj::db::FieldKind;
using qj::test::RecordsDatabase;
using qj::test::ScriptedPrompt;

namespace {

// The program folder with the character dictionary, so names get their input codes.
struct DictionaryFolder {
    // The temporary folder lives as long as this struct, so the copied dictionary disappears with
    // it.
    QTemporaryDir dir;
    // Members are initialised before the constructor body, so this holds the program folder that
    // was current before the body switches it.
    QString previous = qj::programDir();
    DictionaryFolder()
    {
        // The dictionary is copied under the name Ime.DCT, and the temporary folder then becomes
        // the program folder for this object's lifetime.
        QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                    dir.filePath(QStringLiteral("Ime.DCT")));
        qj::setProgramDir(dir.path());
    }
    // The destructor body runs before the members are destroyed, so the old folder is restored
    // while the temporary one still exists.
    ~DictionaryFolder() { qj::setProgramDir(previous); }
};

// ItemCode, PartsCode, Model, LevelCode, ItemName of a stored material ("" for null).
QStringList materialRow(RecordsDatabase &db, const QString &code)
{
    // The query runs on the fixture's connection, so it sees what the dialog committed there.
    qj::db::Query q(db.connection());
    q.open(QStringLiteral(
               "select ItemCode, PartsCode, Model, LevelCode, ItemName from tMaterial where ItemCode=?"),
           {code});
    // An unknown code gives an empty list, so comparing it with an expected row fails instead of
    // matching blanks.
    QStringList row;
    if (!q.isEmpty())
        for (int i = 0; i < q.fieldCount(); ++i)
            row << q.field(i).asString();
    return row;
}

// The tests expect exactly one name row per saved material, so this count catches both a missing
// write and a duplicate.
int nameCount(RecordsDatabase &db, const QString &name)
{
    return db.connection()
        .scalar(QStringLiteral("select count(*) from tMaterialName where ItemName=?"), {name})
        .toInt();
}

void setText(TXJRctStr &t, const char *field, const QString &text)
{
    // Empty text is stored as null, not as an empty string; the first case below depends on this,
    // leaving ItemCode null so it is taken from PartsCode.
    t.fieldByName(QLatin1String(field)).setValue(text.isEmpty() ? QVariant() : QVariant(text));
}

// TXJDBVGrid shows each column as a row, so this returns the row captions from top to bottom.
QStringList rowsOf(TXJDBVGrid *grid)
{
    QStringList out;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        out << grid->Columns()[i]->Title()->Caption();
    return out;
}

} // namespace

// Opening with code M003 loads the stored part, and the structure decides which of the three grids
// each field appears in.
TEST(NewMaterial, TheStructureNamesTheGridOfEachRow)
{
    RecordsDatabase db;
    db.storeStructures();
    QPointer<TFrmNewMaterial> d = new TFrmNewMaterial(nullptr, QStringLiteral("M003"), QString());
    d->show();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("新件"));
    EXPECT_EQ(rowsOf(d->DBVBase), QStringList({"编号", "零件号", "名称", "车型"}));
    EXPECT_EQ(rowsOf(d->Base2), QStringList({"单位", "单价", "最大量", "停用"}));
    EXPECT_EQ(rowsOf(d->dbvPlus), QStringList({"价格取向", "类别"})); // "Missing" is no grid here
    // The fourth base row (车型) expects an ellipsis button.
    EXPECT_EQ(d->DBVBase->Columns()[3]->ButtonStyle(), cbsEllipsis);
    // The second row of dbvPlus (类别) is expected to be read-only.
    EXPECT_TRUE(d->dbvPlus->Columns()[1]->ReadOnly());
    EXPECT_EQ(d->dbvPlus->Columns()[0]->PickList(), QStringList({"取旧价", "取新价"}));
    // The name comes from the stored row for M003, not from the empty name argument.
    EXPECT_EQ(d->TblMaterial->fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("垫圈"));
    d->close();
}

// Esc with a row's pick list open (价格取向) closes the list, not the dialog and what was typed
// in it; with no list open, Esc closes the dialog as ever.
TEST(NewMaterial, EscInAPickListClosesTheListNotTheDialog)
{
    RecordsDatabase db;
    db.storeStructures();
    // The QPointer becomes null if the dialog deletes itself on close, so the checks below can
    // tell a closed dialog from a deleted one.
    QPointer<TFrmNewMaterial> d = new TFrmNewMaterial(nullptr, QStringLiteral("M003"), QString());
    d->show();
    d->dbvPlus->setFocus();
    d->dbvPlus->setSelectedIndex(0);
    // The in-place editor is opened on 价格取向 so that the keys below reach the editor, not the
    // dialog.
    d->dbvPlus->ShowEditor();
    auto *editor = qobject_cast<TDBVGridInplaceEdit *>(d->dbvPlus->InplaceEditor());
    ASSERT_TRUE(editor);
    editor->setFocus();
    // Down opens the pick list; the first Esc then has a list to close.
    QTest::keyClick(editor, Qt::Key_Down);
    ASSERT_TRUE(editor->ListVisible());
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    // ASSERT stops the test here, because the later keyClick needs a live dialog that owns the
    // editor.
    ASSERT_TRUE(d && d->isVisible());
    // With the list already closed, this Esc goes on to close the dialog.
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_TRUE(!d || !d->isVisible());
    if (d)
        d->close();
}

TEST(NewMaterial, CodesAreUpperCasedAndTheLevelFollowsTheCode)
{
    struct Case {
        const char *partsCode, *itemCode, *model, *name;
        QStringList stored; // ItemCode, PartsCode, Model, LevelCode, ItemName
    };
    // Traces: "ab-1" with no item code gives ItemCode, PartsCode and LevelCode "AB-1"; "A 12345"
    // keeps the item code and takes "12345", the part after the space, as level; " q'1 " is
    // trimmed and upper-cased to "Q'1" with the quote kept.
    const Case cases[] = {
        {"ab-1", "", "x7", "螺钉", {"AB-1", "AB-1", "X7", "AB-1", "螺钉"}},
        {"p-9", "A 12345", "", "垫片", {"A 12345", "P-9", "", "12345", "垫片"}},
        {"", " q'1 ", "", "O'Neil 螺丝", {"Q'1", "", "", "Q'1", "O'Neil 螺丝"}},
    };
    RecordsDatabase db;
    db.storeStructures();
    // The dictionary is needed for the PY and OrderID values checked after the loop.
    DictionaryFolder dictionary;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh dialog with no code, so each one is saved as a new material.
        QPointer<TFrmNewMaterial> d = new TFrmNewMaterial(nullptr, QString(), QString());
        d->show();
        TXJRctStr &t = *d->TblMaterial;
        setText(t, "PartsCode", QString::fromUtf8(c.partsCode));
        setText(t, "ItemCode", QString::fromUtf8(c.itemCode));
        setText(t, "Model", QString::fromUtf8(c.model));
        setText(t, "ItemName", QString::fromUtf8(c.name));
        // F5 saves, and the dialog may close or delete itself; the check that follows accepts
        // either.
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_TRUE(d.isNull() || !d->isVisible());
        // The expected row's first entry is the ItemCode the save should produce, so the lookup
        // uses it and not the typed text.
        EXPECT_EQ(materialRow(db, c.stored[0]), c.stored);
        EXPECT_EQ(nameCount(db, QString::fromUtf8(c.name)), 1);
    }
    qj::db::Query q(db.connection());
    q.open(QStringLiteral("select PY, OrderID from tMaterialName where ItemName=?"),
           {QStringLiteral("螺钉")});
    // These input codes come from the dictionary copied by DictionaryFolder.
    EXPECT_EQ(q.fieldByName(QStringLiteral("PY")).asString(), QStringLiteral("ld"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("OrderID")).asInteger(), 2); // the wubi code's length
}

TEST(NewMaterial, AFailedSaveKeepsNeitherTableAndTheDialogOpen)
{
    RecordsDatabase db;
    db.storeStructures();
    DictionaryFolder dictionary;
    QPointer<TFrmNewMaterial> d = new TFrmNewMaterial(nullptr, QString(), QString());
    d->show();
    // No code at all: the material is refused, naming the code's row, and nothing is written.
    setText(*d->TblMaterial, "ItemName", QStringLiteral("无号件"));
    ScriptedPrompt prompt;
    // The scripted prompt answers the refusal box with Ok, so the modal message returns during the
    // keyClick.
    prompt.button(QMessageBox::Ok);
    QTest::keyClick(d, Qt::Key_F5);
    // ASSERT is used because every later step drives the same dialog.
    ASSERT_FALSE(d.isNull());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("字段'编号'值不能为空"));
    EXPECT_EQ(nameCount(db, QStringLiteral("无号件")), 0);
    // The refused save must leave no transaction open; otherwise the retry below would run inside
    // the failed one.
    EXPECT_FALSE(db.connection().inTransaction());
    // The same dialog is saved again, which shows the refusal left it usable.
    setText(*d->TblMaterial, "ItemCode", QStringLiteral("N1")); // corrected, it is stored
    QTest::keyClick(d, Qt::Key_F5);
    EXPECT_EQ(nameCount(db, QStringLiteral("无号件")), 1);
    EXPECT_EQ(materialRow(db, QStringLiteral("N1")).value(4), QStringLiteral("无号件"));
}

TEST(NewMaterial, AnExistingPartIsSavedOverWhateverDigitsOrFormItsStoredValuesHold)
{
    // Values written by other programs or by hand, which the fields read back otherwise than
    // they are stored (a price to four decimals, a date without its time or its zeros).
    const struct {
        const char *held;
        // Only one case sets this; it turns the column into a timestamp so a stored time of day
        // survives.
        bool timestampOnServer; // the server's column then keeps the time of day
    } cases[] = {
        {"Price=0.1+0.2", false},
        {"Price=0.12345", false},
        {"Price=3.0149999999999997", false},
        {"InDate='2013-03-02 08:00:00'", true},
        {"InDate='2013-3-1'", false},
    };
    // Each case builds its own database, so one case's update never carries into the next.
    for (const auto &k : cases) {
        SCOPED_TRACE(k.held);
        RecordsDatabase db;
        db.storeStructures();
        DictionaryFolder dictionary;
        qj::db::Connection &c = db.connection();
        // The column is altered only on a server connection; other backends keep the column as
        // created.
        if (k.timestampOnServer && c.isServer())
            c.exec(QStringLiteral("alter table tMaterial alter column InDate type timestamp"));
        // The value is written with plain SQL, bypassing the field layer, so it stays in the raw
        // form another program might store.
        c.exec(QStringLiteral("update tMaterial set %1 where ItemCode='M003'").arg(QLatin1String(k.held)));
        // The date is read as database text before the save and compared again afterwards, so any
        // rewrite of the column shows.
        const QString heldDate = qj::test::columnText(
            c, QStringLiteral("select cast(InDate as text) from tMaterial where ItemCode='M003'"));
        // 新件 from the search dialog, the part's code typed with a new model.
        QPointer<TFrmNewMaterial> d = new TFrmNewMaterial(nullptr, QString(), QString());
        d->show();
        // An existing code with a new model must update M003, not add a row: the count stays at
        // six and Model becomes "8MM".
        setText(*d->TblMaterial, "ItemCode", QStringLiteral("M003"));
        setText(*d->TblMaterial, "ItemName", QStringLiteral("垫圈"));
        setText(*d->TblMaterial, "Model", QStringLiteral("8mm"));
        ScriptedPrompt prompt; // a refusal would be shown: none is
        QTest::keyClick(d, Qt::Key_F5);
        EXPECT_EQ(prompt.messages(), QStringList());
        EXPECT_TRUE(d.isNull() || !d->isVisible());
        // Deleting through a QPointer is harmless when the dialog has already deleted itself,
        // because the pointer is then null.
        delete d;
        EXPECT_EQ(materialRow(db, QStringLiteral("M003")), QStringList({"M003", "", "8MM", "M003", "垫圈"}));
        EXPECT_EQ(qj::test::columnText(c, QStringLiteral("select count(*) from tMaterial")),
                  QStringLiteral("6"));
        // What the dialog does not show is kept as it was.
        EXPECT_EQ(qj::test::columnText(
                      c, QStringLiteral("select cast(InDate as text) from tMaterial where ItemCode='M003'")),
                  heldDate);
    }
}

TEST(NewMaterial, ANameMatchingNoPartIsRegisteredIntoTheDocument)
{
    RecordsDatabase db;
    db.storeStructures();
    // The hooks installed here are global; they are cleared at the end so other tests do not
    // inherit them.
    InstallSelectItemName();
    InstallMaterialDialogs();
    TXJRctStr s;
    s.OnXJSetText = [&](qj::db::Field &f, const QString &text) { s.SetFieldText(f, text); };
    s.OpenStructure(QStringLiteral("BStock"), true);
    s.append();
    ScriptedPrompt prompt;
    // The handler plays the operator in the new-material dialog opened for the unmatched name.
    prompt.handle([&](const qj::ui::PromptRequest &r) {
        auto *d = qobject_cast<TFrmNewMaterial *>(r.dialog);
        EXPECT_TRUE(d);
        if (!d)
            return qj::ui::PromptAnswer{};
        d->show();
        // The dialog arrives with the typed name already filled in.
        EXPECT_EQ(d->TblMaterial->fieldByName(QStringLiteral("ItemName")).asString(),
                  QStringLiteral("O'Neil 螺丝"));
        // "on-1" is saved as "ON-1", and that code, together with the price 2.5, is carried back
        // into the document row.
        setText(*d->TblMaterial, "ItemCode", QStringLiteral("on-1"));
        setText(*d->TblMaterial, "Price", QStringLiteral("2.5"));
        QTest::keyClick(d, Qt::Key_F5);
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    });
    s.setText(s.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("O'Neil 螺丝"));
    EXPECT_EQ(s.fieldByName(QStringLiteral("ItemCode")).asString(), QStringLiteral("ON-1"));
    EXPECT_EQ(s.fieldByName(QStringLiteral("ItemName")).asString(), QStringLiteral("O'Neil 螺丝"));
    EXPECT_EQ(s.fieldByName(QStringLiteral("Price")).asString(), QStringLiteral("2.5"));
    ShowNewMaterialHook() = {};
    SelectItemNameHook() = {};
    AddItemRctHook() = {};
    NewMaterialHook() = {};
}

namespace {

// A document grid over a table of the given fields, its ItemCode column selected, a row appended
// as the search dialog leaves it.
struct DocumentGrid {
    // Declaration order matters: the table must exist before the source that points to it, and the
    // grid is owned by host.
    qj::db::MemTable table;
    qj::db::DataSource source{&table};
    QWidget host;
    TXJDBGrid *grid = new TXJDBGrid(&host);

    explicit DocumentGrid(const QStringList &fields, const QString &hostName = QStringLiteral("FrmStock"))
    {
        host.setObjectName(hostName);
        std::vector<qj::db::FieldDef> defs;
        for (const QString &f : fields)
            defs.push_back({f, f.contains(QLatin1String("Qty")) ? FieldKind::Double : FieldKind::Text, 20});
        table.create(defs);
        for (const QString &f : fields) {
            TXJColumn *c = grid->Columns().Add();
            c->SetFieldName(f);
            // The "标题" prefix lets the test check that the dialog labels each edit with the grid's
            // caption, for example "标题ItemCode".
            c->Title()->SetCaption(QStringLiteral("标题") + f);
        }
        grid->setDataSource(&source);
        // The appended row is left unposted, as the search dialog leaves it; the dialog's F2 or
        // Esc then decides its fate.
        table.append();
        table.fieldByName(QStringLiteral("ItemCode")).setValue(QStringLiteral("M001"));
        // Column 0, ItemCode, is selected; the dialog asks for a quantity only on this column.
        grid->setSelectedIndex(0);
    }
    // The grid is detached from the source before the members are torn down.
    ~DocumentGrid() { grid->setDataSource(nullptr); }
};

QStringList editFields(TFrmAddItemRct *d)
{
    QStringList out;
    // The edits' data fields are returned in dialog order.
    for (auto *e : d->edits())
        out << e->DataField();
    return out;
}

} // namespace

KELPO_FILE_ONLY_SUITE(QuantityDialog);

TEST(QuantityDialog, AnEditPerColumnTheQuantityActive)
{
    struct Case {
        QStringList fields;
        QString host;
        QStringList edits;
        QString active;
    };
    // The cases expect Qty to be focused unless MaxQty is present, in which case MaxQty is.
    // Charger and Class get edits only when the host is FrmRpSOutItem.
    const Case cases[] = {
        {{"ItemCode", "ItemName", "Qty", "Price"},
         "FrmStock",
         {"ItemCode", "ItemName", "Qty", "Price"},
         "Qty"},
        {{"ItemCode", "MaxQty"}, "FrmStock", {"ItemCode", "MaxQty"}, "MaxQty"},
        {{"ItemCode", "Qty", "MaxQty", "minQty"},
         "FrmStock",
         {"ItemCode", "Qty", "MaxQty", "minQty"},
         "MaxQty"},
        {{"ItemCode", "Qty", "Charger", "Class"}, "FrmStock", {"ItemCode", "Qty"}, "Qty"},
        {{"ItemCode", "Qty", "Charger", "Class"},
         "FrmRpSOutItem",
         {"ItemCode", "Qty", "Charger", "Class"},
         "Qty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edits.join(QLatin1Char(',')).toStdString());
        DocumentGrid g(c.fields, c.host);
        QPointer<TFrmAddItemRct> d = new TFrmAddItemRct(g.grid);
        d->show();
        ASSERT_FALSE(d.isNull());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("请输入数量"));
        EXPECT_EQ(editFields(d), c.edits);
        // The code edit shows the row's item but cannot be changed.
        EXPECT_FALSE(d->edits()[0]->isEnabled());
        EXPECT_EQ(d->edits()[0]->LabelCaption(), QStringLiteral("标题ItemCode"));
        EXPECT_EQ(d->edits()[0]->geometry().topLeft(), QPoint(80, 65));
        // Edits are spaced 22 pixels apart from 65, so with four edits the last one's top is 65 +
        // 22 * 3 = 131.
        EXPECT_EQ(d->edits().last()->geometry().top(), 65 + 22 * (c.edits.size() - 1));
        // Focus is checked by object name, "Edt" followed by the field, for example "EdtQty".
        EXPECT_EQ(d->focusWidget() ? d->focusWidget()->objectName() : QString(),
                  QStringLiteral("Edt") + c.active);
        d->close();
    }
}

TEST(QuantityDialog, F2KeepsTheRowEscDropsIt)
{
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        DocumentGrid g({"ItemCode", "Qty"});
        QPointer<TFrmAddItemRct> d = new TFrmAddItemRct(g.grid);
        d->show();
        // The quantity is set on the table while the dialog is open, as typing into its edit
        // would.
        g.table.fieldByName(QStringLiteral("Qty")).setValue(12);
        // F2 posts the appended row and Esc cancels it; either way the table must be back in
        // Browse, holding one row or none.
        QTest::keyClick(d, keep ? Qt::Key_F2 : Qt::Key_Escape);
        EXPECT_TRUE(d.isNull() || !d->isVisible());
        EXPECT_EQ(g.table.state(), Dataset::State::Browse);
        EXPECT_EQ(g.table.recordCount(), keep ? 1 : 0);
    }
    DocumentGrid g({"ItemCode", "Qty"}); // another column selected: nothing to ask
    // Selecting Qty instead of ItemCode makes the dialog close without asking.
    g.grid->setSelectedIndex(1);
    QPointer<TFrmAddItemRct> d = new TFrmAddItemRct(g.grid);
    d->show();
    // Pending events are processed so that a deferred close can take effect before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(d.isNull() || !d->isVisible());
    // Shown modally as its opener shows it, it closes at once too.
    ScriptedPrompt prompt;
    prompt.handle([](const qj::ui::PromptRequest &r) {
        // The timer guards against the dialog staying open: it records a failure and rejects, so
        // exec returns instead of hanging. Because the timer is parented to the dialog, it is
        // dropped if the dialog is destroyed first.
        QTimer::singleShot(2000, r.dialog, [d = r.dialog] {
            ADD_FAILURE() << "the quantity was asked on another column";
            d->show(); // a hidden window's reject would not end its modal loop
            d->reject();
        });
        return qj::ui::PromptAnswer{r.dialog->exec(), {}, false};
    });
    // The dialog closes without asking, so the modal call returns Rejected.
    EXPECT_EQ(ShowAddItemDialog(g.grid), QDialog::Rejected);
}
