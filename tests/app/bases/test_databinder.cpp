// The field binder of the edit dialogs: each editor shows its field, and what the operator types
// reaches the record only as far as the column can hold it.
#include "app/bases/uDataBinder.h"
#include "platform/db/DataSource.h"
#include "tests/app/shell/ShellFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

using qj::db::Currency;

namespace {

// Each test starts from one short book S1 (price 0.35, quantity 12, date 2013-05-05, remarks) and
// one stopped reader R1 with a deposit of 12.5; the tests open these rows by code.
class Binder : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        conn().exec(QStringLiteral("insert into BookShort(Code,BookPrice,RegQty,RegDate,Remarks) "
                                   "values('S1',0.35,12,'2013-05-05','备注')"));
        conn().exec(
            QStringLiteral("insert into Readerinfo(Code,Name,Isstop,DepoSum) values('R1','张三',true,12.5)"));
    }
};

TEST_F(Binder, TypedTextReachesTheRecordOnlyAsFarAsTheColumnHoldsIt)
{
    struct Case {
        const char *table, *field, *typed;
        QVariant expected;
    };
    const QString long25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    // Each case types into an editor bound to one column of a freshly appended record. "40000"
    // stops at 4000 since a fifth digit passes the SMALLINT range, "2147483648" stops at 214748364
    // for the same reason in LONG, and the price keeps four decimals, so "12.34567" is stored as
    // 12.3456.
    const Case cases[] = {
        {"ReaderType", "Code", "ABCDEFGHIJKLMNOPQRSTUVWXY",
         QStringLiteral("ABCDEFGHIJKLMNOPQRST")}, // Text(20)
        {"ReaderType", "CeQty", "40000", 4000},   // SMALLINT: the fifth digit is refused
        {"ReaderType", "CeQty", "-12", -12},
        {"ReaderType", "CeQty", "1a2", 12},                  // letters are refused
        {"ReaderType", "LimitDay", "2147483648", 214748364}, // LONG range
        {"BookShort", "BookPrice", "12.34567",
         QVariant::fromValue(Currency::fromString(QStringLiteral("12.3456")))},
        {"Readerinfo", "DepoSum", "1.5", 1.5},
        {"Readerinfo", "DepoSum", "", QVariant()}, // emptied: no value
    };
    for (const Case &c : cases) {
        qj::db::Query q(conn());
        // The 1=0 filter returns no row but still carries the table's columns, so the binder has
        // each column's type and size before the append.
        q.open(QStringLiteral("select * from %1 where 1=0").arg(QString::fromLatin1(c.table)));
        qj::db::DataSource source(&q);
        TDataBinder binder(&source);
        QLineEdit edit;
        binder.bind(&edit, QString::fromLatin1(c.field));
        q.append();
        // keyClicks types one character at a time, so a refused character is dropped while later
        // ones are still typed, which turns "1a2" into 12.
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        // Typing nothing sends no edit, so the emptied case types 7 and erases it, leaving the
        // editor blank; the record must then hold null.
        if (QString::fromLatin1(c.typed).isEmpty()) {
            QTest::keyClicks(&edit, QStringLiteral("7"));
            QTest::keyClick(&edit, Qt::Key_Backspace);
        }
        const QVariant v = q.fieldByName(QString::fromLatin1(c.field)).value();
        // A Currency is compared as a Currency, a null by isNull, the rest as plain variants.
        if (c.expected.metaType() == QMetaType::fromType<Currency>())
            EXPECT_EQ(v.value<Currency>(), c.expected.value<Currency>()) << c.field << c.typed;
        else if (c.expected.isNull())
            EXPECT_TRUE(v.isNull()) << c.field;
        else
            EXPECT_EQ(v, c.expected) << c.field << " typed " << c.typed;
    }
}

// A column's size counts characters, on the server as in the edits: a character outside the
// basic plane (an emoji, a rare ideograph of a name) counts once, and is never cut in half
// (which stored "?"). Readerinfo.Name holds 20, Remarks 200.
TEST_F(Binder, ACharacterOutsideTheBasicPlaneCountsOnceAndIsNeverCutInHalf)
{
    const QString smile = QStringLiteral("\U0001F600");
    const QString s19 = QStringLiteral("ABCDEFGHIJKLMNOPQRS");
    const QString smiles20 = smile.repeated(20);
    struct Case {
        const char *rule;
        QString field, before, typed, stored;
    };
    const Case cases[] = {
        {"the last character of the name", QStringLiteral("Name"), {}, s19 + smile, s19 + smile},
        {"twenty of them fill the name", QStringLiteral("Name"), {}, smiles20, smiles20},
        {"one past the limit is left out", QStringLiteral("Name"), {}, s19 + smile + smile, s19 + smile},
        {"typed into a full name", QStringLiteral("Name"), s19 + smile, smile, s19 + smile},
        {"a memo cut to its column",
         QStringLiteral("Remarks"),
         {},
         QString(199, QLatin1Char('x')) + smile + smile,
         QString(199, QLatin1Char('x')) + smile},
    };
    for (const Case &c : cases) {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select * from Readerinfo where Code='R1'"));
        // Code is named as the key of the update table so post writes the edited value back to
        // R1's row.
        q.setUpdateTable(QStringLiteral("Readerinfo"), {QStringLiteral("Code")});
        qj::db::DataSource source(&q);
        TDataBinder binder(&source);
        QLineEdit line;
        QPlainTextEdit memo;
        // Name is bound to a one-line edit that receives text as an input method commit; Remarks
        // to a memo filled by setPlainText.
        const bool isLine = c.field == QLatin1String("Name");
        if (isLine)
            binder.bind(&line, c.field);
        else
            binder.bind(&memo, c.field);
        q.edit();
        if (isLine) {
            line.setText(c.before);
            line.setFocus();
            line.end(false);
            // A character outside the basic plane is two UTF-16 units, and one commit event hands
            // both at once. In the one-past case 19 letters and one smile make the 20 characters
            // of Name, and the second smile is left out whole.
            QInputMethodEvent commit; // as the desktop's input method gives a character
            commit.setCommitString(c.typed);
            QApplication::sendEvent(&line, &commit);
        } else {
            memo.setPlainText(c.typed);
        }
        q.post();
        // The value is read back from the database, so what is checked is what was stored; the
        // memo case keeps 199 letters and one smile, 200 characters.
        EXPECT_EQ(conn()
                      .scalar(QStringLiteral("select %1 from Readerinfo where Code='R1'").arg(c.field))
                      .toString(),
                  c.stored)
            << c.rule;
    }
}

TEST_F(Binder, EditorsShowTheRecordAndWriteDatesChecksMemosAndPictures)
{
    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from BookShort where Code='S1'"));
    qj::db::DataSource source(&q);
    TDataBinder binder(&source);
    QLineEdit price, qty;
    TDBDateEdit date;
    QPlainTextEdit memo;
    QComboBox combo;
    combo.setEditable(true);
    binder.bind(&price, QStringLiteral("BookPrice"));
    binder.bind(&qty, QStringLiteral("RegQty"));
    binder.bind(&date, QStringLiteral("RegDate"));
    binder.bind(&memo, QStringLiteral("Remarks"));
    binder.bind(&combo, QStringLiteral("Code"));
    EXPECT_EQ(price.text(), QStringLiteral("0.35"));
    EXPECT_EQ(qty.text(), QStringLiteral("12"));
    EXPECT_EQ(date.date(), QDate(2013, 5, 5));
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("备注"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("S1"));
    // editorOf finds an editor by field name ignoring case: "regqty" returns the line edit bound
    // to RegQty.
    EXPECT_EQ(binder.editorOf(QStringLiteral("regqty")), &qty);

    // Filling a combo's list does not touch the record; choosing from it does.
    combo.addItems({QStringLiteral("S7"), QStringLiteral("S8")});
    // Filling the combo's list leaves the query in Browse, so no edit was started.
    EXPECT_EQ(q.state(), qj::db::Dataset::State::Browse);
    // Setting the date writes through to the field at once, before any post.
    date.setDate(QDate(2014, 1, 2));
    EXPECT_EQ(q.fieldByName(QStringLiteral("RegDate")).asDate(), QDate(2014, 1, 2));
    // An empty QDate is written as null.
    date.setDate(QDate());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("RegDate")).isNull());
    memo.setPlainText(QStringLiteral("新的简介"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Remarks")).asString(), QStringLiteral("新的简介"));
    // After cancel the memo shows the old remarks again, so the binder follows the record back as
    // well as writing it forward.
    q.cancel();
    EXPECT_EQ(memo.toPlainText(), QStringLiteral("备注"));

    // A reader: a check box, a sized memo (Remarks is 200 characters) and the photo.
    qj::db::Query r(conn());
    r.open(QStringLiteral("select * from Readerinfo where Code='R1'"));
    qj::db::DataSource readers(&r);
    TDataBinder readerBinder(&readers);
    QCheckBox stop;
    QPlainTextEdit remarks;
    TDBImage photo;
    readerBinder.bind(&stop, QStringLiteral("Isstop"));
    readerBinder.bind(&remarks, QStringLiteral("Remarks"));
    readerBinder.bind(&photo, QStringLiteral("PhotoBmp"));
    EXPECT_TRUE(stop.isChecked());
    stop.setChecked(false);
    EXPECT_FALSE(r.fieldByName(QStringLiteral("Isstop")).asBoolean());
    // 250 characters into a 200-character column: the field holds 200 and the memo itself is cut
    // to 200, so the editor never shows more than was stored.
    remarks.setPlainText(QString(250, QLatin1Char('x')));
    EXPECT_EQ(r.fieldByName(QStringLiteral("Remarks")).asString().size(), 200);
    EXPECT_EQ(remarks.toPlainText().size(), 200);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("photo.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(file));
    // A missing file loads nothing and returns false; the real file's bytes are then stored in
    // PhotoBmp exactly as read from disk.
    EXPECT_FALSE(photo.loadFromFile(dir.filePath(QStringLiteral("none.png"))));
    ASSERT_TRUE(photo.loadFromFile(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(r.fieldByName(QStringLiteral("PhotoBmp")).asBytes(), f.readAll());
    // The update table is needed only for post; the writes before went to the record in memory.
    r.setUpdateTable(QStringLiteral("Readerinfo"), {QStringLiteral("Code")});
    r.post();
    EXPECT_FALSE(conn()
                     .scalar(QStringLiteral("select PhotoBmp from Readerinfo where Code='R1'"))
                     .toByteArray()
                     .isEmpty());
    // Clearing the picture makes the field null.
    photo.clearPicture();
    EXPECT_TRUE(r.fieldByName(QStringLiteral("PhotoBmp")).isNull());
}

TEST_F(Binder, ADateIsTypedAsWrittenOrPickedAndTextNoFieldReadsStaysAsTyped)
{
    qj::db::Query q(conn());
    q.open(QStringLiteral("select * from BookShort where Code='S1'"));
    qj::db::DataSource source(&q);
    TDataBinder binder(&source);
    TDBDateEdit date;
    QLineEdit qty;
    binder.bind(&date, QStringLiteral("RegDate"));
    binder.bind(&qty, QStringLiteral("RegQty"));
    date.show();
    qj::db::Field &regDate = q.fieldByName(QStringLiteral("RegDate"));

    // Selecting all first makes the typed date replace the shown one instead of adding to it.
    date.lineEdit()->selectAll();
    QTest::keyClicks(date.lineEdit(), QStringLiteral("2014-02-03"));
    EXPECT_EQ(regDate.asDate(), QDate(2014, 2, 3));
    EXPECT_FALSE(binder.unreadable());

    // Half typed or mistyped: the record keeps its date, the editor the text, and the binder
    // names the editor with the field's message.
    QTest::keyClick(date.lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(date.lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(date.text(), QStringLiteral("2014-02-0x"));
    EXPECT_EQ(regDate.asDate(), QDate(2014, 2, 3));
    // unreadable returns the editor whose text could not be read, with the field's message; after
    // the well-formed date it returned nothing.
    const auto refused = binder.unreadable();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->editor, &date);
    EXPECT_EQ(refused->message, QStringLiteral("'2014-02-0x' 不是有效的日期(年-月-日, 如 2013-05-06)"));
    // Another field written by the program leaves the mistyped text alone.
    q.fieldByName(QStringLiteral("RegQty")).setValue(30);
    EXPECT_EQ(qty.text(), QStringLiteral("30"));
    EXPECT_EQ(date.text(), QStringLiteral("2014-02-0x"));

    // The calendar of the button: the date picked is written.
    date.calendarButton()->click();
    // The calendar is found by its object name; emitting activated stands for a pick, which writes
    // the date, fills the text and clears the unread state.
    auto *calendar = date.findChild<QCalendarWidget *>(QStringLiteral("DateCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    emit calendar->activated(QDate(2015, 6, 7));
    EXPECT_EQ(date.text(), QStringLiteral("2015-06-07"));
    EXPECT_EQ(regDate.asDate(), QDate(2015, 6, 7));
    EXPECT_FALSE(binder.unreadable());

    // Clearing the text writes null, not the last good date.
    date.lineEdit()->clear();
    EXPECT_TRUE(regDate.isNull()) << "blank is no date";
}

} // namespace
