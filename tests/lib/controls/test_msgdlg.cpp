// The message dialog, its wrappers and the small routines of uXJStdUtils.
#include "lib/controls/uXJStdUtils.h"
#include "lib/controls/uXjMsgDlg.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

using namespace qj::controls;
using qj::test::ScriptedPrompt;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

/// What the scripted handler saw of the dialog before it pressed a button.
struct Seen {
    QSize size;
    // Button geometries and captions are stored in btn0, btn1, ... order, which is the index
    // Execute returns.
    QList<QRect> buttons;
    QStringList captions;
    QString focused;
    QString title;
    QRect label;
    QRect image;
    bool imageShown = false;
    bool labelWraps = false;
    // This counts the buttons whose isDefault is set, so a test can require exactly one.
    int defaultButtons = 0;
};

QList<QPushButton *> buttonsOf(QDialog *d)
{
    // Collects the children named btn0, btn1, ... and stops at the first index with no child. A
    // gap in the numbering therefore hides every later button.
    QList<QPushButton *> out;
    for (int i = 0;; ++i) {
        auto *b = d->findChild<QPushButton *>(QStringLiteral("btn%1").arg(i));
        if (!b)
            return out;
        out << b;
    }
}

/// Shows the dialog headless, records what it shows and presses a button (-1: the close box).
ScriptedPrompt::Handler press(Seen &seen, int button)
{
    // seen is captured by reference, so the Seen must outlive the Execute call that runs this
    // handler. Each test declares it before the prompt.
    return [&seen, button](const PromptRequest &r) {
        EXPECT_EQ(r.kind, PromptRequest::Kind::Dialog);
        QDialog *d = r.dialog;
        // The dialog is shown before anything is read, so its size, button geometry and focus are
        // those of a visible window.
        d->show();
        seen.size = d->size();
        seen.title = d->windowTitle();
        for (QPushButton *b : buttonsOf(d)) {
            seen.buttons << b->geometry();
            seen.captions << b->text();
            seen.defaultButtons += b->isDefault() ? 1 : 0;
        }
        seen.focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
        // Both labels are looked up by object name and dereferenced, so the dialog must create
        // lblMessage and imgIcon even when no icon is set.
        auto *label = d->findChild<QLabel *>(QStringLiteral("lblMessage"));
        auto *image = d->findChild<QLabel *>(QStringLiteral("imgIcon"));
        seen.label = label->geometry();
        seen.labelWraps = label->wordWrap();
        seen.image = image->geometry();
        // isVisibleTo(d) reports whether the image would show along with the dialog, independent
        // of whether the dialog itself is on screen.
        seen.imageShown = image->isVisibleTo(d);
        // A button index clicks that button, which sets the dialog's result. -1 closes the window
        // instead, the path the close-box test relies on.
        if (button >= 0)
            buttonsOf(d).at(button)->click();
        else
            d->close();
        return PromptAnswer{d->result(), {}, true};
    };
}

// This is 60 % of the primary screen's width, truncated; for example, 1920 gives 1152.
int screenLimit() { return int(QGuiApplication::primaryScreen()->geometry().width() * 0.6); }

} // namespace

KELPO_FILE_ONLY_SUITE(TXJMsgdlg);

TEST(TXJMsgdlg, ANewDialogHasNoSoundNoIconTheFirstButtonAsDefaultAndSongType9)
{
    TXJMsgdlg dlg;
    EXPECT_EQ(dlg.WAV, wavCustom);
    EXPECT_EQ(dlg.Icon, icNone);
    EXPECT_EQ(dlg.Default, 0);
    EXPECT_EQ(dlg.Font.family(), QStringLiteral("宋体"));
    EXPECT_EQ(dlg.Font.pointSize(), 9);
}

TEST(TXJMsgdlg, ButtonRowGeometryDefaultButtonAndReturnedIndex)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 1));
    TXJMsgdlg dlg;
    // The empty third caption produces no button, so only two buttons appear. Default = 1 picks
    // the second of them.
    dlg.Buttons = {QStringLiteral("是"), QStringLiteral("否"), QString()};
    dlg.Message = {QStringLiteral("确定要删除吗?")};
    dlg.Title = QStringLiteral("询问");
    dlg.Default = 1;
    EXPECT_EQ(dlg.Execute(), 1);

    EXPECT_EQ(seen.title, QStringLiteral("询问"));
    ASSERT_EQ(seen.captions, (QStringList{QStringLiteral("是"), QStringLiteral("否")}));
    // Height: one text line (or the 1-pixel image) + 40; buttons start there, the form grows 60.
    const int lineHeight = QFontMetrics(dlg.Font).height();
    // Worked example: with a 12-pixel line, top = 52 and the dialog is 112 pixels high.
    const int top = std::max(lineHeight, 1) + 40;
    EXPECT_EQ(seen.size.height(), top + 60);
    // The button row with its margins ends at 8 + 2 × 85 + 8 = 186. A wider dialog shifts the row
    // by half the excess; for example, a width of 200 gives a shift of 7 and buttons at x 15 and
    // 100.
    const int rightEnd = 8 + 85 * 2 + 8;
    const int shift = seen.size.width() > rightEnd ? (seen.size.width() - rightEnd) / 2 : 0;
    EXPECT_EQ(seen.buttons[0], QRect(8 + shift, top, 80, 25));
    EXPECT_EQ(seen.buttons[1], QRect(8 + 85 + shift, top, 80, 25));
    EXPECT_EQ(seen.focused, QStringLiteral("btn1"));
    EXPECT_EQ(seen.defaultButtons, 1);
}

TEST(TXJMsgdlg, EmptyButtonListShowsOneOkButton)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    TXJMsgdlg dlg;
    dlg.Message = {QStringLiteral("完成")};
    EXPECT_EQ(dlg.Execute(), 0);
    // With no Buttons set, one button with the caption 确定 is made, and Default 0 gives it the
    // focus.
    EXPECT_EQ(seen.captions, QStringList{QStringLiteral("确定")});
    EXPECT_EQ(seen.focused, QStringLiteral("btn0"));
}

TEST(TXJMsgdlg, ThreeButtonsWidenANarrowDialogTo271)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 2));
    TXJMsgdlg dlg;
    dlg.Buttons = {QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    dlg.Message = {QStringLiteral("短")};
    EXPECT_EQ(dlg.Execute(), 2);
    // Three buttons end at 8 + 3 × 85 + 8 = 271. A short message leaves the dialog narrower than
    // that, so it is widened to exactly 271 and the row needs no shift.
    EXPECT_EQ(seen.size.width(), 271);
    EXPECT_EQ(seen.buttons[0].left(), 8);
    EXPECT_EQ(seen.buttons[2].left(), 8 + 2 * 85);
}

TEST(TXJMsgdlg, OnAWideDialogTheButtonRowIsCentred)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    TXJMsgdlg dlg;
    dlg.Message = {QStringLiteral("这是一条比较长的提示信息，用来把对话框撑宽")};
    dlg.Execute();
    const int widest = QFontMetrics(dlg.Font).horizontalAdvance(dlg.Message[0]);
    // The message must fit under the screen limit; otherwise the wrap rule sets the width and the
    // exact width check below would be meaningless.
    ASSERT_LT(widest + 8 + 18, screenLimit());
    // The width is the widest line plus 8 + 18. The single button's row ends at 101, so its left
    // edge is 8 plus half of (width - 101).
    EXPECT_EQ(seen.size.width(), widest + 8 + 18);
    const int rightEnd = 8 + 85 + 8;
    EXPECT_EQ(seen.buttons[0].left(), 8 + (seen.size.width() - rightEnd) / 2);
}

TEST(TXJMsgdlg, ALineWiderThanSixtyPercentOfTheScreenWraps)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    TXJMsgdlg dlg;
    QString line;
    // Forty repeats of a three-character piece with spaces make a line far wider than the limit,
    // and the spaces give the label places to wrap.
    for (int i = 0; i < 40; ++i)
        line += QStringLiteral("借阅 ");
    dlg.Message = {line};
    dlg.Execute();
    EXPECT_EQ(seen.size.width(), screenLimit());
    EXPECT_TRUE(seen.labelWraps);
    EXPECT_GT(seen.label.height(), QFontMetrics(dlg.Font).height());
    // Once the text wraps, the label's height replaces the single line height in the height
    // formula: label + 40 for the button row's top, + 60 for the form.
    EXPECT_EQ(seen.size.height(), seen.label.height() + 40 + 60);
}

TEST(TXJMsgdlg, AMessageThatLooksLikeMarkupIsShownAsWritten)
{
    const QString text = QStringLiteral("<b>条码</b>不能为空");
    int shownWidth = 0, textWidth = 0;
    ScriptedPrompt prompt;
    // This handler neither shows the dialog nor clicks anything. It reads the label's size hint
    // and answers Accepted directly.
    prompt.handle([&](const PromptRequest &r) {
        auto *label = r.dialog->findChild<QLabel *>(QStringLiteral("lblMessage"));
        shownWidth = label->sizeHint().width();
        textWidth = QFontMetrics(label->font()).horizontalAdvance(text);
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
    TXJMsgdlg dlg;
    dlg.Message = {text};
    dlg.Execute();
    // If the tags were rendered as rich text they would vanish and the hint would shrink below the
    // advance of the full string.
    EXPECT_GE(shownWidth, textWidth); // the tags are text, not a bold "条码"
}

TEST(TXJMsgdlg, IconSitsLeftOfTheMessage)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    TXJMsgdlg dlg;
    dlg.Icon = icWarning;
    dlg.Message = {QStringLiteral("警告")};
    dlg.Execute();
    EXPECT_TRUE(seen.imageShown);
    // The label starts at 52, which is the image's 10 + 32 plus a 10-pixel gap. The button row's
    // top uses the 32-pixel image height because it is taller than a text line.
    EXPECT_EQ(seen.image, QRect(10, 10, 32, 32));
    EXPECT_EQ(seen.label.topLeft(), QPoint(52, 8));
    EXPECT_EQ(seen.buttons[0].top(), 32 + 40); // the image is taller than one line
}

TEST(TXJMsgdlg, DefaultOutOfRangeLeavesTheFocusWhereTheFormPutsIt)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    TXJMsgdlg dlg;
    dlg.Buttons = {QStringLiteral("一"), QStringLiteral("二")};
    dlg.Message = {QStringLiteral("x")};
    dlg.Default = 5;
    dlg.Execute();
    EXPECT_EQ(seen.captions.size(), 2);
    // The check only requires that btn1 did not receive focus. It does not pin down which widget
    // does.
    EXPECT_NE(seen.focused, QStringLiteral("btn1")); // nothing was picked: Qt's own focus stays
}

TEST(TXJMsgdlg, TheCloseBoxReturnsThePreviousPress)
{
    Seen first, second, third;
    ScriptedPrompt prompt;
    // The handlers answer the three Execute calls in order: close, press the second button, close.
    prompt.handle(press(first, -1)).handle(press(second, 1)).handle(press(third, -1));
    TXJMsgdlg dlg;
    dlg.Buttons = {QStringLiteral("一"), QStringLiteral("二")};
    dlg.Message = {QStringLiteral("x")};
    // Closing a new dialog returns 0. Closing after a press returns that earlier press's index, so
    // the close box reuses the last result.
    EXPECT_EQ(dlg.Execute(), 0); // a new component
    EXPECT_EQ(dlg.Execute(), 1);
    EXPECT_EQ(dlg.Execute(), 1); // closed: the press before
}

KELPO_FILE_ONLY_SUITE(MsgDlgOK);

TEST(MsgDlgOK, ShowsOneOkButtonWithTheIconAndTitle)
{
    Seen seen;
    ScriptedPrompt prompt;
    prompt.handle(press(seen, 0));
    // Besides the one OK caption, the informational icon makes imgIcon visible.
    MsgDlgOK(icInformation, QStringLiteral("提示"), QStringLiteral("没有找到"));
    EXPECT_EQ(seen.title, QStringLiteral("提示"));
    EXPECT_EQ(seen.captions, QStringList{QStringLiteral("确定")});
    EXPECT_TRUE(seen.imageShown);
}

KELPO_FILE_ONLY_SUITE(MsgDlgOKCancel);

TEST(MsgDlgOKCancel, KindTwoMakesCancelTheDefaultSoEnterAnswersNo)
{
    ScriptedPrompt prompt;
    // Every request is answered with its own default button. Kind 2 makes Cancel the default, so
    // the first call returns false; kind 1 makes OK the default, so the second returns true.
    prompt.setAnswerAllWithDefault(true);
    EXPECT_FALSE(MsgDlgOKCancel(QStringLiteral("询问"), QStringLiteral("您是否确定删除?"), 2));
    EXPECT_TRUE(MsgDlgOKCancel(QStringLiteral("询问"), QStringLiteral("您是否确定删除?"), 1));
    ASSERT_EQ(prompt.requests().size(), 2u);
    const PromptRequest &r = prompt.requests()[0];
    EXPECT_EQ(r.kind, PromptRequest::Kind::Message);
    EXPECT_EQ(r.title, QStringLiteral("询问"));
    EXPECT_EQ(r.text, QStringLiteral("您是否确定删除?"));
    EXPECT_EQ(r.icon, qj::ui::PromptIcon::Question);
    EXPECT_EQ(r.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    EXPECT_EQ(r.defaultButton, QMessageBox::Cancel);
    EXPECT_EQ(prompt.requests()[1].defaultButton, QMessageBox::Ok);
}

KELPO_FILE_ONLY_SUITE(SystemBoxes);

TEST(SystemBoxes, AnswersAreThePlatformsNumbers)
{
    ScriptedPrompt prompt;
    // The five scripted buttons answer the requests in order: two OK/Cancel asks, two Yes/No asks,
    // then the error box.
    prompt.button(QMessageBox::Ok)
        .button(QMessageBox::Cancel)
        .button(QMessageBox::Yes)
        .button(QMessageBox::No)
        .button(QMessageBox::Ok);
    TXJMsgdlg dlg;
    // Results are the Windows message-box codes: 1 for OK, 2 for Cancel, 6 for Yes and 7 for No.
    EXPECT_EQ(dlg.AskOKCancel(QStringLiteral("a"), QStringLiteral("t"), 1), 1);
    EXPECT_EQ(dlg.AskOKCancel(QStringLiteral("a"), QStringLiteral("t"), 2), 2);
    EXPECT_EQ(dlg.AskYesNo(QStringLiteral("a"), QStringLiteral("t"), 1), 6);
    EXPECT_EQ(dlg.AskYesNo(QStringLiteral("a"), QStringLiteral("t"), 2), 7);
    EXPECT_EQ(dlg.ShowError(QStringLiteral("坏了"), QString()), 1);
    const PromptRequest &error = prompt.requests().back();
    EXPECT_EQ(error.icon, qj::ui::PromptIcon::Error);
    // An empty title argument is replaced by a non-empty title.
    EXPECT_FALSE(error.title.isEmpty()); // the application's title
    // Another Kind shows nothing.
    EXPECT_EQ(dlg.AskOKCancel(QStringLiteral("a"), QStringLiteral("t"), 3), 0);
    EXPECT_EQ(dlg.AskYesNo(QStringLiteral("a"), QStringLiteral("t"), 0), 0);
    EXPECT_EQ(prompt.requests().size(), 5u);
}

KELPO_FILE_ONLY_SUITE(GetGBKTextWidth);

TEST(GetGBKTextWidth, MeasuresAsciiAloneAndAGbkCharacterAsOnePiece)
{
    const QFontMetrics fm(QFont(QStringLiteral("宋体"), 9));
    // The expected width is the sum of each piece's advance: 'A' alone, the whole GBK character,
    // then 'b'.
    const int expected = fm.horizontalAdvance(QLatin1Char('A')) + fm.horizontalAdvance(QStringLiteral("中")) +
                         fm.horizontalAdvance(QLatin1Char('b'));
    EXPECT_EQ(GetGBKTextWidth(fm, QStringLiteral("A中b")), expected);
    // A lead byte that ends the text is measured alone, never past the text.
    QByteArray broken("A");
    // A lead byte at the end has no trail byte after it. It must still add width beyond 'A', and
    // the empty array measures 0.
    broken.append(char(0xD6));
    EXPECT_GT(GetGBKTextWidth(fm, broken), fm.horizontalAdvance(QLatin1Char('A')));
    EXPECT_EQ(GetGBKTextWidth(fm, QByteArray()), 0);
}

KELPO_FILE_ONLY_SUITE(FontRoutines);

TEST(FontRoutines, LineHeightIsHeightPlusAnEighthRoundedHalfToEven)
{
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    const int h = QFontMetrics(font).height();
    // std::nearbyint in the default rounding mode rounds halves to even. For example, a 12-pixel
    // height gives 13.5, which rounds to 14, while 20 gives 22.5, which rounds to 22.
    EXPECT_EQ(GetFontLineHeight(font), int(std::nearbyint(h * 9 / 8.0)));
    TXJTextMetrics tm;
    GetFontTextMetrics(font, tm);
    EXPECT_EQ(tm.tmHeight, h);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, QFontMetrics(font).ascent() + QFontMetrics(font).descent());
    EXPECT_EQ(GetFontAvgCharWidth(font), QFontMetrics(font).averageCharWidth());
    quint16 a = 1, b = 2;
    SwapWords(a, b);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(RectWidth(QRect(3, 4, 10, 20)), 10);
    EXPECT_EQ(RectHeight(QRect(3, 4, 10, 20)), 20);
}

namespace {
// The sibling records how many broadcasts reached it, writes its answer into the event and accepts
// the event by returning true.
class Answering : public QWidget {
public:
    Answering(QWidget *parent, qintptr answer)
        : QWidget(parent)
        , answer(answer)
    {
    }
    qintptr answer;
    int seen = 0;
    bool event(QEvent *e) override
    {
        if (e->type() == TXJBroadcastEvent::type()) {
            ++seen;
            static_cast<TXJBroadcastEvent *>(e)->result = answer;
            return true;
        }
        return QWidget::event(e);
    }
};
} // namespace

KELPO_FILE_ONLY_SUITE(BroadcastToParent);

TEST(BroadcastToParent, StopsAtTheFirstControlThatAnswers)
{
    QWidget parent;
    auto *sender = new QWidget(&parent);
    auto *a = new Answering(&parent, 0);
    auto *b = new Answering(&parent, 7);
    auto *c = new Answering(&parent, 9);
    // The siblings are asked in creation order. a answers 0, which does not end the broadcast; b's
    // 7 does, so c is not reached.
    EXPECT_EQ(BroadcastToParent(sender, 1127, 0), 7);
    EXPECT_EQ(a->seen, 1);
    EXPECT_EQ(b->seen, 1);
    EXPECT_EQ(c->seen, 0);
}
