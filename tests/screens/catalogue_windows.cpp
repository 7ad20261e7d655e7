// A look at the catalogue's windows as the operator sees them: the book list after a quick
// search with its totals, the class tree with a class open, the edit dialog filled, the
// condition dialog, the word lists and the publishers. Written only when KELPO_SCREENS names a
// folder.
#include "app/catalogue/uBookCond.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uBookPubData.h"
#include "app/catalogue/uFirstData.h"
#include "app/catalogue/uSortSet.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/catalogue/CatalogueTestBase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>

using namespace qj::test;

TEST_F(BookCatalogueTest, ScreensOfTheCatalogueWindows)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    auto save = [&](QWidget &w, const char *file) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out.filePath(QString::fromLatin1(file))));
    };

    TFrmBookData list(programDb());
    list.resize(1100, 520);
    list.show();
    list.Editcode->setText(QStringLiteral("hl"));
    list.SbtFind->click();
    save(list, "book-list.png");

    TFrmSortSet tree(programDb());
    tree.resize(720, 480);
    tree.show();
    tree.nodeOf(QStringLiteral("0009"))->setExpanded(true);
    tree.nodeOf(QStringLiteral("00090000"))->setExpanded(true);
    tree.Tvtemp->setCurrentItem(tree.nodeOf(QStringLiteral("00090000")));
    save(tree, "class-tree.png");

    TFrmBookDataEdit edit(programDb());
    edit.EditMode = 2;
    edit.RecordId = scalar(QStringLiteral("select Id from Bookinfo where Code='B001'")).toInt();
    edit.show();
    save(edit, "book-edit.png");

    TFrmBookCond cond(programDb());
    cond.show();
    save(cond, "book-cond.png");

    conn().exec(QStringLiteral("insert into Booksupplier(Code) values ('新华书店'),('人天书店')"));
    TFrmFirstData words(programDb());
    words.show();
    save(words, "word-lists.png");

    conn().exec(QStringLiteral(
        "insert into BookPub(Code,Isbn) values ('人民文学出版社','7-02'),('东湖文艺出版社','7-5998')"));
    TFrmBookPubData publishers(programDb());
    publishers.resize(700, 400);
    publishers.show();
    save(publishers, "publishers.png");
}
