// Flat hints: placement by the pointer's quarter, size and wrapping, plain text, the pauses the
// filter keeps, the show-hint event and the filter's end.
#include "lib/controls/uXjHint.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

using namespace qj::controls;

KELPO_FILE_ONLY_SUITE(FlatHintPlace);

TEST(FlatHintPlace, theQuarterOfThePointerChoosesPlacementStripAndArrow)
{
    // A 1000 by 800 screen splits at x 500 and y 400; the hint is 100 by 40.
    const QRect screen(0, 0, 1000, 800);
    const QSize size(100, 40);
    struct Case {
        const char *where;
        QPoint pointer;
        int arrow;
        QPoint topLeft;
        bool stripLeft;
        QPoint arrowPoint; // in the window
    };
    // Top-left places the hint 12 down and right of the pointer; elsewhere it sits 5 from the
    // pointer, to its left in the right half and above it in the bottom half, e.g. (600,600) gives
    // (600−100−5, 600−40−5) = (495,555).
    const Case cases[] = {
        {"top-left quarter", {100, 100}, 1, {112, 112}, true, {3, 3}},
        {"top-right quarter", {600, 100}, 0, {495, 105}, false, {96, 3}},
        {"bottom-left quarter", {100, 600}, 3, {105, 555}, true, {3, 36}},
        {"bottom-right quarter", {600, 600}, 2, {495, 555}, false, {96, 36}},
        {"on the vertical centre line, top", {500, 100}, 0, {395, 105}, false, {96, 3}},
        {"on the horizontal centre line, left", {100, 400}, 3, {105, 355}, true, {3, 36}},
        {"on both centre lines", {500, 400}, 2, {395, 355}, false, {96, 36}},
        {"off the screen", {1200, 100}, 2, {1095, 55}, false, {96, 36}},
    };
    for (const Case &c : cases) {
        const int arrow = TFlatHintWindow::ArrowPositionFor(c.pointer, screen);
        EXPECT_EQ(arrow, c.arrow) << c.where;
        EXPECT_EQ(TFlatHintWindow::PlaceFor(c.pointer, size, arrow), c.topLeft) << c.where;
        const QRect strip = TFlatHintWindow::StripFor(size, arrow);
        // The strip is 14 wide and starts at x 1 for left-half pointers; the arrow point is 3
        // pixels in from the hint's corner nearest the pointer, so 96 is 100−4 and 36 is 40−4.
        EXPECT_EQ(strip.width(), 14) << c.where;
        EXPECT_EQ(strip.left() == 1, c.stripLeft) << c.where;
        EXPECT_EQ(TFlatHintWindow::ArrowPointFor(size, arrow), c.arrowPoint) << c.where;
    }
}

KELPO_FILE_ONLY_SUITE(FlatHintPaint);

TEST(FlatHintPaint, theStripTheTextAreaTheFrameAndTheArrowHaveTheirColours)
{
    TFlatHintWindow w;
    // (10,10) lies in the top-left quarter of any screen, so the strip is on the left.
    w.ActivateHint(QPoint(10, 10), QStringLiteral("借还图书")); // top-left: strip on the left
    const QImage image = w.grab().toImage();
    // The window's colours are compared with those of default-constructed settings.
    const TXjHintSettings d;
    EXPECT_EQ(image.pixelColor(0, 0), d.ColorBorder);
    // (8, bottom−3) lies in the 14-wide strip, (right−3, bottom−3) in the text area.
    EXPECT_EQ(image.pixelColor(8, image.height() - 3), d.ColorArrowBackground);
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), d.ColorBackground);
    EXPECT_EQ(image.pixelColor(w.ArrowPoint()), d.ColorArrow) << "the arrow's tip";
    w.hide();
}

KELPO_FILE_ONLY_SUITE(FlatHintSize);

TEST(FlatHintSize, textWrapsWithinTheWidthAndIsShownAsTyped)
{
    TXjHintSettings s;
    const QFontMetrics fm(s.Font);
    struct Case {
        const char *rule;
        QString text, without; // the text, and what it would show if it were taken as markup
    };
    const Case cases[] = {
        {"an ampersand is a character", QStringLiteral("借&还"), QStringLiteral("借还")},
        {"markup is text", QStringLiteral("<b>x</b>"), QStringLiteral("x")},
    };
    for (const Case &c : cases) {
        const QSize size = TFlatHintWindow::SizeFor(c.text, s);
        // Less 22 pixels, the width must still hold the text's full advance, with one pixel of
        // slack.
        EXPECT_GE(size.width() - 22, fm.horizontalAdvance(c.text) - 1) << c.rule;
        // Shown as typed, the text is wider than its stripped form yet keeps the one-line height.
        EXPECT_GT(size.width(), TFlatHintWindow::SizeFor(c.without, s).width()) << c.rule;
        EXPECT_EQ(size.height(), TFlatHintWindow::SizeFor(c.without, s).height()) << c.rule << ": one line";
    }
    const QString longHint = QStringLiteral("打开图书编目窗口，登记、修改和查找馆藏图书的全部资料");
    // Wider than MaxHintWidth, so it wraps.
    const QSize wrapped = TFlatHintWindow::SizeFor(longHint, s);
    EXPECT_LE(wrapped.width(), s.MaxHintWidth);
    // With h a one-line height, the wrapped hint must reach 2h − 8; for h = 30 that is 52.
    EXPECT_GE(wrapped.height(), 2 * TFlatHintWindow::SizeFor(QStringLiteral("x"), s).height() - 6 - 2)
        << "the window grows by the extra lines";
}

namespace {

/// A move of the mouse, with no button held, over a widget, delivered to its window as the
/// platform delivers one. Not QTest's: on a real display it moves the screen's pointer, whose
/// events come later (and none when the pointer is there already), and it sends a move with the
/// buttons an earlier double click left held straight to the widget.
void moveOver(QWidget *widget, const QPoint &pos)
{
    // Sent to the top level's QWindow, so Qt finds the widget under the point and delivers enter
    // and move as for a platform event.
    QWindow *window = widget->window()->windowHandle();
    // pos is in the widget's coordinates; the window needs them in the top-level widget's.
    const QPoint local = widget->mapTo(widget->window(), pos);
    QMouseEvent move(QEvent::MouseMove, local, window->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(window, &move);
}

// Counts the ToolTip events that reach it, then handles them as usual.
class RecordsToolTips : public QWidget {
public:
    using QWidget::QWidget;
    int toolTips = 0;

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::ToolTip)
            ++toolTips;
        return QWidget::event(e);
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(XjHint);

TEST(XjHint, theFilterTimesHintsAndHidesThemOnAPress)
{
    QMainWindow window;
    // Parented to the main window, so it is destroyed with it.
    auto *hint = new TXjHint(&window);
    window.resize(400, 200);
    auto *central = new QWidget(&window);
    window.setCentralWidget(central);
    auto *first = new QWidget(central);
    first->setGeometry(10, 10, 100, 50);
    first->setToolTip(QStringLiteral("第一"));
    auto *second = new QWidget(central);
    second->setGeometry(200, 10, 100, 50);
    second->setToolTip(QStringLiteral("第二 & <b>粗</b>"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The first hint waits 500 ms; the wait below allows up to 3 s.
    moveOver(first, QPoint(20, 20));
    EXPECT_EQ(hint->PendingPause(), 500) << "the first hint waits 500 ms";
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->HintWindow() && hint->HintWindow()->isVisible(); }, 3000));
    EXPECT_EQ(hint->HintWindow()->Hint(), QStringLiteral("第一"));
    // Once shown, the hint stays 5000 ms unless something hides it.
    EXPECT_EQ(hint->HidePause(), 5000);

    // Moving to another widget hides the shown hint, and the next one waits only 25 ms.
    moveOver(second, QPoint(20, 20));
    EXPECT_FALSE(hint->HintWindow()->isVisible());
    EXPECT_EQ(hint->PendingPause(), 25) << "between hints";
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->HintWindow()->isVisible(); }, 3000));
    // The ampersand and markup are shown as typed.
    EXPECT_EQ(hint->HintWindow()->Hint(), QStringLiteral("第二 & <b>粗</b>")) << "as typed";

    // A press hides the hint; the release follows so no button stays held.
    QTest::mousePress(second, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(hint->HintWindow()->isVisible());
    QTest::mouseRelease(second, Qt::LeftButton, {}, QPoint(20, 20));
}

TEST(XjHint, theShowHintEventMayChangeTheTextOrRefuseTheHint)
{
    QMainWindow window;
    auto *hint = new TXjHint(&window);
    auto *target = new QWidget(&window);
    window.setCentralWidget(target);
    target->setToolTip(QStringLiteral("原文"));
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QWidget *seen = nullptr;
    // The handler sees the control under the pointer and may rewrite the text and set canShow.
    hint->OnShowHint = [&](QString &text, bool &canShow, THintInfo &info) {
        seen = info.HintControl;
        text = QStringLiteral("改过的");
        canShow = true;
    };
    moveOver(target, QPoint(30, 30));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hint->HintWindow() && hint->HintWindow()->isVisible(); }, 3000));
    EXPECT_EQ(seen, target);
    EXPECT_EQ(hint->HintWindow()->Hint(), QStringLiteral("改过的"));

    // From here every hint is refused.
    hint->OnShowHint = [](QString &, bool &canShow, THintInfo &) { canShow = false; };
    moveOver(&window, QPoint(-5, -5));
    // A wheel over the target hides the visible hint.
    QWheelEvent wheel(QPointF(30, 30), QPointF(30, 30), {}, {0, 120}, Qt::NoButton, {}, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(target, &wheel);
    EXPECT_FALSE(hint->HintWindow()->isVisible()) << "the wheel hides it";
}

TEST(XjHint, itSwallowsQtsToolTipsWhileItLivesAndNotAfter)
{
    RecordsToolTips widget;
    widget.setToolTip(QStringLiteral("提示"));
    // Sends a tooltip request straight to the widget.
    auto ask = [&] {
        QHelpEvent e(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(&widget, &e);
    };
    {
        // Made with no parent; while it exists it is the current one and eats Qt's tooltip events,
        // so the widget counts none.
        TXjHint hint;
        EXPECT_EQ(TXjHint::Current(), &hint);
        ask();
        EXPECT_EQ(widget.toolTips, 0);
    }
    // Once destroyed it is no longer current and the next request reaches the widget.
    EXPECT_EQ(TXjHint::Current(), nullptr);
    ask();
    EXPECT_EQ(widget.toolTips, 1);
    EXPECT_EQ(TXjHint::SettingsSource().MaxHintWidth, 200) << "no main window's component: the defaults";
}
