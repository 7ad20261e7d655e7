// Discards, books and periodicals through the same tables: what a save writes and what it
// refuses, the delete giving the copy back its state, a failed save changing nothing, the
// amount and code of a saved discard, the quick search, and the lending desk refusing a
// discarded copy until its discard is deleted.
#include "AcquisitionTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindBook.h"
#include "app/bases/uFindMagz.h"
#include "app/bases/uFindReader.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/circulation/DeskEngine.h"
#include "platform/db/LazyQuery.h"
#include "platform/ui/SilentAbort.h"
#include "tests/app/ProgramDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qj::test;

namespace {

/// One twin: its tables, its windows, and its copies in stock, on loan and discarded.
struct DiscardTwin {
    // Used only as the prefix of each failure label, "books" or "periodicals", so a failing check
    // says which twin broke.
    const char *name;
    QString itemTable;
    // The discard table of this kind of item, where each discard is one row keyed by the item's
    // Code; BookReject or MagzReject.
    QString rejectTable;
    // Codes from the AcquisitionTest seed: B001/M001 have IsOut NULL, B002/M002 are 外借 with an
    // open 未还 loan by R002, and B003/M003 are 报废 with a discard row already present.
    QString inStock, onLoan, discarded;
    // Factories, so each test and each case gets a fresh window bound to programDb().
    std::function<std::unique_ptr<TDiscardList>()> list;
    std::function<std::unique_ptr<TDiscardEdit>()> edit;
    // The lending desk's profile for this kind of item, handed to DeskEngine when checking that a
    // discarded copy cannot be lent.
    const qj::circ::DeskProfile &desk;
};

// Every Discards test loops over both entries, so each check runs once for books and once for
// periodicals.
std::vector<DiscardTwin> twins()
{
    return {
        {"books", QStringLiteral("Bookinfo"), QStringLiteral("BookReject"), QStringLiteral("B001"),
         QStringLiteral("B002"), QStringLiteral("B003"),
         [] { return std::make_unique<TFrmBookRejectData>(programDb()); },
         [] { return std::make_unique<TFrmBookRejectDataEdit>(programDb()); },
         qj::circ::DeskProfile::books()},
        {"periodicals", QStringLiteral("Magzinfo"), QStringLiteral("MagzReject"), QStringLiteral("M001"),
         QStringLiteral("M002"), QStringLiteral("M003"),
         [] { return std::make_unique<TFrmMagzRejectData>(programDb()); },
         [] { return std::make_unique<TFrmMagzRejectDataEdit>(programDb()); },
         qj::circ::DeskProfile::periodicals()},
    };
}

class Discards : public AcquisitionTest {
protected:
    // Mode 1 adds a discard; mode 2 edits the discard row whose Code equals KeyValue. Both are set
    // before show() so the dialog loads in the right mode.
    std::unique_ptr<TDiscardEdit> openEdit(const DiscardTwin &t, const QString &code = {})
    {
        auto d = t.edit();
        d->EditMode = code.isEmpty() ? 1 : 2;
        d->KeyField = QStringLiteral("Code");
        d->KeyValue = code;
        d->show();
        return d;
    }
    /// Types into a field of the dialog and leaves it, as the operator does.
    static void typeAndLeave(TDiscardEdit &d, QLineEdit *field, const QString &text)
    {
        field->setText(text);
        // The binder's values are written before the focus-out, so the leave handler already sees
        // the typed text, as it would after real typing.
        d.Binder->writeAll();
        leave(field);
    }
    // The number of discard rows for one code, 0 or 1 in these tests. It is compared before and
    // after a save to show that a refused save inserts nothing.
    int discards(const DiscardTwin &t, const QString &code)
    {
        return scalar(QStringLiteral("select count(*) from ") + t.rejectTable +
                          QStringLiteral(" where Code=?"),
                      {code})
            .toInt();
    }
};

} // namespace

TEST_F(Discards, ASaveMarksTheCopyWithItsDiscardOrRefusesAndWritesNothing)
{
    struct Case {
        const char *label;
        // A pointer to a DiscardTwin member, so one case serves both twins; when null, otherCode
        // is used instead.
        QString DiscardTwin::*code; // the twin's copy, or none
        const char *otherCode;
        const char *reader;
        const char *message; // empty: saved
    } const cases[] = {
        {"in stock", &DiscardTwin::inStock, nullptr, "R001", ""},
        {"in stock, no reader", &DiscardTwin::inStock, nullptr, "", ""},
        {"on loan", &DiscardTwin::onLoan, nullptr, "R002", "该书籍正在外借,不能报废!"},
        {"already discarded", &DiscardTwin::discarded, nullptr, "", "此书已经报废!"},
        {"not catalogued", nullptr, "X999", "", "无此图书编号!"},
        {"unknown reader", &DiscardTwin::inStock, nullptr, "R9'9", "无此读者编号!"},
        {"no code", nullptr, "", "R001", "图书编号必须填写！"},
    };
    for (const DiscardTwin &t : twins()) {
        for (const Case &c : cases) {
            ScriptedPrompt prompt;
            // For example, &DiscardTwin::onLoan yields "B002" for books and "M002" for
            // periodicals; "not catalogued" yields "X999", and "no code" yields an empty code.
            const QString code = c.code ? t.*c.code : QString::fromLatin1(c.otherCode);
            // Taken before the save so a refusal can be shown to change nothing; for "already
            // discarded" the state is 报废 and there is already one row.
            const QString stateBefore = isOut(t.itemTable, code);
            const int rowsBefore = discards(t, code);
            auto d = openEdit(t);
            typeAndLeave(*d, d->EditRcode, QString::fromLatin1(c.reader));
            typeAndLeave(*d, d->EditBCode, code);
            d->AdoqEdit->fieldByName(QStringLiteral("Remarks")).setValue(QStringLiteral("丢失"));
            // An empty message means the case expects the save to succeed with no message box at
            // all.
            const bool refused = *c.message != '\0';
            if (refused)
                prompt.button(QMessageBox::Ok);
            d->BtSaveExit->click();
            const std::string label = std::string(t.name) + " " + c.label;
            if (!refused) {
                EXPECT_TRUE(prompt.messages().isEmpty()) << label << prompt.lastMessage().toStdString();
                EXPECT_EQ(isOut(t.itemTable, code), QStringLiteral("报废")) << label;
                EXPECT_EQ(discards(t, code), 1) << label;
                EXPECT_EQ(d->SavedCode, code) << label;
                qj::db::Query row(conn());
                row.open(QStringLiteral("select * from ") + t.rejectTable + QStringLiteral(" where Code=?"),
                         {code});
                // The discard date comes from the clock fixed at 2013-05-20, not from anything
                // typed.
                EXPECT_EQ(row.fieldByName(QStringLiteral("RejectDate")).asString(),
                          QStringLiteral("2013-05-20"))
                    << label;
                // The reader typed is stored as is, including the empty reader of "in stock, no
                // reader".
                EXPECT_EQ(row.fieldByName(QStringLiteral("RCode")).asString(), QString::fromLatin1(c.reader))
                    << label;
                EXPECT_EQ(row.fieldByName(QStringLiteral("Remarks")).asString(), QStringLiteral("丢失"))
                    << label;
                // The amount is the copy's price.
                EXPECT_EQ(
                    row.fieldByName(QStringLiteral("Finesum")).asCurrency(),
                    qj::db::Currency::fromDouble(scalar(QStringLiteral("select BookPrice from ") +
                                                            t.itemTable + QStringLiteral(" where Code=?"),
                                                        {code})
                                                     .toDouble()))
                    << label;
                // The discard is undone here because the next cases reuse the in-stock copy and
                // need it in stock again with no discard row.
                conn().exec(QStringLiteral("delete from ") + t.rejectTable + QStringLiteral(" where Code=?"),
                            {code});
                conn().exec(QStringLiteral("update ") + t.itemTable +
                                QStringLiteral(" set IsOut=NULL where Code=?"),
                            {code});
                continue;
            }
            // The refusal message is the last one shown; "unknown reader" uses a code with an
            // apostrophe and must still end in this message.
            EXPECT_EQ(prompt.lastMessage(), QString::fromUtf8(c.message)) << label;
            EXPECT_EQ(isOut(t.itemTable, code), stateBefore) << label;
            EXPECT_EQ(discards(t, code), rowsBefore) << label;
            // The dialog stays with what was typed.
            EXPECT_TRUE(d->isVisible()) << label;
            EXPECT_EQ(d->EditBCode->text(), code) << label;
            EXPECT_EQ(d->EditRcode->text(), QString::fromLatin1(c.reader)) << label;
        }
    }
}

TEST_F(Discards, TheItemAndReaderAreShownAndTheAmountFollowsAChangedCode)
{
    for (const DiscardTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto d = openEdit(t);
        // The discard date defaults to the session's business date.
        EXPECT_EQ(d->DTPRejectDate->date(), QDate(2013, 5, 20));
        typeAndLeave(*d, d->EditRcode, QStringLiteral("R001"));
        EXPECT_EQ(d->EditRName->text(), QStringLiteral("张三"));
        typeAndLeave(*d, d->EditBCode, t.inStock);
        EXPECT_FALSE(d->EditBName->text().isEmpty()) << t.name;
        EXPECT_FALSE(d->EditPublisher->text().isEmpty()) << t.name; // publisher, or editorial office
        const QString price = d->EditRejectsum->text();
        EXPECT_FALSE(price.isEmpty()) << t.name;
        // An amount typed over stays while the code is the same.
        typeAndLeave(*d, d->EditRejectsum, QStringLiteral("1.5"));
        // Leaving the code field with the same code keeps a hand-typed amount, so the price is
        // only reloaded when the code changes.
        typeAndLeave(*d, d->EditBCode, t.inStock);
        EXPECT_EQ(d->EditRejectsum->text(), QStringLiteral("1.5")) << t.name;
        // Another code: its price; an unknown one empties the item and the amount.
        typeAndLeave(*d, d->EditBCode, QStringLiteral("X999"));
        EXPECT_TRUE(d->EditBName->text().isEmpty()) << t.name;
        EXPECT_TRUE(d->EditRejectsum->text().isEmpty()) << t.name;
        typeAndLeave(*d, d->EditBCode, t.inStock);
        EXPECT_EQ(d->EditRejectsum->text(), price) << t.name;
        // Only a dialog that has an EditNo field is checked; it shows the issue's PeriodNo, "05"
        // for M001.
        if (d->EditNo) {
            EXPECT_EQ(d->EditNo->text(), QStringLiteral("05"));
        }
    }
}

TEST_F(Discards, F5PicksTheReaderAndEnterMovesFromReaderToItemToAmount)
{
    for (const DiscardTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto d = openEdit(t);
        // The handler plays the reader finder that F5 opens: it picks R001 and accepts, and the
        // dialog then fills both the code and the name.
        prompt.handle(withDialog<TFrmFindReader>([](TFrmFindReader &finder) {
            finder.SelectedCode = QStringLiteral("R001");
            finder.accept();
        }));
        QTest::keyClick(d->EditRcode, Qt::Key_F5);
        EXPECT_EQ(d->EditRcode->text(), QStringLiteral("R001")) << t.name;
        EXPECT_EQ(d->EditRName->text(), QStringLiteral("张三")) << t.name;

        // Return moves the focus reader, then item code, then amount, without saving.
        d->EditRcode->setFocus();
        QTest::keyClick(d->EditRcode, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->EditBCode) << t.name;
        QTest::keyClick(d->EditBCode, Qt::Key_Return);
        EXPECT_EQ(d->focusWidget(), d->EditRejectsum) << t.name;
    }
}

TEST_F(Discards, ASavedDiscardKeepsItsCodeAndItsAmount)
{
    for (const DiscardTwin &t : twins()) {
        ScriptedPrompt prompt;
        auto d = openEdit(t, t.discarded);
        // An existing discard's code can be neither typed over nor picked again with SpeedButton1.
        EXPECT_TRUE(d->EditBCode->isReadOnly()) << t.name;
        EXPECT_FALSE(d->SpeedButton1->isEnabled()) << t.name;
        EXPECT_FALSE(d->EditBName->text().isEmpty()) << t.name;
        typeAndLeave(*d, d->EditRejectsum, QStringLiteral("2.25"));
        // Leaving the read-only code must not reload the price over the typed 2.25.
        leave(d->EditBCode);
        EXPECT_EQ(d->EditRejectsum->text(), QStringLiteral("2.25")) << t.name;
        typeAndLeave(*d, d->EditRcode, QStringLiteral("R001"));
        d->BtSaveExit->click();
        EXPECT_TRUE(prompt.messages().isEmpty()) << t.name << prompt.lastMessage().toStdString();
        EXPECT_EQ(
            scalar(QStringLiteral("select Finesum from ") + t.rejectTable + QStringLiteral(" where Code=?"),
                   {t.discarded})
                .toDouble(),
            2.25)
            << t.name;
        // Editing an existing discard leaves the copy at 报废.
        EXPECT_EQ(isOut(t.itemTable, t.discarded), QStringLiteral("报废")) << t.name;
    }
}

TEST_F(Discards, AFailedSaveLeavesTheCopyAsItWas)
{
    for (const DiscardTwin &t : twins()) {
        // Makes inserts into this twin's discard table fail, so the save fails while writing the
        // discard.
        db->failWhen(QStringLiteral("insert"), t.rejectTable);
        ScriptedPrompt prompt;
        auto d = openEdit(t);
        typeAndLeave(*d, d->EditBCode, t.inStock);
        prompt.button(QMessageBox::Ok);
        d->BtSaveExit->click();
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("存盘失败！")) << t.name;
        // "<null>" is isOut's marker for a NULL IsOut, so the copy keeps the NULL state it had
        // before the failed save.
        EXPECT_EQ(isOut(t.itemTable, t.inStock), QStringLiteral("<null>")) << t.name;
        EXPECT_EQ(discards(t, t.inStock), 0) << t.name;
        EXPECT_TRUE(d->isVisible()) << t.name;
    }
}

TEST_F(Discards, DeletingADiscardGivesTheCopyBackItsState)
{
    for (const DiscardTwin &t : twins()) {
        // An older discard of a copy still on loan, as earlier versions wrote them.
        conn().exec(QStringLiteral("insert into ") + t.rejectTable +
                        QStringLiteral("(Code,RejectDate) values(?,?)"),
                    {t.onLoan, QDate(2013, 5, 1)});
        conn().exec(QStringLiteral("update ") + t.itemTable +
                        QStringLiteral(" set IsOut='报废' where Code=?"),
                    {t.onLoan});
        struct Case {
            QString code;
            const char *state;
        } const cases[] = {{t.discarded, ""}, {t.onLoan, "外借"}};
        auto list = t.list();
        list->show();
        for (const Case &c : cases) {
            ScriptedPrompt prompt;
            list->LocateKey(QStringLiteral("Code"), c.code);
            ASSERT_EQ(list->currentValue(QStringLiteral("Code")), c.code);
            prompt.button(QMessageBox::Ok);
            list->BtDelete->click();
            // Each delete asks for confirmation exactly once, and the Ok answer lets it go ahead.
            EXPECT_EQ(prompt.messages(), QStringList{QStringLiteral("是否删除此记录？")});
            EXPECT_EQ(isOut(t.itemTable, c.code), QString::fromUtf8(c.state)) << t.name << " " << c.state;
            EXPECT_EQ(discards(t, c.code), 0) << t.name;
        }
        // Both of the twin's discard rows are gone, so the list is empty.
        EXPECT_EQ(list->ADOqData->recordCount(), 0) << t.name;
    }
}

TEST_F(Discards, TheQuickSearchTakesTheItemCodeOrElseTheReaderCode)
{
    for (const DiscardTwin &t : twins()) {
        // Gives the in-stock copy a discard with reader R001, while the seeded discard has an
        // empty reader.
        conn().exec(QStringLiteral("insert into ") + t.rejectTable +
                        QStringLiteral("(Code,RCode) values(?,'R001')"),
                    {t.inStock});
        auto list = t.list();
        list->show();
        auto shown = [&] {
            QStringList codes;
            for (int r = 0; r < list->ADOqData->recordCount(); ++r)
                codes << list->ADOqData->value(r, QStringLiteral("Code")).toString();
            return codes;
        };
        // Both discards are listed, in-stock copy first.
        EXPECT_EQ(shown(), (QStringList{t.inStock, t.discarded}));
        // Lower-case "r00" still finds the R001 discard, so the reader search matches without
        // regard to case on part of the code.
        list->EditReader->setText(QStringLiteral("r00"));
        QTest::keyClick(list->EditReader, Qt::Key_Return);
        EXPECT_EQ(shown(), QStringList{t.inStock}) << t.name;
        // Entering one field empties the other.
        enter(list->EditBook);
        EXPECT_TRUE(list->EditReader->text().isEmpty());
        // The last two characters, "03", are enough to find B003 or M003.
        list->EditBook->setText(t.discarded.right(2));
        QTest::keyClick(list->EditBook, Qt::Key_Return);
        EXPECT_EQ(shown(), QStringList{t.discarded}) << t.name;
        // A "%" typed into the item field matches no discard here.
        list->EditBook->setText(QStringLiteral("%"));
        list->SbtFind->click();
        EXPECT_TRUE(shown().isEmpty()) << t.name;
        // The finders put the chosen code into their field.
        ScriptedPrompt prompt;
        prompt.handle(withDialog<TFrmFindReader>([](TFrmFindReader &f) {
            f.SelectedCode = QStringLiteral("R002");
            f.accept();
        }));
        // Picking a reader through the finder fills the reader field and empties the item field.
        list->SbtReader->click();
        EXPECT_EQ(list->EditReader->text(), QStringLiteral("R002"));
        EXPECT_TRUE(list->EditBook->text().isEmpty());
    }
}

TEST_F(Discards, TheDeskRefusesADiscardedCopyAndLendsItOnceTheDiscardIsDeleted)
{
    for (const DiscardTwin &t : twins()) {
        ScriptedPrompt prompt;
        // Every prompt, including the delete confirmation below, gets its default answer.
        prompt.setAnswerAllWithDefault(true);
        auto d = openEdit(t);
        typeAndLeave(*d, d->EditBCode, t.inStock);
        d->BtSaveExit->click();
        ASSERT_EQ(isOut(t.itemTable, t.inStock), QStringLiteral("报废")) << t.name;

        qj::circ::OperatorQuestions questions;
        // The desk has its own Session dated on the same business day as the discard.
        Session session;
        session.businessDate = QDate(2013, 5, 20);
        qj::circ::DeskEngine desk(conn(), t.desk, session, questions);
        desk.setMode(qj::circ::DeskMode::Borrow);
        ASSERT_EQ(desk.loadReader(QStringLiteral("R001")), qj::circ::DeskEngine::ReaderLoad::Loaded);
        // Cleared so that lastMessage below can only be the desk's refusal.
        prompt.clear();
        EXPECT_FALSE(desk.enterCode(t.inStock)) << t.name;
        EXPECT_EQ(prompt.lastMessage(), QStringLiteral("此书已经报废,不能借出!")) << t.name;

        auto list = t.list();
        list->show();
        list->LocateKey(QStringLiteral("Code"), t.inStock);
        list->BtDelete->click();
        // Deleting the discard sets IsOut to an empty string, not NULL, and the desk accepts that
        // as lendable.
        EXPECT_EQ(isOut(t.itemTable, t.inStock), QString()) << t.name;

        // The desk is cleared and the reader reloaded so the second attempt starts with no
        // leftover state from the refused one.
        desk.clear();
        ASSERT_EQ(desk.loadReader(QStringLiteral("R001")), qj::circ::DeskEngine::ReaderLoad::Loaded);
        EXPECT_TRUE(desk.enterCode(t.inStock)) << t.name;
        // The save runs inside qj::guarded, and the loan it writes marks the copy 外借.
        qj::guarded([&] { desk.save(); });
        EXPECT_EQ(isOut(t.itemTable, t.inStock), QStringLiteral("外借")) << t.name;
    }
}
