// The reader edit dialog as the operator fills it: saving readers, changing a card number with
// its loans, refused input, a failing save, search codes, the photo and the type finder.
#include "ReaderFixture.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uFindReaderSort.h"
#include "app/circulation/uReaderDataEdit.h"
#include "tests/app/ProgramDatabase.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <functional>

using qj::test::ReaderTest;
using qj::test::ScriptedPrompt;

namespace {

/// Types text into an edit as the operator would (input-method commits take Chinese too).
void typeInto(QLineEdit *edit, const QString &text)
{
    // Focus with TabFocusReason and selectAll come first so the committed string replaces the
    // whole current text instead of being added to it. A QInputMethodEvent commit inserts any
    // text, Chinese included, in one step, as an input method would.
    edit->setFocus(Qt::TabFocusReason);
    edit->selectAll();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(edit, &commit);
}

/// Leaves the focused field with Enter, as the operator moves on.
void enter(QWidget *field) { QTest::keyClick(field, Qt::Key_Return); }

// One row of the parameterised save suite. operate drives the open dialog, messages is the exact
// ordered list of prompts it must raise, staysOpen is the dialog's expected visibility afterwards,
// and check inspects the database once the prompts are done.
struct SaveCase {
    const char *rule;
    const char *editing;                                             // the reader edited; nullptr adds one
    std::function<void(TFrmReaderDataEdit &, ReaderTest &)> operate; // ends by saving
    QStringList messages;
    bool staysOpen;
    std::function<void(ReaderTest &)> check;
};

// Fills the number, the type and the name, which are the fields the save's required-field message
// names. Each field is left with Enter so its leave handling runs, such as the duplicate-number
// check on the code.
void fillNew(TFrmReaderDataEdit &d, const QString &code)
{
    typeInto(d.EditCode, code);
    enter(d.EditCode);
    typeInto(d.EditSort, QStringLiteral("学生"));
    enter(d.EditSort);
    typeInto(d.EditName, QStringLiteral("王小明"));
    enter(d.EditName);
}

// The Enter after typing is what runs the dialog's number check, so a taken number is emptied or
// reverted here, before any save.
void renameTo(TFrmReaderDataEdit &d, const QString &code)
{
    typeInto(d.EditCode, code);
    enter(d.EditCode);
}

// Combines the reader fixture, with its seeded readers, loans and helpers, with the SaveCase
// parameter supplied by GetParam.
class ReaderSave : public ReaderTest, public ::testing::WithParamInterface<SaveCase> {
public:
    void readerIs(const QString &code, const QString &name)
    {
        EXPECT_EQ(scalar(QStringLiteral("select Name from Readerinfo where Code=?"), {code}).toString(), name)
            << code.toStdString();
    }
};

// Test names are built from the index into this array (case0, case1, …), so inserting a row
// renames every later case.
const SaveCase kSaveCases[] = {
    {"a new reader is saved registered today, not stopped, with the codes of the name",
     nullptr,
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         fillNew(d, QStringLiteral("R100"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         // Reads the whole new row. RegDate must equal the dialog's default registration date, the
         // same one the defaults test sees in DTPRegDate. Py, Wb and Wbh must be filled from the
         // typed name.
         qj::db::Query q(t.conn());
         q.open(QStringLiteral("select * from Readerinfo where Code='R100'"));
         ASSERT_EQ(q.recordCount(), 1);
         EXPECT_EQ(q.fieldByName(QStringLiteral("SortCode")).asString(), QStringLiteral("学生"));
         EXPECT_EQ(q.fieldByName(QStringLiteral("RegDate")).asDate(), QDate(2013, 5, 20));
         EXPECT_FALSE(q.fieldByName(QStringLiteral("Isstop")).asBoolean());
         EXPECT_EQ(q.fieldByName(QStringLiteral("Py")).asString(), QStringLiteral("wxm"));
         EXPECT_EQ(q.fieldByName(QStringLiteral("Wb")).asString(), QStringLiteral("gij"));
         EXPECT_EQ(q.fieldByName(QStringLiteral("Wbh")).asString(), QStringLiteral("hss"));
     }},
    {"an edit that keeps the number leaves the loans where they are",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // Only the name changes and the number is never touched, so R002 keeps its loans: loansOf
         // reports the count in Borrowinfo, then in Borrowinfo1.
         typeInto(d.EditName, QStringLiteral("李四海"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("select Name from Readerinfo where Code='R002'")).toString(),
                   QStringLiteral("李四海"));
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
     }},
    {"a new number takes the book and periodical loans along",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // After the save, both loan tables follow the new number: R020 holds 2 and 1, R002 holds
         // none. Only one of the two codes exists in Readerinfo, so the reader row is renamed, not
         // copied.
         renameTo(d, QStringLiteral("R020"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.loansOf(QStringLiteral("R020")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:0 Borrowinfo1:0"));
         EXPECT_EQ(t.count(QStringLiteral("Readerinfo where Code in ('R002','R020')")), 1);
     }},
    {"a number changed, left and entered again still takes the loans along",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // Entering the number field again and pressing Enter with R020 already in it must not
         // replace R002 as the number the loans are moved from. The later phone edit shows the
         // save still carries them over.
         renameTo(d, QStringLiteral("R020"));
         d.EditCode->setFocus(Qt::TabFocusReason); // back into the number
         enter(d.EditCode);
         typeInto(d.EditTelDay, QStringLiteral("5551234"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.loansOf(QStringLiteral("R020")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:0 Borrowinfo1:0"));
     }},
    {"a new reader takes no loans, not even those filed under no number",
     nullptr,
     [](TFrmReaderDataEdit &d, ReaderTest &t) {
         // Loans are filed under an empty Rcode before the new reader is filled in. They must
         // still sit there after the save, so adding a reader moves nothing from the empty code it
         // started with.
         t.conn().exec(QStringLiteral("insert into Borrowinfo(Code,Rcode,State) values('B003','','未还')"));
         t.conn().exec(QStringLiteral("insert into Borrowinfo1(Code,Rcode,State) values('M003','','未还')"));
         fillNew(d, QStringLiteral("R100"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.loansOf(QString()), QStringLiteral("Borrowinfo:1 Borrowinfo1:1"));
         EXPECT_EQ(t.loansOf(QStringLiteral("R100")), QStringLiteral("Borrowinfo:0 Borrowinfo1:0"));
     }},
    {"another reader's number is emptied when adding",
     nullptr,
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // r001 differs from the seeded R001 only in case and is still refused: the field is
         // emptied and keeps focus. The save then reports the missing fields, the dialog stays
         // open and the reader count stays at the seeded 5.
         typeInto(d.EditCode, QStringLiteral("r001"));
         enter(d.EditCode);
         EXPECT_EQ(d.EditCode->text(), QString());
         EXPECT_TRUE(d.EditCode->hasFocus());
         d.BtSaveExit->click();
     },
     {QStringLiteral("该读者已有重码！请重新录入"), QStringLiteral("读者编号、姓名和类别必须填写！")},
     true,
     [](ReaderTest &t) { EXPECT_EQ(t.count(QStringLiteral("Readerinfo")), 5); }},
    {"another reader's number goes back to the one held when editing",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // When editing, a taken number puts back the number the reader already had instead of
         // emptying the field. The save then goes ahead under R002, so the dialog closes, the
         // loans stay and R005 keeps its own name.
         renameTo(d, QStringLiteral("R005"));
         EXPECT_EQ(d.EditCode->text(), QStringLiteral("R002"));
         d.BtSaveExit->click();
     },
     {QStringLiteral("该读者已有重码！请重新录入")},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
         EXPECT_EQ(t.scalar(QStringLiteral("select Name from Readerinfo where Code='R005'")).toString(),
                   QStringLiteral("钱七"));
     }},
    {"a reader renamed in one go may take the old number back",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // Going to R020 and back to R002 before saving must not count R002 as another reader's
         // number, because it is the edited reader's own.
         renameTo(d, QStringLiteral("R020"));
         renameTo(d, QStringLiteral("R002"));
         d.BtSaveExit->click();
     },
     {},
     false,
     [](ReaderTest &t) {
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
     }},
    {"number, name and type must be filled",
     nullptr,
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // No type is entered and no field is left with Enter, so only the save's own check
         // speaks: one message, and the dialog stays open.
         typeInto(d.EditCode, QStringLiteral("R100"));
         typeInto(d.EditName, QStringLiteral("王小明"));
         d.BtSaveExit->click();
     },
     {QStringLiteral("读者编号、姓名和类别必须填写！")},
     true,
     [](ReaderTest &t) { EXPECT_EQ(t.count(QStringLiteral("Readerinfo")), 5); }},
    {"a type not on file is said and emptied",
     nullptr,
     [](TFrmReaderDataEdit &d, ReaderTest &) {
         // The unknown type is reported twice. First, leaving with Enter empties it. Then the save
         // itself catches the second typing, which never left the field, so the save checks the
         // type as well as the leave handler.
         fillNew(d, QStringLiteral("R100"));
         typeInto(d.EditSort, QStringLiteral("火星人"));
         enter(d.EditSort);
         EXPECT_EQ(d.EditSort->text(), QString());
         // Typed again and saved at once, without leaving the field.
         typeInto(d.EditSort, QStringLiteral("火星人"));
         d.BtSaveExit->click();
     },
     {QStringLiteral("无此类别!"), QStringLiteral("无此类别!")},
     true,
     [](ReaderTest &t) { EXPECT_EQ(t.count(QStringLiteral("Readerinfo")), 5); }},
    {"a failing loan update rolls the reader back and keeps the dialog",
     "R002",
     [](TFrmReaderDataEdit &d, ReaderTest &t) {
         // failWhen makes the statement that updates Borrowinfo1 fail. The check finds the old
         // name, the Borrowinfo loans and no R020 row, so the reader update and the loan updates
         // are undone together. The dialog keeps R020 so the operator can save again.
         t.failWhen(QStringLiteral("update"), QStringLiteral("Borrowinfo1"));
         renameTo(d, QStringLiteral("R020"));
         typeInto(d.EditName, QStringLiteral("李四海"));
         d.BtSaveExit->click();
         EXPECT_EQ(d.EditCode->text(), QStringLiteral("R020"));
     },
     {QStringLiteral("存盘失败！")},
     true,
     [](ReaderTest &t) {
         EXPECT_EQ(t.scalar(QStringLiteral("select Name from Readerinfo where Code='R002'")).toString(),
                   QStringLiteral("李四"));
         EXPECT_EQ(t.loansOf(QStringLiteral("R002")), QStringLiteral("Borrowinfo:2 Borrowinfo1:1"));
         EXPECT_EQ(t.count(QStringLiteral("Readerinfo where Code='R020'")), 0);
     }},
};

} // namespace

TEST_P(ReaderSave, FollowsTheRule)
{
    const SaveCase &c = GetParam();
    // Without editing the dialog adds a reader. EditMode 2 with KeyField and KeyValue opens the
    // existing row whose Code is that value.
    TFrmReaderDataEdit d(programDb());
    if (c.editing) {
        d.EditMode = 2;
        d.KeyField = QStringLiteral("Code");
        d.KeyValue = QString::fromLatin1(c.editing);
    }
    // The dialog is shown and made active before operate runs, because the typing helpers and the
    // hasFocus checks depend on keyboard focus.
    showActive(d);
    {
        // The prompt lives in its own scope so its recorded messages are compared while it is
        // alive. Every prompt is answered with its default button, so no case blocks on a message
        // box.
        ScriptedPrompt prompt;
        prompt.setAnswerAllWithDefault(true);
        c.operate(d, *this);
        EXPECT_EQ(prompt.messages(), c.messages);
    }
    // staysOpen false means the save both succeeded and closed the dialog.
    EXPECT_EQ(d.isVisible(), c.staysOpen);
    c.check(*this);
}

// The rule strings contain spaces and other characters gtest does not allow in names, so the index
// builds the name instead.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderSave, ::testing::ValuesIn(kSaveCases),
                         [](const ::testing::TestParamInfo<SaveCase> &info) {
                             return "case" + std::to_string(info.index);
                         });

// ---- defaults, keys, finder -------------------------------------------------------------------

TEST_F(ReaderTest, SaveAndAddStartsTheNextReaderWithTheDefaults)
{
    TFrmReaderDataEdit d(programDb());
    showActive(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("读者信息"));
    EXPECT_EQ(d.DTPRegDate->date(), QDate(2013, 5, 20));
    EXPECT_TRUE(d.EditCode->hasFocus());
    // Each counter field must be read-only from the start, before anything is typed.
    for (QLineEdit *counter : d.counters)
        EXPECT_TRUE(counter->isReadOnly());
    fillNew(d, QStringLiteral("R100"));
    // Stop and the registration date are set away from their defaults so that the reset after
    // save-and-add can be seen.
    d.ChkStop->setChecked(true);
    d.DTPRegDate->setDate(QDate(2013, 1, 2));
    // Enter in the remarks moves to "保存增加(&A)", which saves and starts the next reader.
    typeInto(d.DBEdit3, QStringLiteral("新生"));
    enter(d.DBEdit3);
    EXPECT_TRUE(d.BtSaveAdd->hasFocus());
    d.BtSaveAdd->click();
    // The ticked stop box is stored as 1 in Isstop.
    EXPECT_EQ(scalar(QStringLiteral("select Isstop from Readerinfo where Code='R100'")).toInt(), 1);
    // SavedCode holds the number of the reader just stored, while the form itself is already
    // cleared for the next one.
    EXPECT_EQ(d.SavedCode, QStringLiteral("R100"));
    EXPECT_EQ(d.EditCode->text(), QString());
    EXPECT_FALSE(d.ChkStop->isChecked());
    EXPECT_EQ(d.DTPRegDate->date(), QDate(2013, 5, 20));
    EXPECT_TRUE(d.EditCode->hasFocus());
    // The departments come from the word list.
    conn().exec(QStringLiteral("insert into Readerdept(Code) values('一班'),('研究生院')"));
    d.FormShow();
    EXPECT_EQ(d.CmbDept->count(), 2);
}

TEST_F(ReaderTest, TextIsCutToItsColumnAndTheDepositTakesOnlyNumbers)
{
    TFrmReaderDataEdit d(programDb());
    showActive(d);
    // 40 digits are typed, and the bound TelDay field keeps 30 of them.
    typeInto(d.EditTelDay, QString(40, QLatin1Char('8')));
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("TelDay")).asString().size(), 30);
    d.EditDepoSum->setFocus();
    // Typed key by key, the letter is dropped while the digits and the point are kept: 5x0.5
    // becomes 50.5.
    QTest::keyClicks(d.EditDepoSum, QStringLiteral("5x0.5"));
    EXPECT_EQ(d.EditDepoSum->text(), QStringLiteral("50.5"));
}

TEST_F(ReaderTest, F5AndKeypadPlusInTheTypeOpenTheFinderAndItsChoiceIsTaken)
{
    TFrmReaderDataEdit d(programDb());
    showActive(d);
    d.EditSort->setFocus();
    EXPECT_EQ(d.EditSort->toolTip(), QStringLiteral("点击按钮或按+/F5键选择设定数据"));
    // choose(row) builds a prompt handler that shows the finder passed through the prompt layer,
    // selects the given grid row and confirms. Handlers are used in order, so F5 takes row 0 and
    // keypad plus takes row 1, which is why the second text must differ from the first.
    auto choose = [](int row) {
        return [row](const qj::ui::PromptRequest &r) {
            auto *finder = qobject_cast<TFrmFindReaderSort *>(r.dialog);
            EXPECT_NE(finder, nullptr);
            finder->show();
            finder->DBGrid1->selectRow(row);
            finder->BtConfirm->click();
            return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
        };
    };
    ScriptedPrompt prompt;
    prompt.handle(choose(0)).handle(choose(1));
    QTest::keyClick(d.EditSort, Qt::Key_F5);
    const QString first = d.EditSort->text();
    QTest::keyClick(d.EditSort, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(d.EditSort->text(), first);
    // The chosen type goes into the bound SortCode field as well as the edit, and focus goes back
    // to the type field.
    EXPECT_EQ(d.AdoqEdit->fieldByName(QStringLiteral("SortCode")).asString(), d.EditSort->text());
    EXPECT_TRUE(d.EditSort->hasFocus());
}

// ---- the photo --------------------------------------------------------------------------------

namespace {
// Encodes a 12×16 single-colour image as PNG in memory. The photo checks compare the stored
// PhotoBmp with a fresh encoding of the same colour, so they rely on equal input giving equal
// bytes.
QByteArray pngOf(QColor colour)
{
    QImage image(12, 16, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

TEST_F(ReaderTest, APhotoIsChosenKeptByEditsThatDoNotTouchItAndRemovedByCancel)
{
    // Both files are placed in the bmp folder under the database directory, where the open-file
    // prompt is expected to start. notes.png has a picture's extension but text content, so only
    // decoding it can refuse it.
    const QDir dir(db->dir());
    dir.mkpath(QStringLiteral("bmp"));
    const QString photo = dir.filePath(QStringLiteral("bmp/r001.png"));
    const QString notAPicture = dir.filePath(QStringLiteral("bmp/notes.png"));
    {
        QFile f(photo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pngOf(Qt::red));
        QFile g(notAPicture);
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
        g.write("not a picture");
    }
    // Each call opens R001 for editing, runs operate, then saves and exits, expecting the dialog
    // to close. Every step below is therefore a complete, stored edit.
    auto edit = [&](const std::function<void(TFrmReaderDataEdit &)> &operate) {
        TFrmReaderDataEdit d(programDb());
        d.EditMode = 2;
        d.KeyField = QStringLiteral("Code");
        d.KeyValue = QStringLiteral("R001");
        showActive(d);
        operate(d);
        d.BtSaveExit->click();
        EXPECT_FALSE(d.isVisible());
    };
    // Photo holds the chosen path and PhotoBmp the file's bytes.
    auto stored = [&] {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select Photo,PhotoBmp from Readerinfo where Code='R001'"));
        return std::pair{q.fieldByName(QStringLiteral("Photo")).asString(),
                         q.fieldByName(QStringLiteral("PhotoBmp")).asBytes()};
    };

    // The open-file prompt is checked for its kind, title and start folder, then answers with the
    // red picture. SBtIn loads it into DBImage1, and the save stores both the path and the bytes.
    edit([&](TFrmReaderDataEdit &d) {
        ScriptedPrompt prompt;
        prompt.handle([&](const qj::ui::PromptRequest &r) {
            EXPECT_EQ(r.kind, qj::ui::PromptRequest::Kind::OpenFile);
            EXPECT_EQ(r.text, QStringLiteral("查找相片"));
            EXPECT_EQ(QDir(r.value), QDir(dir.filePath(QStringLiteral("bmp"))));
            return qj::ui::PromptAnswer{QMessageBox::Ok, photo, true};
        });
        d.SBtIn->click();
        EXPECT_FALSE(d.DBImage1->pixmap().isNull());
    });
    EXPECT_EQ(stored().first, photo);
    EXPECT_EQ(stored().second, pngOf(Qt::red));

    // A file that is no picture is said; the photo stays. An edit of the name keeps both.
    edit([&](TFrmReaderDataEdit &d) {
        ScriptedPrompt prompt;
        // The prompt is scripted with the bad file's path and an OK for the message that follows.
        // The message shows the path with native separators.
        prompt.text(notAPicture).button(QMessageBox::Ok);
        d.SBtIn->click();
        EXPECT_EQ(prompt.lastMessage(),
                  QStringLiteral("不是可以读取的图片文件：") + QDir::toNativeSeparators(notAPicture));
        typeInto(d.EditName, QStringLiteral("张三丰"));
    });
    EXPECT_EQ(stored().first, photo);
    EXPECT_EQ(stored().second, pngOf(Qt::red));

    // SpeedButton2 clears the photo, and the save empties both the path and the bytes.
    edit([](TFrmReaderDataEdit &d) { d.SpeedButton2->click(); });
    EXPECT_EQ(stored().first, QString());
    EXPECT_TRUE(stored().second.isEmpty());
}
