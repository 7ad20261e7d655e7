// Publishers: the list's quick search and delete, the edit dialog's refusals, spell codes and
// publishers without a prefix; the publisher finder's "增加(&A)".
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindPublish.h"
#include "app/catalogue/uBookPubData.h"
#include "platform/db/LazyQuery.h"
#include "tests/app/ProgramDatabase.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace qj::test;

namespace {

// Fixture seeding four publishers, one with % and _ in its name, and a book that carries 北岳文艺出版社.
class Publishers : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        conn().execScript(QStringLiteral(
            "insert into BookPub(Code,Isbn,PY,WB,WBH) values"
            " ('人民文学出版社','7-02','rmwxcbs','wnyiblt','spspnhp'),"
            " ('北岳文艺出版社','7-5378','bywycbs','kryybtt','hsyhnhp'),"
            " ('商务印书馆','7-100','swysg','uthnq','sphhn'),"
            " ('50%_公司','7-999','','','');"
            "insert into Bookinfo(Code,Name,Publisher) values ('B1','边城','北岳文艺出版社');"));
    }
    // Lists the Code column of the list's query in row order, as the expectations compare it.
    static QStringList names(TMDIBaseData &w)
    {
        QStringList list;
        for (int r = 0; r < w.ADOqData->recordCount(); ++r)
            list << w.ADOqData->value(r, QStringLiteral("Code")).toString();
        return list;
    }
    // Sends a focus-out straight to the edit, so its leave handling runs without focus really
    // moving.
    static void leave(QWidget *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
};

} // namespace

TEST_F(Publishers, TheQuickSearchFindsByNamePartPrefixOrSpellCodeStart)
{
    TFrmBookPubData w(programDb());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("出版社"));
    // The expected order is not the insertion order, so the list applies an ordering of its own.
    EXPECT_EQ(names(w), (QStringList{"人民文学出版社", "商务印书馆", "北岳文艺出版社", "50%_公司"}));
    // Cases run with Return on one window: 文 is any part of a name, 7-100 a whole prefix while 7-1
    // finds nothing, by the start of PY, sp the start of WBH (spspnhp, sphhn), % and the quote are
    // plain text, and the empty text brings back all four.
    struct Case {
        const char *typed;
        QStringList found;
    } const cases[] = {
        {"文", {"人民文学出版社", "北岳文艺出版社"}},
        {"7-100", {"商务印书馆"}},
        {"7-1", {}},                              // a prefix is found whole
        {"by", {"北岳文艺出版社"}},               // pinyin start
        {"sp", {"人民文学出版社", "商务印书馆"}}, // stroke start
        {"%", {"50%_公司"}},                      // typed text, not a wildcard
        {"'", {}},
        {"", {"人民文学出版社", "商务印书馆", "北岳文艺出版社", "50%_公司"}},
    };
    for (const Case &c : cases) {
        w.Editcode->setText(QString::fromUtf8(c.typed));
        QTest::keyClick(w.Editcode, Qt::Key_Return);
        EXPECT_EQ(names(w), c.found) << c.typed;
    }
}

TEST_F(Publishers, APublisherWhoseNameABookCarriesIsKept)
{
    ScriptedPrompt prompt;
    TFrmBookPubData w(programDb());
    w.show();
    // 北岳文艺出版社 is carried by book B1, so deleting it is refused.
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("北岳文艺出版社"));
    prompt.button(QMessageBox::Ok);
    w.BtDelete->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该出版社还有图书数据,不能删除!"));
    // All four publishers remain after the refusal.
    EXPECT_EQ(count(QStringLiteral("BookPub")), 4);

    w.LocateKey(QStringLiteral("Code"), QStringLiteral("商务印书馆"));
    prompt.button(QMessageBox::Ok); // 是否删除此记录？
    w.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("BookPub")), 3);
    EXPECT_EQ(count(QStringLiteral("BookPub"), QStringLiteral("Code='商务印书馆'")), 0);
}

TEST_F(Publishers, TheDialogRefusesAMissingNameAndATakenPrefixKeepingWhatWasTyped)
{
    ScriptedPrompt prompt;
    TFrmBookPubDataEdit d(programDb());
    // Mode 1 opens the dialog for a new publisher.
    d.EditMode = 1;
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("图书类别"));

    // A prefix another publisher has is said when the field is left, and refused on save.
    d.EditCode->setText(QStringLiteral("东湖文艺出版社"));
    d.Binder->writeAll();
    d.EditIsbn->setText(QStringLiteral("7-5378"));
    d.Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    // 7-5378 belongs to 北岳文艺出版社, so leaving the field reports it while the typed name is kept.
    leave(d.EditIsbn);
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该出版社Isbn已有重复！请重新录入"));
    EXPECT_EQ(d.EditCode->text(), QStringLiteral("东湖文艺出版社"));
    prompt.button(QMessageBox::Ok);
    // The save checks the prefix again and refuses it with the same message, keeping the dialog
    // open.
    d.BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("该出版社Isbn已有重复！请重新录入"));
    EXPECT_TRUE(d.isVisible());

    // No name.
    d.EditIsbn->setText(QStringLiteral("7-5998"));
    // A free prefix with the name cleared leaves only the name check to fail.
    d.EditCode->setText(QString());
    d.Binder->writeAll();
    prompt.button(QMessageBox::Ok);
    d.BtSaveExit->click();
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("名称必须填写！"));
    // Nothing was saved by either refusal.
    EXPECT_EQ(count(QStringLiteral("BookPub")), 4);

    // Both right: saved with the spell codes of the name.
    d.EditCode->setText(QStringLiteral("东湖文艺出版社"));
    d.Binder->writeAll();
    d.BtSaveExit->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.SavedCode, QStringLiteral("东湖文艺出版社"));
    EXPECT_EQ(scalar(QStringLiteral("select Isbn from BookPub where Code='东湖文艺出版社'")).toString(),
              QStringLiteral("7-5998"));
    // The PY spell code is filled from the name on save.
    EXPECT_FALSE(
        scalar(QStringLiteral("select PY from BookPub where Code='东湖文艺出版社'")).toString().isEmpty());
}

TEST_F(Publishers, PublishersWithoutAPrefixAreNoDuplicatesOfOneAnother)
{
    TFrmBookPubDataEdit d(programDb());
    d.EditMode = 1;
    d.show();
    for (const char *name : {"甲出版社", "乙出版社"}) {
        d.EditCode->setText(QString::fromUtf8(name));
        // Whitespace as the prefix: both publishers are saved with a null prefix, so two
        // publishers without a prefix are no duplicates.
        d.EditIsbn->setText(QStringLiteral("  "));
        d.Binder->writeAll();
        // Save-and-add keeps the dialog open for the next publisher.
        d.BtSaveAdd->click();
        // The name can be typed again for the next publisher.
        EXPECT_FALSE(d.EditCode->isReadOnly());
    }
    EXPECT_EQ(count(QStringLiteral("BookPub"), QStringLiteral("Isbn is null")), 2);
}

TEST_F(Publishers, TheNameOfAPublisherIsReadOnlyWhenEditing)
{
    TFrmBookPubData w(programDb());
    w.show();
    // The list is placed on 商务印书馆 before the edit button opens it.
    w.LocateKey(QStringLiteral("Code"), QStringLiteral("商务印书馆"));
    ScriptedPrompt prompt;
    prompt.handle(withDialog<TFrmBookPubDataEdit>([](TFrmBookPubDataEdit &d) {
        // The name, held in Code, cannot be changed when editing.
        EXPECT_TRUE(d.EditCode->isReadOnly());
        EXPECT_EQ(d.EditCode->text(), QStringLiteral("商务印书馆"));
        d.EditIsbn->setText(QStringLiteral("7-1000"));
        d.Binder->writeAll();
        d.BtSaveExit->click();
    }));
    w.BtEdit->click();
    EXPECT_EQ(scalar(QStringLiteral("select Isbn from BookPub where Code='商务印书馆'")).toString(),
              QStringLiteral("7-1000"));
    // After the save the list stays on the edited publisher.
    EXPECT_EQ(w.currentValue(QStringLiteral("Code")), QStringLiteral("商务印书馆"));
}

TEST_F(Publishers, TheFindersAddButtonOpensTheDialog)
{
    // Static hook for the finder's add button, set back to nullptr at the end.
    TFrmFindPublish::addPublisherDialog = AddPublisher;
    ScriptedPrompt prompt;
    // The outer handler answers the finder; inside it, the edit dialog's handler is queued before
    // 增加(&A) is pressed, and the finder is cancelled afterwards.
    prompt.handle(withDialog<TFrmFindPublish>([&](TFrmFindPublish &finder) {
        prompt.handle(withDialog<TFrmBookPubDataEdit>([](TFrmBookPubDataEdit &d) {
            EXPECT_EQ(d.EditMode, 1);
            d.EditCode->setText(QStringLiteral("东湖文艺出版社"));
            d.EditIsbn->setText(QStringLiteral("7-5998"));
            d.Binder->writeAll();
            d.BtSaveExit->click();
        }));
        finder.BtAdd->click();
        finder.BtCancel->click();
    }));
    TFrmFindPublish finder(programDb());
    // Runs the finder modally; the queued handlers do all the work.
    qj::ui::execDialog(finder);
    TFrmFindPublish::addPublisherDialog = nullptr;
    // The publisher added from inside the finder stays saved although the finder itself was
    // cancelled.
    EXPECT_EQ(count(QStringLiteral("BookPub"), QStringLiteral("Isbn='7-5998'")), 1);
}
