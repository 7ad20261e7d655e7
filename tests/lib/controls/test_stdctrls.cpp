// The standard controls and edits of the component library: the tick list box, the label, the
// group box and the text edit with its button.
#include "lib/controls/uXJEdits.h"
#include "lib/controls/uXJStdCtrls.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// A form with a control between two plain edits, shown and active so the focus moves.
struct Form {
    // Declared before the edits because their initialisers and place pass &window as parent; the
    // window owns every widget the form makes, so all of them go when the Form does.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    // Null until place runs; the focus checks read it only after that.
    QLineEdit *after = nullptr;
    // Each call sets a new vertical layout on the window, so a Form takes one control. The caller
    // makes the control after before, and place makes after once the control exists; Qt's focus
    // chain follows creation order, so before and after are the control's previous and next stops
    // whatever the layout.
    template <class T>
    T *place(T *control)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        layout->addWidget(control);
        after = new QLineEdit(&window);
        layout->addWidget(after);
        window.show();
        // The window is made active and events are processed so setFocus takes effect and hasFocus
        // reports true before any key is sent.
        QApplication::setActiveWindow(&window);
        control->setFocus();
        QApplication::processEvents();
        return control;
    }
};

TXJListBox *threeItems(Form &form)
{
    // Row 0 is current so keyboard ticks act on it; the other two rows stay unchecked for
    // comparison.
    auto *list = form.place(new TXJListBox(&form.window));
    list->addItems({QStringLiteral("书名"), QStringLiteral("作者"), QStringLiteral("Price")});
    list->setCurrentRow(0);
    return list;
}

QPoint checkArea(TXJListBox *list, int row)
{
    // 7 and 8 pixels in from the row's top-left land inside the tick box at the row's left end,
    // which is CheckWidth wide, away from the text that starts after it.
    return list->visualItemRect(list->item(row)).topLeft() + QPoint(7, 8);
}

} // namespace

KELPO_FILE_ONLY_SUITE(ListBoxTest);

TEST(ListBoxTest, EveryWayOfTickingTogglesTheFocusedItemAndReportsIt)
{
    // way names the case in failure messages; tick performs it on a list whose row 0 is current.
    struct Case {
        const char *way;
        std::function<void(TXJListBox *)> tick;
    };
    const Case cases[] = {
        {"space", [](TXJListBox *l) { QTest::keyClick(l, Qt::Key_Space); }},
        {"keypad plus", [](TXJListBox *l) { QTest::keyClick(l, Qt::Key_Plus, Qt::KeypadModifier); }},
        {"ctrl", [](TXJListBox *l) { QTest::keyClick(l, Qt::Key_Control); }},
        {"double-click",
         [](TXJListBox *l) {
             // A double click on the centre of row 0, on its text rather than its tick box.
             QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(0)).center());
         }},
        {"press in the tick box",
         [](TXJListBox *l) {
             QTest::mousePress(l->viewport(), Qt::LeftButton, {}, checkArea(l, 0));
             QTest::mouseRelease(l->viewport(), Qt::LeftButton, {}, checkArea(l, 0));
         }},
    };
    for (const Case &c : cases) {
        // Each way gets a fresh form and list, so the tick state and the report count start from
        // unchecked and zero.
        Form form;
        TXJListBox *list = threeItems(form);
        int reports = 0;
        list->OnClickCheck = [&](QObject *sender) {
            EXPECT_EQ(sender, list);
            ++reports;
        };
        c.tick(list);
        // Each way must tick row 0, report it exactly once with the list as sender, and leave row
        // 1 untouched.
        EXPECT_TRUE(list->Checked(0)) << c.way;
        EXPECT_EQ(reports, 1) << c.way;
        EXPECT_FALSE(list->Checked(1)) << c.way;
    }
}

TEST(ListBoxTest, APressOnTheTextSelectsWithoutTicking)
{
    Form form;
    TXJListBox *list = threeItems(form);
    // The centre of row 2 is on its text, so the press only moves the current row; the press in
    // the tick box above ticks.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_FALSE(list->Checked(2));
}

TEST(ListBoxTest, WithAllowGrayedAToggleCyclesUncheckedGrayedChecked)
{
    Form form;
    TXJListBox *list = threeItems(form);
    list->SetAllowGrayed(true);
    // Starting unchecked, four toggles walk grayed, checked, unchecked and grayed again, so each
    // state is seen and the cycle wraps once.
    const TCheckBoxState cycle[] = {TCheckBoxState::cbGrayed, TCheckBoxState::cbChecked,
                                    TCheckBoxState::cbUnchecked, TCheckBoxState::cbGrayed};
    for (TCheckBoxState expected : cycle) {
        list->ToggleItem(0);
        EXPECT_EQ(list->State(0), expected);
    }
    EXPECT_FALSE(list->Checked(0)); // grayed is not checked
}

TEST(ListBoxTest, ADisabledItemCannotBeTickedAndIsDrawnGrey)
{
    Form form;
    TXJListBox *list = threeItems(form);
    // Both keyboard ticks and a click in the tick box are tried on the disabled row; none may
    // change it or report.
    list->SetItemEnabled(0, false);
    int reports = 0;
    list->OnClickCheck = [&](QObject *) { ++reports; };
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, checkArea(list, 0));
    EXPECT_FALSE(list->Checked(0));
    EXPECT_EQ(reports, 0);
    // Its text is drawn in the disabled text colour, its neighbour's in the normal one.
    list->setCurrentRow(-1);
    list->clearSelection();
    const QImage img = list->viewport()->grab().toImage();
    auto darkestIn = [&](int row) {
        // Skips the tick box plus 2 pixels and one pixel at top and bottom, leaving only the text
        // part of the row.
        const QRect r = list->visualItemRect(list->item(row)).adjusted(TXJListBox::CheckWidth + 2, 1, 0, -1);
        // Starts at white (255) and keeps the lowest grey level met, so it measures the darkest
        // stroke of the text.
        int darkest = 255;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right() && x < img.width(); ++x)
                darkest = std::min(darkest, qGray(img.pixel(x, y)));
        return darkest;
    };
    // The disabled row's darkest pixel must be more than 40 levels lighter: with the normal text
    // black at 0, the disabled text must stay at 41 or above.
    EXPECT_GT(darkestIn(0), darkestIn(1) + 40);
}

// Needs no form. Picture numbers form a list by position: setting position 1 grows it to two with
// position 0 filled with 0, and setting position 5 grows it to six with positions 2 to 4 filled
// with 0.
TEST(ListBoxTest, PictureNumbersBelongToPositionsAndFillWithZero)
{
    TXJListBox list;
    list.addItems({QStringLiteral("a"), QStringLiteral("b")});
    list.SetImageIndex(1, 3);
    list.SetImageIndex(-1, 9); // ignored
    EXPECT_EQ(list.ImageIndexCount(), 2);
    EXPECT_EQ(list.ImageIndex(0), 0);
    EXPECT_EQ(list.ImageIndex(1), 3);
    EXPECT_EQ(list.ImageIndex(5), 0);
    EXPECT_EQ(list.ImageIndexCount(), 2); // reading does not store
    list.SetImageIndex(5, 2);
    EXPECT_EQ(list.ImageIndexCount(), 6);
    // The items now read new, a, b; position 1 keeps 3, though that number was set while b was at
    // position 1.
    list.insertItem(0, QStringLiteral("new"));
    EXPECT_EQ(list.ImageIndex(1), 3); // not shifted with the items
}

TEST(ListBoxTest, EnterMovesToTheNextControl)
{
    Form form;
    TXJListBox *list = threeItems(form);
    // Return passes focus to the next stop in the focus chain, the edit made after the list.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(form.after->hasFocus());
}

KELPO_FILE_ONLY_SUITE(LabelTest);

TEST(LabelTest, ALinkLabelIsBoldAndUnderlinedUnderTheMouseAndSunkenWhenClicked)
{
    Form form;
    auto *label = form.place(new TXJLabel(QStringLiteral("导出文件名："), &form.window));
    // Only a link label reacts to the mouse this way.
    label->SetLinkControl(true);
    // Local, window and screen positions are all (2,2), inside the label.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(label->font().bold());
    EXPECT_TRUE(label->font().underline());
    EXPECT_EQ(label->TextStyle(), TTextStyle::tsRaised);
    // A click after entering sets the recessed style; leaving then drops bold and the style.
    QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(label->TextStyle(), TTextStyle::tsRecessed);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(label->font().bold());
    EXPECT_EQ(label->TextStyle(), TTextStyle::tsNone);
}

TEST(LabelTest, FrameLinesAreDrawnOnTheChosenSidesOnly)
{
    // Never shown: grab renders the label off screen at its set size.
    TXJLabel label(QStringLiteral("X"));
    label.resize(60, 20);
    label.SetFrameStyle(fsBottom | fsLeft);
    const QImage img = label.grab().toImage();
    const QRgb text = label.palette().color(QPalette::WindowText).rgb();
    // For a 60 by 20 label the bottom line is row 19 and the left line column 0; the top row and
    // the right column 59 must not take the text colour.
    EXPECT_EQ(img.pixel(30, 19), text);
    EXPECT_EQ(img.pixel(0, 10), text);
    EXPECT_NE(img.pixel(30, 0), text);
    EXPECT_NE(img.pixel(59, 10), text);
}

KELPO_FILE_ONLY_SUITE(GroupBoxTest);

TEST(GroupBoxTest, EnterAndRightMoveOnLeftMovesBack)
{
    // Each pair is a key and whether focus should go to the next widget (true) or the previous one
    // (false).
    const std::pair<Qt::Key, bool> cases[] = {
        {Qt::Key_Return, true}, {Qt::Key_Right, true}, {Qt::Key_Left, false}};
    for (const auto &[key, forward] : cases) {
        Form form;
        auto *box = form.place(new TXJGroupBox(QStringLiteral("方式一"), &form.window));
        // The box is given strong focus and focused again so the key is delivered to it.
        box->setFocusPolicy(Qt::StrongFocus);
        box->setFocus();
        QTest::keyClick(box, key);
        // Return and Right reach after, Left goes back to before.
        EXPECT_TRUE((forward ? form.after : form.before)->hasFocus()) << key;
    }
}

// ---------------------------------------------------------------- edits

namespace {

TXJEdit *editWithButton(Form &form)
{
    // The glyph gives the button something to draw; it is made visible and the edit sized 160 by
    // 22 before any click.
    auto *edit = form.place(new TXJEdit(&form.window));
    QPixmap glyph(12, 12);
    glyph.fill(Qt::blue);
    edit->Button()->SetGlyph(glyph);
    edit->Button()->SetVisible(true);
    edit->resize(160, 22);
    return edit;
}

} // namespace

KELPO_FILE_ONLY_SUITE(EditTest);

TEST(EditTest, ValidCharsLetOnlyTheirCharactersInAndEnterAndEscAreNeverTyped)
{
    struct Case {
        const char *validChars;
        const char *typed;
        const char *expected;
    };
    // An empty validChars lets every character in.
    const Case cases[] = {
        {"0123456789", "a1b2-3", "123"},
        {"", "a1-b", "a1-b"},
    };
    for (const Case &c : cases) {
        Form form;
        auto *edit = form.place(new TXJEdit(&form.window));
        // With 0123456789, typing a1b2-3 keeps 123; with no valid characters, a1-b is kept whole.
        edit->SetValidChars(QString::fromLatin1(c.validChars));
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        // Backspace then removes the last kept character and Escape adds none, so the text is
        // expected less its last character: 12 and a1-.
        QTest::keyClick(edit, Qt::Key_Backspace); // editing keys always work
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.expected).chopped(1)) << c.validChars;
    }
}

TEST(EditTest, EnterAndDownMoveOnUpMovesBack)
{
    // Same shape as the group box: Return and Down go forward, Up goes back.
    const std::pair<Qt::Key, bool> cases[] = {
        {Qt::Key_Return, true}, {Qt::Key_Down, true}, {Qt::Key_Up, false}};
    for (const auto &[key, forward] : cases) {
        Form form;
        auto *edit = form.place(new TXJEdit(&form.window));
        QTest::keyClick(edit, key);
        EXPECT_TRUE((forward ? form.after : form.before)->hasFocus()) << key;
    }
}

TEST(EditTest, AFocusedEditTakesTheInfoColourAndSelectsItsText)
{
    Form form;
    auto *edit = form.place(new TXJEdit(&form.window));
    // The edit's own colour is read before it is focused, to compare once it loses focus.
    const QColor own = edit->Color();
    // Focus goes elsewhere first so the setFocus below is a real focus-in after the text is set,
    // which selects that text.
    form.before->setFocus();
    edit->setText(QStringLiteral("图书"));
    edit->setFocus();
    // While focused the base colour is the application palette's tooltip base; on leaving it
    // returns to the own colour.
    EXPECT_EQ(edit->palette().color(QPalette::Base), QApplication::palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("图书"));
    form.after->setFocus();
    EXPECT_EQ(edit->palette().color(QPalette::Base), own);
}

TEST(EditTest, TheButtonIsClickedByMousePlusKeyAndDoubleClickAndDropsATypedPlus)
{
    Form form;
    TXJEdit *edit = editWithButton(form);
    int clicks = 0;
    // Three ways must each run OnButtonClick once: a click on the button, keypad plus in the edit,
    // and a double click at (5,5) in the edit.
    edit->OnButtonClick = [&](QObject *) { ++clicks; };
    ASSERT_TRUE(edit->Button()->isVisible());
    EXPECT_EQ(edit->Button()->cursor().shape(), Qt::PointingHandCursor);
    // The same text comes back as the key hint in the hint checks below.
    EXPECT_EQ(edit->Button()->toolTip(), QStringLiteral(" [+键]: 弹出对话框选择 "));
    QTest::mouseClick(edit->Button(), Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::mouseDClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 3);
    // A plus from the main keys, without the keypad modifier, is left out of the text.
    QTest::keyClicks(edit, QStringLiteral("a+b"));
    EXPECT_EQ(edit->text(), QStringLiteral("ab"));
}

TEST(EditTest, ADisabledEditHidesItsButtonAndEnablingShowsItAgain)
{
    Form form;
    TXJEdit *edit = editWithButton(form);
    // Disabling hides the button and enabling shows it again with no other call.
    edit->setEnabled(false);
    EXPECT_FALSE(edit->Button()->isVisible());
    edit->setEnabled(true);
    EXPECT_TRUE(edit->Button()->isVisible());
    // A read-only edit keeps its button but does not run it.
    int clicks = 0;
    edit->OnButtonClick = [&](QObject *) { ++clicks; };
    edit->setReadOnly(true);
    // Called directly, so only the read-only rule decides whether OnButtonClick runs.
    edit->ButtonClick();
    EXPECT_EQ(clicks, 0);
}

TEST(EditTest, TheKeyHintIsReportedOnEnteringWithAButtonAndClearedOnLeaving)
{
    // Locals are destroyed in reverse order, so hints still exists when the form's destruction
    // makes the edit report.
    QStringList hints; // outlives the form, whose closing reports a last hint
    Form form;
    TXJEdit *edit = editWithButton(form);
    // Focus is moved before the handler is set, so the setup reports nothing.
    form.before->setFocus();
    edit->OnHotKeyHint = [&](QObject *, const QString &hint) { hints << hint; };
    edit->setFocus();
    form.after->setFocus();
    // Entering with a button reports the button's tooltip text; leaving reports an empty hint.
    EXPECT_EQ(hints, (QStringList{QStringLiteral(" [+键]: 弹出对话框选择 "), QString()}));
    hints.clear();
    // As a text edit it has no button, so entering reports only the empty hint.
    edit->SetDataType(TEditDataType::edtText); // a text edit has no button
    edit->setFocus();
    EXPECT_EQ(hints, QStringList{QString()});
}
