// A look at acquisition's windows as the operator sees them: the pre-catalogue list with its
// move and bulk-delete buttons, the pre-catalogue dialog, the subscription list and dialogs, the
// discard list and the discard dialog filled in. Written only when KELPO_SCREENS names a folder.
#include "app/bases/uDataBinder.h"
#include "app/catalogue/uBookDataPreEdit.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/catalogue/AcquisitionTestBase.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

using namespace qj::test;

TEST_F(AcquisitionTest, ScreensOfTheAcquisitionWindows)
{
    // Nothing is written unless KELPO_SCREENS names a folder.
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    // Each capture first handles pending events, so the window is fully painted before it is
    // grabbed and saved under the given file name.
    auto save = [&](QWidget &w, const char *file) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().save(out.filePath(QString::fromLatin1(file))));
    };
    // The script seeds three pre-catalogue books, one book order D001 and one magazine order Q001
    // for the lists and dialogs below.
    conn().execScript(QStringLiteral(
        "insert into BookinfoPre(Name,SortCode,Scode,SortNum,Publisher,Writer,BookPrice,BookIsbn,RegDate,Py) "
        "values"
        " ('红楼梦','I242','I242/1','1','人民文学出版社','曹雪芹',59.7,'9787020002207','2013-05-02','hlm'),"
        " ('三国演义','I242','I242/"
        "2','2','人民文学出版社','罗贯中',39.5,'9787020008728','2013-05-02','sgyy'),"
        " ('边城','I246','I246/1','1','北岳文艺出版社','沈从文',22,'','2013-05-03','bc');"
        "insert into "
        "BookShort(Code,Name,Sortcode,Publisher,Writer,BookIsbn,BookPrice,RegQty,BeBuy,BookSum,RegDate) "
        "values"
        " ('D001','红楼梦','I242','人民文学出版社','曹雪芹','9787020002207',59.7,3,1,179.1,'2013-05-02');"
        "insert into MagzOrder(Code,Name,Sortcode,Writer,Pubfreq,BookPrice,RegQty,BeBuy,BookSum,RegDate) "
        "values"
        " ('Q001','读者','I24','读者杂志社','半月刊',8.5,24,5,204,'2013-01-02');"));
    // The scripted prompt is created before any window opens and lasts to the end of the test.
    ScriptedPrompt prompt;

    TFrmBookPreData pre(programDb());
    pre.resize(1100, 480);
    pre.show();
    save(pre, "precatalogue-list.png");

    TFrmBookPreDataEdit preEdit(programDb());
    preEdit.EditMode = 2;
    // The dialog is pointed at an existing record by the Id of 红楼梦 looked up in BookinfoPre.
    preEdit.RecordId = scalar(QStringLiteral("select Id from BookinfoPre where Name='红楼梦'")).toInt();
    preEdit.show();
    save(preEdit, "precatalogue-edit.png");

    TFrmBookShortData orders(programDb());
    orders.resize(1000, 360);
    orders.show();
    save(orders, "book-orders.png");
    TFrmBookShortDataEdit order(programDb());
    // Edit mode 2 is used here with a key field and key value that name one stored record.
    order.EditMode = 2;
    order.KeyField = QStringLiteral("Code");
    order.KeyValue = QStringLiteral("D001");
    order.show();
    save(order, "book-order-edit.png");
    TFrmMagzOrderDataEdit magzOrder(programDb());
    magzOrder.EditMode = 2;
    magzOrder.KeyField = QStringLiteral("Code");
    magzOrder.KeyValue = QStringLiteral("Q001");
    magzOrder.show();
    save(magzOrder, "magz-order-edit.png");
    TFrmBookShortCond cond(programDb());
    cond.show();
    save(cond, "book-order-cond.png");

    TFrmBookRejectDataEdit discard(programDb());
    // Edit mode 1 is used with no key given; the boxes are then filled in here.
    discard.EditMode = 1;
    discard.show();
    // Each box is written through the binder and left before the next one is filled, so the reader
    // is in place before the book code.
    discard.EditRcode->setText(QStringLiteral("R001"));
    discard.Binder->writeAll();
    leave(discard.EditRcode);
    discard.EditBCode->setText(QStringLiteral("B001"));
    discard.Binder->writeAll();
    leave(discard.EditBCode);
    // The remark is set straight on the edit dataset instead of through a box.
    discard.AdoqEdit->fieldByName(QStringLiteral("Remarks")).setValue(QStringLiteral("读者丢失"));
    save(discard, "book-discard-edit.png");
    TFrmMagzRejectDataEdit magzDiscard(programDb());
    magzDiscard.EditMode = 2;
    magzDiscard.KeyField = QStringLiteral("Code");
    magzDiscard.KeyValue = QStringLiteral("M003");
    magzDiscard.show();
    save(magzDiscard, "magz-discard-edit.png");
    // The discard list is captured last, after all the dialogs.
    TFrmBookRejectData discards(programDb());
    discards.resize(1000, 360);
    discards.show();
    save(discards, "book-discards.png");
}
