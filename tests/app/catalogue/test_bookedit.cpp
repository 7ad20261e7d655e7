// What the book edit dialog has alone: the publisher by ISBN prefix, copy cataloguing, its fields
// and its second memo. What it shares with the periodical dialog is tried in test_catalogueedit.
#include "CatalogueTestBase.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindBookSet.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookMemo.h"
#include "lib/grid/uXJDBGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

using namespace qj::test;

namespace {

class BookEdit : public BookCatalogueTest {
protected:
    std::unique_ptr<TFrmBookDataEdit> open(const QString &code = {})
    {
        return openEdit<TFrmBookDataEdit>(QStringLiteral("Bookinfo"), code);
    }
};

} // namespace

TEST_F(BookEdit, EnterInTheIsbnFillsThePublisherOfTheLongestMatchingPrefixFoundFirst)
{
    conn().execScript(
        QStringLiteral("insert into BookPub(Code,Isbn) values ('三字社','7-5'),('五字社','7-537'),"
                       "('六字社','7-5378'),('人民文学出版社','978-7-02');"));
    auto d = open();
    d->ChkSet->setChecked(false);
    struct Case {
        const char *isbn;
        const char *publisher;
    } const cases[] = {
        {"7-5378-0001-2", "五字社"},             // five characters match before six
        {"978-7-02-000220-7", "人民文学出版社"}, // eight
        {"7-4000-0000-1", "人民文学出版社"},     // none: unchanged
    };
    for (const Case &c : cases) {
        d->EditISBN->setText(QString::fromLatin1(c.isbn));
        d->Binder->writeAll();
        QTest::keyClick(d->EditISBN, Qt::Key_Return);
        EXPECT_EQ(text(*d, "Publisher"), QString::fromUtf8(c.publisher)) << c.isbn;
        EXPECT_EQ(d->EditPublisher->text(), QString::fromUtf8(c.publisher)) << c.isbn;
    }
}

TEST_F(BookEdit, CopyCataloguingTakesTheDescriptionOfTheIsbnFromTheChosenSource)
{
    conn().execScript(QStringLiteral(
        "insert into BookinfoPre(Name,SortCode,Scode,SortNum,BookIsbn,Writer,BookPrice,RegDate) values"
        " ('预编一','I246','I246/7','7','P1','甲',12.5,'2013-01-02'),"
        " ('预编二甲','K2','K2/1','1','P2','乙',1,'2013-01-02'),"
        " ('预编二乙','K2','K2/2','2','P2','丙',2,'2013-01-02'),"
        " ('预编三国','I242','','','9787020008728','',0,NULL);"));
    enum class Finder { None, Second, Cancel };
    struct Case {
        const char *name;
        bool ticked;
        bool catalogue; // "图书库" instead of "预编库"
        const char *isbn;
        Finder finder;
        const char *title;
        const char *writer;
    } const cases[] = {
        {"套录 off", false, false, "P1", Finder::None, "", ""},
        {"预编库 by default, one row", true, false, "P1", Finder::None, "预编一", "甲"},
        {"图书库, one row", true, true, "9787020002207", Finder::None, "红楼梦", "曹雪芹"},
        {"no row", true, false, "P0", Finder::None, "", ""},
        {"several rows, the second confirmed", true, false, "P2", Finder::Second, "预编二乙", "丙"},
        {"several rows, the finder cancelled", true, false, "P2", Finder::Cancel, "", ""},
    };
    for (const Case &c : cases) {
        ScriptedPrompt prompt;
        auto d = open();
        d->ChkSet->setChecked(c.ticked);
        EXPECT_TRUE(d->Rb2->isChecked());
        d->Rb1->setChecked(c.catalogue);
        if (c.finder != Finder::None)
            prompt.handle(withDialog<TFrmFindBookSet>([&](TFrmFindBookSet &f) {
                EXPECT_EQ(f.AdoqOther1->recordCount(), 2);
                if (c.finder == Finder::Second) {
                    f.AdoqOther1->setRecNo(1);
                    f.BtConfirm->click();
                } else {
                    f.BtCancel->click();
                }
            }));
        d->EditISBN->setText(QString::fromLatin1(c.isbn));
        d->Binder->writeAll();
        QTest::keyClick(d->EditISBN, Qt::Key_Return);
        EXPECT_EQ(text(*d, "Name"), QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(text(*d, "Writer"), QString::fromUtf8(c.writer)) << c.name;
        EXPECT_TRUE(text(*d, "Code").isEmpty()) << c.name;
    }
    // A copied description carries the class and call number of its source.
    ScriptedPrompt prompt;
    auto d = open();
    d->EditISBN->setText(QStringLiteral("P1"));
    d->Binder->writeAll();
    QTest::keyClick(d->EditISBN, Qt::Key_Return);
    EXPECT_EQ(text(*d, "SortCode") + text(*d, "Scode"), QStringLiteral("I246I246/7"));
    EXPECT_EQ(d->EditName->text(), QStringLiteral("预编一"));

    // A catalogued copy takes nothing while its ISBN stays, and the new description once changed.
    auto e = open(QStringLiteral("B005"));
    QTest::keyClick(e->EditISBN, Qt::Key_Return);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("三国演义"));
    e->EditISBN->setText(QStringLiteral("P1"));
    e->Binder->writeAll();
    QTest::keyClick(e->EditISBN, Qt::Key_Return);
    EXPECT_EQ(text(*e, "Name"), QStringLiteral("预编一"));
}

TEST_F(BookEdit, TheFieldsOfTheBookAndItsSecondMemo)
{
    ScriptedPrompt prompt;
    auto d = open();
    // Text edits hold their column's size.
    QTest::keyClicks(d->EditCode, QString(40, QLatin1Char('x')));
    EXPECT_EQ(d->EditCode->text().size(), 30);
    // The word-list combos.
    EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("CmbLanguage"))->count(), 6);
    EXPECT_EQ(d->CmbLimit->itemText(1), QStringLiteral("限制"));
    // Circulation data is read only.
    EXPECT_TRUE(d->findChild<QLineEdit *>(QStringLiteral("EditIsOut"))->isReadOnly());

    // A double-click on the abstract opens "图书摘要"; Cancel writes nothing back.
    prompt.handle(withDialog<TFrmBookMemo1>([](TFrmBookMemo1 &popup) {
        EXPECT_EQ(popup.windowTitle(), QStringLiteral("图书摘要"));
        popup.Memo1->setPlainText(QStringLiteral("不要"));
        popup.BtCancel->click();
    }));
    QTest::mouseDClick(d->Memo2->viewport(), Qt::LeftButton);
    EXPECT_TRUE(text(*d, "Remarks1").isEmpty());
    // Enter in a memo goes to "保存增加(&A)".
    d->Memo2->setFocus();
    QTest::keyClick(d->Memo2, Qt::Key_Return);
    EXPECT_EQ(d->focusWidget(), d->BtSaveAdd);
}
