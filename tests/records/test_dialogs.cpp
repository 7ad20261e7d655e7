// Every dialog of the framework opened for real from a stock document (its own modal loop and its
// own lifetime, as the operator meets it), closed each way the operator closes it, and the
// document's window used again afterwards.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/records/uXJAddItemRct.h"
#include "lib/records/uXJDBVGrid.h"
#include "lib/records/uXJFieldLookup.h"
#include "lib/records/uXJIME.h"
#include "lib/records/uXJNewMaterial.h"
#include "lib/records/uXJSelect.h"
#include "lib/records/uXJSelectItemName.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Clock.h"
#include "tests/support/ScriptedPrompt.h"

#include <QLayout>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qj::records;
using qj::test::RecordsDatabase;
using qj::test::ScriptedPrompt;

namespace {

// The stock document R001 in its window, and beside it a one-record view of the same lines as a
// form places one.
struct Host {
    // Members are built in declaration order, so window and its document R001 exist before source
    // is made over window.Document and before the vertical grid is created with the window.
    qj::test::HostWindow window{QStringLiteral("R001")};
    qj::db::DataSource source{&window.Document};
    TXJDBVGrid *vgrid = new TXJDBVGrid(&window);
    TXJRctStr &doc = window.Document;
    TXJDBGrid &grid = *window.Grid;

    // Each visible master section of the document becomes one row of the vertical grid, with its
    // field and caption. A section with an action type gets an ellipsis button, and pressRowButton
    // reaches that button.
    Host()
    {
        vgrid->setDataSource(&source);
        for (int i = 0; i < doc.MstSections.Count(); ++i) {
            const TMstSection *s = doc.MstSections[i];
            if (!s->Visible)
                continue;
            TVColumn *c = vgrid->Columns().Add();
            c->SetFieldName(s->FieldName);
            c->Title()->SetCaption(s->CFieldName);
            if (!s->ActionType.isEmpty())
                c->SetButtonStyle(cbsEllipsis);
        }
        // The vertical grid goes into the window's layout beside the data grid, so window.show()
        // shows both.
        window.layout()->addWidget(vgrid);
        window.show();
    }
    ~Host()
    {
        // Members are destroyed in reverse order, so source goes before window. The vertical grid
        // is detached from source here, first.
        vgrid->setDataSource(nullptr);
        // Each case builds its own Host. Emptying every hook here keeps a replacement installed
        // during one case from reaching the next.
        ShowSelectForFieldHook() = {};
        qj::controls::ShowSelectDialog() = {};
        ShowNewMaterialHook() = {};
        SelectItemNameHook() = {};
        AddItemRctHook() = {};
        NewMaterialHook() = {};
    }
    // Reads the field on the document's current line.
    QString text(const char *field) { return doc.fieldByName(QLatin1String(field)).asString(); }

    // The operator's way to a cell's button: the cell, F2, then the keypad's +.
    void pressCellButton(int column)
    {
        // The column index picks the grid cell. ASSERT_TRUE in a void helper returns only from the
        // helper, so when no in-place editor opened, the keypad + is not sent.
        grid.setFocus();
        grid.setSelectedIndex(column);
        QTest::keyClick(&grid, Qt::Key_F2);
        ASSERT_TRUE(grid.InplaceEditor());
        QTest::keyClick(grid.InplaceEditor(), Qt::Key_Plus, Qt::KeypadModifier);
    }
    void pressRowButton(const QString &field)
    {
        // The last row whose field matches is selected. When none matches, the selection stays
        // where it was and F2 opens that row's editor.
        vgrid->setFocus();
        for (int i = 0; i < vgrid->Columns().Count(); ++i)
            if (vgrid->Columns()[i]->FieldName() == field)
                vgrid->setSelectedIndex(i);
        QTest::keyClick(vgrid, Qt::Key_F2);
        ASSERT_TRUE(vgrid->InplaceEditor());
        QTest::keyClick(vgrid->InplaceEditor(), Qt::Key_Plus, Qt::KeypadModifier);
    }
    // The window answers after the dialog: the document moves through its lines by keys. A line
    // left in edit is dropped first (a cancelled new material leaves its required code empty).
    void useAgain()
    {
        if (doc.state() != qj::db::Dataset::State::Browse)
            doc.cancel();
        doc.first();
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(doc.recNo(), 1);
        QTest::keyClick(&grid, Qt::Key_Up);
        EXPECT_EQ(doc.recNo(), 0);
        EXPECT_FALSE(window.grab().isNull());
    }
};

void press(QDialog &d, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Keys go to the dialog's focused widget when it has one, as a real key press would, and
    // otherwise to the dialog itself.
    QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, key, modifiers);
}

void pressEsc(QDialog &d) { press(d, Qt::Key_Escape); }

// On the search dialog's find page: the rows located by a typed code, then Enter.
void searchAndChoose(QDialog &d, const QString &code)
{
    // dynamic_cast to a reference throws std::bad_cast when the dialog is not the search dialog.
    // F12 is pressed only when pageState() is 1, so the code is typed on the page that holds
    // EdtFind.
    auto &s = dynamic_cast<TFrmSelect &>(d);
    if (s.pageState() == 1)
        QTest::keyClick(&s, Qt::Key_F12);
    QTest::keyClicks(s.EdtFind, code);
    QTest::keyClick(s.EdtFind, Qt::Key_Return);
}

// One way of closing a dialog. close runs on the dialog that opens. chosen tells the kind's check
// which outcome to expect.
struct Way {
    const char *name;
    std::function<void(QDialog &)> close;
    bool chosen; // the dialog's choice, rather than a cancel
};

// A dialog kind: how the operator opens it from the document, how the choice is made in it (and
// the dialog the choice opens in turn, if any), and what the document or the answer shows after a
// choice and after a cancel.
struct Kind {
    // open runs while the scripted prompt is in place, so the dialog it opens is answered by the
    // way's close. next answers the further dialog that a choice opens; only the added-row kind
    // sets it, for the quantity dialog.
    const char *name;
    std::function<void(Host &)> open;
    std::function<void(QDialog &)> choose;
    std::function<void(Host &, bool chosen)> check;
    std::function<void(QDialog &)> next = {};
};

} // namespace

TEST(DialogsForReal, EachDialogClosedEachWayLeavesTheWindowToUse)
{
    RecordsDatabase db;
    db.storeStructures();
    // A fixed clock gives the date picker's choice a known day, the one the date case expects. The
    // clock is restored at the end of the test.
    qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(9, 0)); });
    // Filled only by the value-returning search. It is reset before each way, so a cancel cannot
    // show an earlier way's choice.
    std::optional<QString> answer;

    const Kind kinds[] = {
        {"search from the 编号 cell", [](Host &h) { h.pressCellButton(1); },
         [](QDialog &d) { searchAndChoose(d, QStringLiteral("m004")); },
         [](Host &h, bool chosen) {
             EXPECT_EQ(h.text("ItemCode"), chosen ? QStringLiteral("M004") : QStringLiteral("M001"));
             EXPECT_EQ(h.text("ItemName"), chosen ? QStringLiteral("轴承") : QStringLiteral("螺丝"));
         }},
        {"search from the 编号 row of the one-record view",
         [](Host &h) { h.pressRowButton(QStringLiteral("ItemCode")); },
         [](QDialog &d) { searchAndChoose(d, QStringLiteral("M005")); },
         [](Host &h, bool chosen) {
             EXPECT_EQ(h.text("ItemCode"), chosen ? QStringLiteral("M005") : QStringLiteral("M001"));
         }},
        {"search whose row is added with 加入[+] and its quantity", [](Host &h) { h.pressCellButton(1); },
         [](QDialog &d) {
             // Keypad + in the find box adds the located row instead of choosing it, and this
             // opens the quantity dialog that next answers. Esc then closes the search dialog.
             auto &s = dynamic_cast<TFrmSelect &>(d);
             QTest::keyClick(&s, Qt::Key_F12);
             QTest::keyClicks(s.EdtFind, QStringLiteral("m003"));
             QTest::keyClick(s.EdtFind, Qt::Key_Plus, Qt::KeypadModifier);
             pressEsc(s); // the row is added: the dialog has done its work
         },
         [](Host &h, bool chosen) {
             // A choice adds the line (its quantity kept with F2); Esc and the close box add none.
             ASSERT_EQ(h.doc.recordCount(), chosen ? 3 : 2);
             if (chosen) {
                 h.doc.last();
                 EXPECT_EQ(h.text("ItemCode"), QStringLiteral("M003"));
                 EXPECT_EQ(h.text("ItemName"), QStringLiteral("垫圈"));
             }
         },
         [](QDialog &quantity) { press(quantity, Qt::Key_F2); }},
        {"value-returning search",
         [&answer](Host &) { answer = ShowSelectDialog(QStringLiteral("Code"), QStringLiteral("BWorker")); },
         [](QDialog &d) { searchAndChoose(d, QStringLiteral("W02")); },
         [&answer](Host &, bool chosen) {
             // A cancel gives std::nullopt, not an empty string.
             EXPECT_EQ(answer, chosen ? std::optional<QString>(QStringLiteral("W02")) : std::nullopt);
         }},
        {"type-ahead",
         [](Host &h) {
             // Opened directly on the ItemName field. The result is read from ImeLookupResult,
             // which is cleared before each way.
             ShowImeLookup(QStringLiteral("IItemName"), &h.doc.fieldByName(QStringLiteral("ItemName")));
         },
         [](QDialog &d) {
             auto &ime = dynamic_cast<TFrmIME &>(d);
             QTest::keyClicks(ime.EdtIME, QStringLiteral("d"));
             QTest::keyClick(ime.EdtIME, Qt::Key_Return);
         },
         [](Host &, bool chosen) {
             EXPECT_EQ(ImeLookupResult, chosen ? QStringLiteral("垫圈") : QString());
         }},
        {"part-name picker",
         [](Host &h) {
             h.doc.edit();
             // Text set on ItemCode while the line is in edit starts the lookup that opens the
             // part-name picker. setRecNo(1) selects the second name listed, which the check
             // expects to give M002. A cancel leaves the typed text in place.
             h.doc.setText(h.doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("螺"));
         },
         [](QDialog &d) {
             auto &picker = dynamic_cast<TFrmSelectItemName &>(d);
             picker.QryItemName()->setRecNo(1);
             QTest::keyClick(picker.dbgridItemName, Qt::Key_Return);
         },
         [](Host &h, bool chosen) {
             EXPECT_EQ(h.text("ItemCode"), chosen ? QStringLiteral("M002") : QStringLiteral("螺"));
         }},
        {"new material",
         [](Host &h) {
             h.doc.edit();
             // No material matches this text, so the new-material dialog opens. The parts code
             // goes into its row 1, Return commits the cell, and F5 registers it; the check
             // expects the code upper-cased. A cancel leaves ItemCode empty, and useAgain then
             // cancels the edit.
             h.doc.setText(h.doc.fieldByName(QStringLiteral("ItemCode")), QStringLiteral("无此件"));
         },
         [](QDialog &d) {
             auto &m = dynamic_cast<TFrmNewMaterial &>(d);
             m.DBVBase->setFocus();
             m.DBVBase->setSelectedIndex(1); // the parts code
             QTest::keyClicks(m.DBVBase, QStringLiteral("nx-1"));
             QTest::keyClick(m.DBVBase->InplaceEditor(), Qt::Key_Return);
             QTest::keyClick(&m, Qt::Key_F5);
         },
         [](Host &h, bool chosen) {
             EXPECT_EQ(h.text("ItemCode"), chosen ? QStringLiteral("NX-1") : QString());
         }},
        {"quantity",
         [](Host &h) {
             // A new line with code M004 and column 1 selected; the quantity dialog then opens on
             // the grid. F2 keeps the line, giving three records; a close drops it.
             h.doc.append();
             h.doc.fieldByName(QStringLiteral("ItemCode")).setValue(QStringLiteral("M004"));
             h.grid.setSelectedIndex(1);
             ShowAddItemDialog(&h.grid);
         },
         [](QDialog &d) { press(d, Qt::Key_F2); },
         [](Host &h, bool chosen) { EXPECT_EQ(h.doc.recordCount(), chosen ? 3 : 2); }},
        {"date picker from the 日期 cell", [](Host &h) { h.pressCellButton(10); },
         [](QDialog &d) { press(d, Qt::Key_Return); },
         [](Host &h, bool chosen) {
             EXPECT_EQ(h.text("BillDate"),
                       chosen ? QStringLiteral("2013-03-18") : QStringLiteral("2013-03-05"));
         }},
    };
    for (const Kind &kind : kinds) {
        // The ways are built for each kind because the third one takes that kind's choose.
        const Way ways[] = {
            {"Esc", pressEsc, false},
            {"the close box", [](QDialog &d) { qj::test::clickCloseBox(d); }, false},
            {"the choice", kind.choose, true}, // last: a new material stays on file
        };
        for (const Way &way : ways) {
            SCOPED_TRACE(std::string(kind.name) + ", closed by " + way.name);
            answer.reset();
            ImeLookupResult.clear();
            // A fresh Host for each way reloads R001 from the database that all kinds and ways
            // share.
            Host host;
            {
                ScriptedPrompt prompt;
                // The answers are set up before open, because the dialog's modal loop runs inside
                // open. The first answers the kind's dialog. For a choice with next, the second
                // answers the dialog that the choice opens.
                prompt.run(way.close);
                if (way.chosen && kind.next)
                    prompt.run(kind.next);
                kind.open(host);
            }
            // Checked after the prompt's scope has ended, so nothing answers dialogs any more.
            kind.check(host, way.chosen);
            host.useAgain();
        }
    }
    // Restores the default clock for other tests.
    qj::setClock({});
}

TEST(DialogsForReal, ASearchWhoseStructureCannotBeReadIsNamedOnceAndOpensNothing)
{
    RecordsDatabase db;
    db.storeStructures();
    // BWorker is stored again with no master statement. EMaterial's data is overwritten with bytes
    // that do not start as a structure stream. BNothing gets a row with no data. storeStructures
    // stores no BSupplier, so the supplier lookups find no row.
    TXJRctStr withoutStatement;
    RecordsDatabase::describeWorker(withoutStatement);
    withoutStatement.SQLMstSQL.clear();
    withoutStatement.SaveStructure(QStringLiteral("BWorker"));
    db.connection().exec(QStringLiteral("update tRctStr set RctData=? where RctCode=?"),
                         {QByteArrayLiteral("TPF0 damaged"), QStringLiteral("EMaterial")});
    db.connection().exec(QStringLiteral("insert into tRctStr (RctCode, RctName) values (?, ?)"),
                         {QStringLiteral("BNothing"), QStringLiteral("空结构")});
    const struct {
        const char *name;
        std::function<void(Host &)> open;
        const char *message;
    } cases[] = {
        {"no row: the 供应商 cell's button", [](Host &h) { h.pressCellButton(6); },
         "数据结构 BSupplier 读不出: 没有这个结构"},
        {"no row: the 供应商 row's button", [](Host &h) { h.pressRowButton(QStringLiteral("SCode")); },
         "数据结构 BSupplier 读不出: 没有这个结构"},
        {"nothing stored",
         [](Host &) { ShowSelectDialog(QStringLiteral("Code"), QStringLiteral("BNothing")); },
         "数据结构 BNothing 读不出: 结构是空的"},
        {"damaged", [](Host &) { ShowSelectDialog(QStringLiteral("Code"), QStringLiteral("EMaterial")); },
         "数据结构 EMaterial 读不出: 不是结构流(开头不对)"},
        {"no master statement",
         [](Host &) { ShowSelectDialog(QStringLiteral("Code"), QStringLiteral("BWorker")); },
         "数据结构 BWorker 读不出: 没有主表查询语句"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        {
            ScriptedPrompt prompt;
            // Any dialog counts as a failure. It still runs its own modal loop, and an Esc queued
            // with singleShot(0) ends that loop. Message boxes are answered Ok.
            prompt.handle([](const qj::ui::PromptRequest &r) {
                if (r.dialog) { // shown as the operator would see it, then Esc
                    ADD_FAILURE() << "a dialog opened";
                    QTimer::singleShot(0, r.dialog, [d = r.dialog] { pressEsc(*d); });
                    return qj::ui::PromptAnswer{r.dialog->exec(), {}, false};
                }
                return qj::ui::PromptAnswer{QMessageBox::Ok, {}, true};
            });
            c.open(host);
            // Exactly one message, so the fault is named once and not repeated.
            EXPECT_EQ(prompt.messages(), QStringList{QString::fromUtf8(c.message)});
        }
        // The document's supplier code is unchanged.
        EXPECT_EQ(host.text("SCode"), QStringLiteral("S01"));
        host.useAgain();
    }
}
