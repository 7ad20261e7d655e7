// A look at the reader windows as the operator sees them: the reader list, the edit dialog with
// a photo, the condition dialog, the reader types, the card window and the cards' front and back
// as previewed. Written only when KELPO_SCREENS names a folder.
#include "app/circulation/uPrintReaderCard.h"
#include "app/circulation/uReaderCond.h"
#include "app/circulation/uReaderData.h"
#include "app/circulation/uReaderDataEdit.h"
#include "app/circulation/uReaderFirstData.h"
#include "app/circulation/uReaderTypeData.h"
#include "app/circulation/uReaderTypeDataEdit.h"
#include "platform/db/LazyQuery.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/uXJRptPrev.h"
#include "tests/app/ProgramDatabase.h"
#include "tests/app/circulation/ReaderFixture.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

// Saves seven window pictures and, for each card side, a picture of the preview and the first
// prepared page.
TEST_F(ReaderTest, ReaderScreensListEditDialogConditionsTypesAndCards)
{
    if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    const QDir out(qEnvironmentVariable("KELPO_SCREENS"));
    // A portrait-like photo: a gradient with a head and shoulders.
    QImage photo(240, 300, QImage::Format_RGB32);
    {
        // The painter lives in its own block, so painting is finished before the image is encoded
        // to PNG.
        QPainter p(&photo);
        QLinearGradient g(0, 0, 0, 300);
        g.setColorAt(0, QColor(170, 200, 235));
        g.setColorAt(1, QColor(90, 120, 170));
        p.fillRect(photo.rect(), g);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(60, 60, 80));
        // The dark ellipse is centred below the 300-pixel-high image, so only its upper part
        // shows, as shoulders; the lighter one above it is the head.
        p.drawEllipse(QPoint(120, 330), 110, 90);
        p.setBrush(QColor(240, 205, 175));
        p.drawEllipse(QPoint(120, 130), 55, 70);
    }
    // The image is encoded once as PNG bytes and bound to the ? placeholder in both updates.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "PNG");
    // R001 gets every contact field as well as the photo, so the edit dialog shows filled boxes;
    // R002 gets only the photo.
    conn().exec(QStringLiteral(
                    "update Readerinfo set PhotoBmp=?,Sax='男',TelDay='010-62751234',HandTel='13812345678',"
                    "CardId='110108199001011234',BornDate='1990-01',Department='一班',RegDate='2012-09-01',"
                    "Addr='海淀区学院路1号',E_mail='zhangsan@example.cn',DepoSum=50,Remarks='新生' where "
                    "Code='R001'"),
                {png});
    conn().exec(QStringLiteral("update Readerinfo set PhotoBmp=? where Code='R002'"), {png});
    conn().exec(QStringLiteral("insert into Readerdept(Code) values('一班'),('二班'),('语文组')"));
    addLibrary();

    TFrmReaderData list(programDb());
    list.resize(1000, 520);
    list.show();
    QApplication::processEvents();
    EXPECT_TRUE(list.grab().save(out.filePath(QStringLiteral("readers-list.png"))));

    // Mode 2 and the key Code = R001 are set before show, so the dialog opens on the reader given
    // the photo and full details.
    TFrmReaderDataEdit edit(programDb());
    edit.EditMode = 2;
    edit.KeyField = QStringLiteral("Code");
    edit.KeyValue = QStringLiteral("R001");
    edit.show();
    QApplication::processEvents();
    EXPECT_TRUE(edit.grab().save(out.filePath(QStringLiteral("readers-edit-photo.png"))));
    edit.close();

    TFrmReaderCond cond(programDb());
    cond.show();
    QApplication::processEvents();
    EXPECT_TRUE(cond.grab().save(out.filePath(QStringLiteral("readers-conditions.png"))));
    cond.close();

    TFrmReaderTypeData types(programDb());
    types.resize(760, 360);
    types.show();
    QApplication::processEvents();
    EXPECT_TRUE(types.grab().save(out.filePath(QStringLiteral("readers-types.png"))));
    TFrmReaderTypeDataEdit typeEdit(programDb());
    typeEdit.EditMode = 2;
    typeEdit.KeyField = QStringLiteral("Code");
    // The type edit dialog is opened the same way, keyed on the 教师 reader type.
    typeEdit.KeyValue = QStringLiteral("教师");
    typeEdit.show();
    QApplication::processEvents();
    EXPECT_TRUE(typeEdit.grab().save(out.filePath(QStringLiteral("readers-type-edit.png"))));
    typeEdit.close();

    TFrmReaderFirstData words(programDb());
    words.resize(560, 400);
    words.show();
    QApplication::processEvents();
    EXPECT_TRUE(words.grab().save(out.filePath(QStringLiteral("readers-words.png"))));

    // The card window takes the list as its parent and the list's query as its readers, so the
    // cards cover the rows the list holds.
    TFrmPrintReaderCard cards(programDb(), &list);
    cards.setReaders(list.ADOqData);
    cards.show();
    QApplication::processEvents();
    EXPECT_TRUE(cards.grab().save(out.filePath(QStringLiteral("readers-cards-window.png"))));
    // Each pass selects one side and clicks Preview; the handler installed for that pass receives
    // the preview dialog.
    for (QRadioButton *side : {cards.Rb1, cards.Rb2}) {
        side->click();
        // The prompt is scoped to one pass, so each handler is used only for its own side's
        // preview.
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            r.dialog->resize(900, 700);
            r.dialog->show();
            // The preview lays the cards out from the event loop: take them once it is done.
            auto *window = qobject_cast<TfrmNetScapePreview *>(r.dialog);
            // qWaitFor polls for up to 10000 ms until the preview is no longer busy; if the cast
            // fails, window is null and && stops before it is dereferenced.
            EXPECT_TRUE(window && QTest::qWaitFor([&] { return !window->isBusy(); }, 10000));
            QApplication::processEvents();
            EXPECT_TRUE(r.dialog->grab().save(
                out.filePath(side == cards.Rb1 ? QStringLiteral("readers-card-preview-front.png")
                                               : QStringLiteral("readers-card-preview-back.png"))));
            // The report's first prepared page is rendered straight to an image, apart from the
            // preview window.
            EXPECT_TRUE(qj::reports::renderPage(cards.RMReport1->pages().front(), 150)
                            .save(out.filePath(side == cards.Rb1 ? QStringLiteral("readers-card-front.png")
                                                                 : QStringLiteral("readers-card-back.png"))));
            r.dialog->hide();
            // The dialog is answered as Accepted only after both pictures are saved and it is
            // hidden.
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        });
        cards.SbtPreview->click();
    }
}
