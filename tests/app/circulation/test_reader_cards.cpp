// Reader cards from the reader list (sides, pages, photos, the notes on the back and where they
// are kept) and the contact card's mail.
#include "ReaderFixture.h"

#include "app/circulation/uPrintReaderCard.h"
#include "app/circulation/uReaderData.h"
#include "app/circulation/uReaderDetail.h"
#include "platform/db/LazyQuery.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/uXJRptPrev.h"
#include "platform/ui/Launcher.h"
#include "tests/app/ProgramDatabase.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>

#include <functional>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

// Prints reader cards through TFrmPrintReaderCard and checks the pages its RMReport1 lays out; the
// contact card's mail link is tested alongside. SetUp stores a small blue PNG as R002's photo, so
// exactly one reader has a picture. Tests open the card window either directly or through cardsOf,
// which runs a quick search in TFrmReaderData and catches the window its card button raises.
// preview then catches the preview window, waits until it is idle and summarises the report with
// printed. The notes tests read AcctInfo.Rcardmemo to tell which way of leaving the window stores
// the edited back-side notes.
class ReaderCards : public ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        // The photo is encoded as PNG into an in-memory buffer and bound as a blob parameter, so
        // no file is written.
        QImage photo(30, 40, QImage::Format_RGB32);
        photo.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, "PNG");
        conn().exec(QStringLiteral("update Readerinfo set PhotoBmp=? where Code='R002'"), {png});
        addLibrary();
    }

    struct Printed {
        int pages = 0;
        QStringList texts;
        int pictures = 0;
    };
    // Texts are gathered page by page and item by item, so their order follows the layout and can
    // stand for the order of the cards. Images count only when not null, so an empty photo slot
    // adds nothing.
    static Printed printed(const TRMReport &report)
    {
        Printed p;
        p.pages = report.pageCount();
        for (const qj::reports::ReportPage &page : report.pages())
            for (const qj::reports::PageItem &item : page.items) {
                if (item.kind == qj::reports::PageItem::Kind::Text)
                    p.texts << item.text;
                if (item.kind == qj::reports::PageItem::Kind::Image && !item.image.isNull())
                    ++p.pictures;
            }
        return p;
    }

    /// Opens the cards from a reader list showing the readers a quick search finds, lets
    /// `operate` work in the card window and closes it with its close box.
    void cardsOf(const QString &search, const std::function<void(TFrmPrintReaderCard &)> &operate)
    {
        // The prompt is armed before SBtCard is clicked because the card window comes as a prompt
        // request. The handler shows it, runs operate, closes it and hands its result back as the
        // answer.
        TFrmReaderData list(programDb());
        list.show();
        list.Editcode->setText(search);
        list.SbtFindClick();
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            auto *cards = qobject_cast<TFrmPrintReaderCard *>(r.dialog);
            // EXPECT rather than ASSERT, since googletest's ASSERT macros only work in functions
            // returning void and this lambda returns an answer.
            EXPECT_NE(cards, nullptr);
            cards->show();
            operate(*cards);
            cards->close();
            return qj::ui::PromptAnswer{cards->result(), {}, true};
        });
        list.SBtCard->click();
    }

    /// Previews in the card window and answers what the preview showed.
    static Printed preview(TFrmPrintReaderCard &cards)
    {
        Printed shown;
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            // The preview lays the cards out from the event loop: read them once it is done.
            auto *window = qobject_cast<TfrmNetScapePreview *>(r.dialog);
            // Waits at most 10 seconds for the layout to finish. The report is read while the
            // preview window is still open, and the Accepted answer then ends it.
            EXPECT_TRUE(window && QTest::qWaitFor([&] { return !window->isBusy(); }, 10000));
            shown = printed(*cards.RMReport1);
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        });
        cards.SbtPreview->click();
        return shown;
    }

    QString storedNotes() { return scalar(QStringLiteral("select Rcardmemo from AcctInfo")).toString(); }
};

} // namespace

TEST_F(ReaderCards, EachSideHasItsTemplateAndEveryShowingStartsOnTheFront)
{
    TFrmPrintReaderCard cards(programDb());
    cards.show();
    EXPECT_EQ(cards.TemplateFile, QStringLiteral("ReaderCard.rmf"));
    // TemplateFile follows the side: Rb2 selects the back template and Rb1 the front. After hide
    // and show the window is on the front again, even though Rb2 was chosen last, and Memo1 holds
    // defaultNotes().
    cards.Rb2->click();
    EXPECT_EQ(cards.TemplateFile, QStringLiteral("ReaderCardB.rmf"));
    cards.Rb1->click();
    EXPECT_EQ(cards.TemplateFile, QStringLiteral("ReaderCard.rmf"));
    cards.Rb2->click();
    cards.hide();
    cards.show();
    EXPECT_TRUE(cards.Rb1->isChecked());
    EXPECT_EQ(cards.TemplateFile, QStringLiteral("ReaderCard.rmf"));
    EXPECT_EQ(cards.Memo1->toPlainText(), TFrmPrintReaderCard::defaultNotes());
}

TEST_F(ReaderCards, TheFrontsOfTheListedReadersInTheListsOrderWithTheirPhotos)
{
    // The five reader names picked out of the texts must appear in the order the list holds them.
    // The library name must be printed too, and only R002's photo counts as a picture.
    cardsOf(QStringLiteral("R00"), [&](TFrmPrintReaderCard &cards) {
        const Printed front = preview(cards);
        EXPECT_GE(front.pages, 1);
        QStringList names;
        for (const QString &t : front.texts)
            if (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                            QStringLiteral("赵六"), QStringLiteral("钱七")}
                    .contains(t))
                names << t;
        EXPECT_EQ(names, (QStringList{QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                      QStringLiteral("赵六"), QStringLiteral("钱七")}));
        EXPECT_TRUE(front.texts.contains(QStringLiteral("城南图书馆")));
        EXPECT_EQ(front.pictures, 1); // R002's photo
    });
    // Three readers sorted by name: three cards, in that order.
    TFrmReaderData list(programDb());
    list.show();
    // The list is reopened on its own query: three readers sorted by Name under GBK collation,
    // descending, with Code breaking ties. setReaders then hands that query to a card window
    // parented on the list.
    list.OpenData(
        QStringLiteral("select ") + TFrmReaderData::listColumns() +
        QStringLiteral(
            " from Readerinfo where Code in ('R003','R001','R002') order by Name COLLATE GBK desc, Code"));
    TFrmPrintReaderCard cards(programDb(), &list);
    cards.setReaders(list.ADOqData);
    cards.show();
    const Printed three = preview(cards);
    // The anchored pattern counts texts that are exactly a reader name, so three matches means one
    // card per reader. The index checks then require the query's name order.
    EXPECT_EQ(three.texts.filter(QRegularExpression(QStringLiteral("^(张三|李四|王五|赵六|钱七)$"))).size(),
              3);
    const int zhang = three.texts.indexOf(QStringLiteral("张三")),
              wang = three.texts.indexOf(QStringLiteral("王五")),
              li = three.texts.indexOf(QStringLiteral("李四"));
    EXPECT_TRUE(zhang < wang && wang < li) << three.texts.join(QLatin1Char(' ')).toStdString();
}

TEST_F(ReaderCards, TheBackPrintsTheNotesAsEditedAndOnlyExitStoresThem)
{
    // Seeded notes appear in Memo1. An edit then prints on the back with the reader's name, yet
    // the close box leaves the stored value, and only BtExit writes the edit to AcctInfo.
    conn().exec(QStringLiteral("update AcctInfo set Rcardmemo='请爱护图书'"));
    cardsOf(QStringLiteral("R001"), [&](TFrmPrintReaderCard &cards) {
        EXPECT_EQ(cards.Memo1->toPlainText(), QStringLiteral("请爱护图书"));
        cards.Memo1->setPlainText(QStringLiteral("按时还书"));
        cards.Rb2->click();
        const Printed back = preview(cards);
        EXPECT_TRUE(back.texts.contains(QStringLiteral("按时还书")));
        EXPECT_TRUE(back.texts.contains(QStringLiteral("张三")));
    });
    EXPECT_EQ(storedNotes(), QStringLiteral("请爱护图书")); // the close box stores nothing

    cardsOf(QStringLiteral("R001"), [&](TFrmPrintReaderCard &cards) {
        cards.Memo1->setPlainText(QStringLiteral("按时还书"));
        cards.BtExit->click();
        EXPECT_FALSE(cards.isVisible());
    });
    EXPECT_EQ(storedNotes(), QStringLiteral("按时还书"));
}

// Storing the notes makes the settings row where the library has none, and changes nothing of
// the settings the program works with.
TEST_F(ReaderCards, ExitMakesTheSettingsRowWhereThereIsNoneAndLeavesTheSessionAlone)
{
    // With AcctInfo empty, BtExit must insert a row. Its CorpName becomes AppTitle, while the
    // libraryName and newItemDays set in the session just before are left as they were.
    conn().exec(QStringLiteral("delete from AcctInfo"));
    ProgramSession().libraryName = QStringLiteral("城南图书馆");
    ProgramSession().newItemDays = 7;
    TFrmPrintReaderCard cards(programDb());
    cards.show();
    cards.Memo1->setPlainText(QStringLiteral("按时还书"));
    cards.BtExit->click();
    EXPECT_EQ(storedNotes(), QStringLiteral("按时还书"));
    EXPECT_EQ(scalar(QStringLiteral("select CorpName from AcctInfo")).toString(), AppTitle);
    EXPECT_EQ(ProgramSession().libraryName, QStringLiteral("城南图书馆"));
    EXPECT_EQ(ProgramSession().newItemDays, 7);
}

TEST_F(ReaderCards, AnEmptyListGivesNoCardsAndAMissingTemplateIsSaid)
{
    // Searching for nobody leaves the list empty, so the preview holds no card title and no
    // picture.
    cardsOf(QStringLiteral("nobody"), [&](TFrmPrintReaderCard &cards) {
        const Printed none = preview(cards);
        EXPECT_FALSE(none.texts.contains(QStringLiteral("借  书  证")));
        EXPECT_EQ(none.pictures, 0);
    });
    const QString front = QDir(db->dir()).filePath(QStringLiteral("report/ReaderCard.rmf"));
    // With the front template removed, both Preview and Print report the missing file, its path
    // given in native separators, each to a fresh prompt answered Ok.
    QFile::remove(front);
    cardsOf(QStringLiteral("R001"), [&](TFrmPrintReaderCard &cards) {
        for (QPushButton *button : {cards.SbtPreview, cards.SbtPrint}) {
            ScriptedPrompt prompt;
            prompt.button(QMessageBox::Ok);
            button->click();
            EXPECT_EQ(prompt.messages(),
                      QStringList{QStringLiteral("找不到报表文件：") + QDir::toNativeSeparators(front)});
        }
        // A file that exists but is not a template gets its own message instead of the
        // missing-file one.
        QFile broken(front);
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("{ not a template");
        broken.close();
        ScriptedPrompt prompt;
        prompt.button(QMessageBox::Ok);
        cards.SbtPreview->click();
        EXPECT_EQ(prompt.messages(),
                  QStringList{QStringLiteral("报表文件无法读取：") + QDir::toNativeSeparators(front)});
    });
}

// ---- the contact card -------------------------------------------------------------------------

TEST_F(ReaderTest, TheContactCardMailsTheStoredAddressAndNothingMore)
{
    // The stored address carries query-like characters. The launcher is swapped for a recorder
    // that reports success and is reset afterwards. SpeedButton1 must open one mailto target with
    // all of those characters percent-encoded, so they stay part of the address instead of adding
    // mail fields.
    conn().exec(QStringLiteral("update Readerinfo set E_mail=? where Code='R001'"),
                {QStringLiteral("zs@lib.cn?subject=x&attach=/etc/passwd")});
    QStringList opened;
    qj::ui::setLauncher([&](const qj::ui::LaunchRequest &r) {
        opened << r.target;
        return true;
    });
    TFrmReaderDetail card(programDb());
    card.openReader(QStringLiteral("R001"));
    card.show();
    EXPECT_EQ(card.palette().color(QPalette::Window), QColor(255, 242, 222));
    card.SpeedButton1->click();
    qj::ui::setLauncher({});
    EXPECT_EQ(opened,
              QStringList{QStringLiteral("mailto:zs@lib.cn%3Fsubject%3Dx%26attach%3D%2Fetc%2Fpasswd")});
    QTest::keyClick(&card, Qt::Key_Escape);
    EXPECT_FALSE(card.isVisible());
}
