// The edit's data types: the button and its glyph, the number and date pads it drops down, the
// find type's lookups, the candidate pad and the broadcast of the mouse entering.
#include "ImeCandidates.h"

#include "lib/controls/uXJBitmaps.h"
#include "lib/controls/uXJDatePad.h"
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/controls/uXJStdUtils.h"
#include "lib/controls/uXjIMEPad.h"
#include "lib/controls/uXjNumPad.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// A shown form holding one edit of a data type and a plain edit after it.
struct EditForm {
    // The window owns both edits as children, and `after` comes second in the layout so that a
    // focus move out of the edit has a widget to land on.
    QWidget window;
    TXJEdit *edit = new TXJEdit(&window);
    QLineEdit *after = new QLineEdit(&window);
    // The data type is set before the text. The form is then shown, made active and focused, and
    // processEvents runs so the edit already holds focus before a test sends it keys.
    explicit EditForm(TEditDataType type, const QString &text = {})
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(after);
        edit->SetDataType(type);
        edit->setText(text);
        window.show();
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QApplication::processEvents();
    }
    // Gives the button's centre in global coordinates, so a press can be aimed at it from a widget
    // other than the button.
    QPoint buttonCentre() const { return edit->Button()->mapToGlobal(edit->Button()->rect().center()); }
    /// A press on the edit's button while a pad is open: the pad (a pop-up) sees it first.
    void pressButtonThrough(QWidget *pad)
    {
        // The press is delivered to the pad, so the button's global centre is mapped into the
        // pad's coordinates. The point can fall outside the pad's own rect.
        const QPoint at = pad->mapFromGlobal(buttonCentre());
        QTest::mousePress(pad, Qt::LeftButton, {}, at);
        QTest::mouseRelease(pad, Qt::LeftButton, {}, at);
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(TXJEdit);

TEST(TXJEdit, TheDataTypeGivesTheButtonItsGlyph)
{
    struct Case {
        TEditDataType type;
        const char *glyph; // nullptr: no button
    };
    // Each case pairs a data type with the bitmap name its button should show; a null name means
    // the type gets no button.
    const Case cases[] = {{TEditDataType::edtText, nullptr},
                          {TEditDataType::edtNumber, "XJCALBMP"},
                          {TEditDataType::edtDate, "XJDATEBMP"},
                          {TEditDataType::edtFind, "XJFINDBMP"}};
    for (const Case &c : cases) {
        EditForm form(c.type);
        // With no button, the check is on a zero button width rather than on visibility.
        if (!c.glyph) {
            EXPECT_EQ(form.edit->Button()->ButtonWidth(), 0);
            continue;
        }
        // The expected picture is loaded by the same name. The ASSERT ends the case if the bitmap
        // is missing, so two null images cannot compare equal and pass.
        const QPixmap glyph = XJControlBitmap(QString::fromLatin1(c.glyph));
        ASSERT_FALSE(glyph.isNull()) << c.glyph;
        EXPECT_EQ(form.edit->Button()->Glyph().toImage(), glyph.toImage()) << c.glyph;
        EXPECT_TRUE(form.edit->Button()->isVisible()) << c.glyph;
    }
    // A pick list leaves the button as it was.
    EditForm form(TEditDataType::edtNumber);
    // Switching a number edit to a pick list checks that the button stays visible and is not
    // hidden by the new type.
    form.edit->SetDataType(TEditDataType::edtPickList);
    EXPECT_TRUE(form.edit->Button()->isVisible());
}

TEST(TXJEdit, ADisabledNumberEditHasNoButtonAndIgnoresThePlusKey)
{
    EditForm form(TEditDataType::edtNumber, QStringLiteral("5"));
    form.edit->setEnabled(false);
    EXPECT_FALSE(form.edit->Button()->isVisible());
    // Keypad plus is the key that opens the pad once the edit is enabled again. While the edit is
    // disabled, the same key must leave the pad closed.
    QTest::keyClick(form.edit, Qt::Key_Plus, Qt::KeypadModifier);
    // No shared pad may exist yet, so a null pad also counts as not shown.
    EXPECT_FALSE(SharedNumPad() && SharedNumPad()->isVisible());
    form.edit->setEnabled(true);
    EXPECT_TRUE(form.edit->Button()->isVisible());
    QTest::keyClick(form.edit, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(SharedNumPad());
    EXPECT_TRUE(SharedNumPad()->isVisible());
    // The pad is shared between edits, so it is hidden here to leave later tests starting with it
    // closed.
    SharedNumPad()->HidePad();
}

TEST(TXJEdit, TheNumberPadRunsTheEditsTextAndEnterAcceptsIt)
{
    EditForm form(TEditDataType::edtNumber, QStringLiteral("12"));
    form.edit->ButtonClick();
    TXJNumPad *pad = SharedNumPad();
    ASSERT_TRUE(pad && pad->isVisible());
    EXPECT_TRUE(form.edit->PadOpen());
    // Worked example: 12 plus 3% of 12 is 12 + 0.36 = 12.36. The edit shows this while the pad is
    // still open.
    QTest::keyClicks(pad, QStringLiteral("+3%"));
    EXPECT_EQ(form.edit->text(), QStringLiteral("12.36")); // the edit shows the running result
    // Return accepts the result: the pad closes, the edit keeps 12.36 and gets focus back.
    QTest::keyClick(pad, Qt::Key_Return);
    EXPECT_FALSE(pad->isVisible());
    EXPECT_FALSE(form.edit->PadOpen());
    EXPECT_EQ(form.edit->text(), QStringLiteral("12.36"));
    EXPECT_TRUE(form.edit->hasFocus());
}

TEST(TXJEdit, TextThatIsNoNumberOpensThePadAtZeroAndEscGivesItBack)
{
    EditForm form(TEditDataType::edtNumber, QStringLiteral("abc"));
    form.edit->ButtonClick();
    TXJNumPad *pad = SharedNumPad();
    ASSERT_TRUE(pad);
    // Text that is not a number starts the pad at 0, so typing 7 gives "7" and not "abc7".
    EXPECT_EQ(pad->Value(), 0);
    QTest::keyClick(pad, Qt::Key_7);
    EXPECT_EQ(form.edit->text(), QStringLiteral("7"));
    // The first Escape only clears the number. The second one cancels the pad, and cancelling puts
    // back the text the edit had before the pad opened.
    QTest::keyClick(pad, Qt::Key_Escape); // clears the number
    QTest::keyClick(pad, Qt::Key_Escape); // cancels the fresh pad
    EXPECT_FALSE(pad->isVisible());
    EXPECT_EQ(form.edit->text(), QStringLiteral("abc"));
}

TEST(TXJEdit, ASecondPressOnTheButtonClosesThePadKeepingTheTextShown)
{
    struct Case {
        TEditDataType type;
        const char *text;
    };
    const Case cases[] = {{TEditDataType::edtNumber, "40"}, {TEditDataType::edtDate, "2013-05-06"}};
    for (const Case &c : cases) {
        EditForm form(c.type, QString::fromLatin1(c.text));
        // The first press is a real click on the button. The second press has to go through the
        // open pad, because the pad sees it first.
        QTest::mouseClick(form.edit->Button(), Qt::LeftButton, {}, form.edit->Button()->rect().center());
        QWidget *pad = c.type == TEditDataType::edtNumber ? static_cast<QWidget *>(SharedNumPad())
                                                          : static_cast<QWidget *>(SharedDatePad());
        ASSERT_TRUE(pad && pad->isVisible()) << c.text;
        // These keys change the shown text: a digit on the number pad, and Right on the date pad.
        if (c.type == TEditDataType::edtNumber)
            QTest::keyClick(pad, Qt::Key_2);
        else
            QTest::keyClick(pad, Qt::Key_Right);
        const QString shown = form.edit->text();
        // The text must have changed, so the last check can tell whether the pad kept the shown
        // text or restored the old one.
        EXPECT_NE(shown, QString::fromLatin1(c.text));
        // Unlike Escape, closing the pad with a second press on the button keeps the text the pad
        // produced.
        form.pressButtonThrough(pad);
        EXPECT_FALSE(pad->isVisible()) << c.text;
        EXPECT_FALSE(form.edit->PadOpen());
        EXPECT_EQ(form.edit->text(), shown) << c.text;
    }
}

TEST(TXJEdit, TheDatePadGivesTheDateAsTheProgramWritesDatesAndEscRestores)
{
    // With the clock fixed at 2013-05-03, the expected 2013-05-06 is three days later, matching
    // the three Right presses that follow Home.
    qj::setClock([] { return QDateTime(QDate(2013, 5, 3), QTime(9, 0)); });
    // The guard resets the clock even when an ASSERT leaves the test early, so later tests do not
    // see the fixed date.
    auto restore = qScopeGuard([] { qj::setClock({}); });
    {
        // The inner block destroys this form before the second one is built. Its empty text makes
        // the pad start from the clock.
        EditForm form(TEditDataType::edtDate, QString());
        form.edit->ButtonClick();
        TXJDatePad *pad = SharedDatePad();
        ASSERT_TRUE(pad && pad->isVisible());
        QTest::keyClick(pad, Qt::Key_Home);
        QTest::keyClick(pad, Qt::Key_Right);
        QTest::keyClick(pad, Qt::Key_Right);
        QTest::keyClick(pad, Qt::Key_Right);
        QTest::keyClick(pad, Qt::Key_Return);
        EXPECT_FALSE(pad->isVisible());
        EXPECT_EQ(form.edit->text(), QStringLiteral("2013-05-06"));
    }
    EditForm form(TEditDataType::edtDate, QStringLiteral("2012-02-28"));
    form.edit->ButtonClick();
    TXJDatePad *pad = SharedDatePad();
    ASSERT_TRUE(pad);
    // PageDown moves one month and keeps the day: 2012-02-28 becomes 2012-03-28.
    QTest::keyClick(pad, Qt::Key_PageDown);
    EXPECT_EQ(form.edit->text(), QStringLiteral("2012-03-28"));
    QTest::keyClick(pad, Qt::Key_Escape);
    EXPECT_EQ(form.edit->text(), QStringLiteral("2012-02-28"));
}

TEST(TXJEdit, AClickOutsideAPadCancelsIt)
{
    EditForm form(TEditDataType::edtNumber, QStringLiteral("8"));
    form.edit->ButtonClick();
    TXJNumPad *pad = SharedNumPad();
    QTest::keyClick(pad, Qt::Key_5);
    // A point at the centre of the plain edit, in the pad's coordinates. It lies outside the pad,
    // so the click counts as a click outside it.
    const QPoint elsewhere = pad->mapFromGlobal(form.after->mapToGlobal(form.after->rect().center()));
    QTest::mouseClick(pad, Qt::LeftButton, {}, elsewhere);
    EXPECT_FALSE(pad->isVisible());
    // Cancelling drops the typed 5 and puts "8" back.
    EXPECT_EQ(form.edit->text(), QStringLiteral("8"));
}

TEST(TXJEdit, TheFindTypeRunsTheSearchDialogOrTheTypeAheadLookup)
{
    QStringList calls;
    // The hook is a reference returned by ShowSelectDialog(). Installing a lambda records each
    // call and answers with fixed text.
    ShowSelectDialog() = [&](QWidget *, const QString &field, const QString &type) -> std::optional<QString> {
        calls << QStringLiteral("select %1 %2").arg(field, type);
        return QStringLiteral("选中");
    };
    ShowImeLookup() = [&](QWidget *, const QString &code) {
        calls << QStringLiteral("ime %1").arg(code);
        return QStringLiteral("查到");
    };
    // Both hooks are cleared on exit, because the next test relies on them being uninstalled.
    auto restore = qScopeGuard([] {
        ShowSelectDialog() = {};
        ShowImeLookup() = {};
    });
    struct Case {
        const char *type;
        const char *field;
        const char *call; // empty: nothing runs
        const char *text;
    };
    // An empty type or an empty field runs no lookup at all and leaves the text as "原文".
    const Case cases[] = {{"Reader", "ReaderCode", "select ReaderCode Reader", "选中"},
                          {"bpywb", "Author", "ime IAuthor", "查到"},
                          {"", "Author", "", "原文"},
                          {"Reader", "", "", "原文"}};
    for (const Case &c : cases) {
        calls.clear();
        EditForm form(TEditDataType::edtFind, QStringLiteral("原文"));
        form.edit->SetInPutType(QString::fromLatin1(c.type));
        form.edit->SetInPutField(QString::fromLatin1(c.field));
        form.edit->ButtonClick();
        // The recorded calls are joined, so an extra call or a missing call both fail the
        // comparison.
        EXPECT_EQ(calls.join(QString()), QString::fromLatin1(c.call)) << c.type << c.field;
        EXPECT_EQ(form.edit->text(), QString::fromUtf8(c.text)) << c.type << c.field;
    }
}

TEST(TXJEdit, TheFindTypeDoesNothingUntilTheLookupsAreInstalled)
{
    EditForm form(TEditDataType::edtFind, QStringLiteral("原文"));
    // With no hooks installed, pressing the button leaves the text unchanged.
    form.edit->SetInPutType(QStringLiteral("BPYWB"));
    form.edit->SetInPutField(QStringLiteral("Name"));
    form.edit->ButtonClick();
    EXPECT_EQ(form.edit->text(), QStringLiteral("原文"));
}

KELPO_FILE_ONLY_SUITE(TXJCustomEdit);

TEST(TXJCustomEdit, TheCandidatePadFollowsTheTypingAndLeavesTheFocusWithTheEdit)
{
    EditForm form(TEditDataType::edtText);
    form.edit->SetImePadVisible(true);
    // Candidates: the dictionary's characters whose pinyin initial is the last letter typed.
    form.edit->OnImeTextChange = [&](QObject *, const QString &text, TXjIMEPad *&pad) {
        if (!pad)
            pad = new TXjIMEPad(form.edit);
        pad->SetCaption(QStringLiteral("候选"));
        // Candidates are picked by the last character typed, and mid(0, 9) keeps at most nine of
        // them.
        pad->SetCandidates(charactersOfInitial(text.back()).mid(0, 9));
    };
    QTest::keyClick(form.edit, Qt::Key_S, Qt::NoModifier);
    TXjIMEPad *pad = SharedImePad();
    ASSERT_TRUE(pad && pad->isVisible());
    ASSERT_EQ(pad->Candidates().size(), 9);
    EXPECT_EQ(pad->RowCount(), 8);
    // The pad opens just under the edit's bottom-left corner, in global coordinates.
    EXPECT_EQ(pad->pos(), form.edit->mapToGlobal(QPoint(0, form.edit->height())));
    // Focus stays with the edit, so typing can go on while the pad is shown.
    EXPECT_TRUE(form.edit->hasFocus());
    const QStringList forS = pad->Candidates();

    // Chinese typed through the desktop's input method: the commit refills the pad.
    QInputMethodEvent commit;
    // The committed text ends in 'h', so the pad now holds the candidates for 'h' rather than
    // those for 's'.
    commit.setCommitString(QStringLiteral("书h"));
    QApplication::sendEvent(form.edit, &commit);
    EXPECT_NE(pad->Candidates(), forS);
    EXPECT_EQ(pad->Candidates().first(), charactersOfInitial(QLatin1Char('h')).first());
    EXPECT_TRUE(form.edit->hasFocus());

    // Enter asks for the code; leaving frees the pad.
    form.edit->OnImeCode = [&](QObject *, const QString &text, QString &code) {
        code = text + QStringLiteral("码");
    };
    // Return appends the code from OnImeCode to "s书h", moves focus on to `after`, and frees the
    // shared pad.
    QTest::keyClick(form.edit, Qt::Key_Return);
    EXPECT_EQ(form.edit->text(), QStringLiteral("s书h码"));
    EXPECT_TRUE(form.after->hasFocus());
    EXPECT_EQ(SharedImePad(), nullptr);
}

TEST(TXJCustomEdit, ThePasswordCharacterHidesTheText)
{
    EditForm form(TEditDataType::edtText, QStringLiteral("secret"));
    // A password character switches the echo mode only; text() still returns the real text. A null
    // QChar switches back to Normal.
    form.edit->Setpasswordchar(QLatin1Char('*'));
    EXPECT_EQ(form.edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.edit->text(), QStringLiteral("secret"));
    form.edit->Setpasswordchar(QChar());
    EXPECT_EQ(form.edit->echoMode(), QLineEdit::Normal);
}

KELPO_FILE_ONLY_SUITE(TXJCustomLinkEdit);

TEST(TXJCustomLinkEdit, TheMouseEnteringAnEnabledEditIsToldToItsNeighbours)
{
    // A sibling of the edit in the same window. It records the message of every TXJBroadcastEvent
    // it receives.
    struct Listener : QWidget {
        using QWidget::QWidget;
        QList<int> heard;
        bool event(QEvent *e) override
        {
            if (e->type() == TXJBroadcastEvent::type())
                heard << static_cast<TXJBroadcastEvent *>(e)->message;
            return QWidget::event(e);
        }
    };
    EditForm form(TEditDataType::edtNumber);
    auto *listener = new Listener(&form.window);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form.edit, &enter);
    QApplication::sendEvent(form.edit, &leave);
    // Entering and then leaving each send one broadcast, in that order; the values are checked as
    // they stand.
    EXPECT_EQ(listener->heard, (QList<int>{1127, 1128}));
    // A disabled edit sends no broadcast when the mouse enters.
    form.edit->setEnabled(false);
    listener->heard.clear();
    QApplication::sendEvent(form.edit, &enter);
    EXPECT_TRUE(listener->heard.isEmpty());
}
