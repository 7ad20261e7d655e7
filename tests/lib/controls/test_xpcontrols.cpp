// XP-style control painting: the events a subclass follows, and the pixels of its painters.
#include "lib/controls/uXJXPControl.h"
#include "lib/controls/uXJXPMenu.h"
#include "lib/controls/uXJXPStyle.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

// Fixture: a 300 x 120 form holding a button, a check box and a one-item combo box at fixed
// geometry, with an XP menu component on the same form. Members are destroyed in reverse order, so
// the component ends before the form deletes the widgets it dressed.
struct Dressed {
    QWidget form;
    QPushButton *button = new QPushButton(QStringLiteral("确定"), &form);
    QCheckBox *check = new QCheckBox(QStringLiteral("选中"), &form);
    QComboBox *combo = new QComboBox(&form);
    TXJXPMenu menu{&form};
    Dressed()
    {
        form.resize(300, 120);
        button->setGeometry(10, 10, 80, 24);
        check->setGeometry(10, 40, 100, 20);
        combo->setGeometry(10, 70, 120, 22);
        combo->addItem(QStringLiteral("图书"));
        // Activation runs in the constructor body, after every member exists, so the walk finds
        // all three children already parented to the form.
        menu.SetActive(true);
    }
    // Dereferences without a check, so it is only usable for widgets the walk subclassed;
    // SubClassOf gives null for the others.
    TControlSubClass &sub(QWidget *w) { return *menu.SubClassOf(w); }
};

// sendEvent delivers synchronously, so a test can read the subclass state straight after the call.
void send(QWidget *w, QEvent &e) { QApplication::sendEvent(w, &e); }

// Builds a left-button event at (5, 5), inside every control's rectangle. On a release the
// held-buttons mask is empty; on a press or double click it holds the left button.
QMouseEvent mouse(QEvent::Type type)
{
    return QMouseEvent(type, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                       type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
}

} // namespace

KELPO_FILE_ONLY_SUITE(XPControlEvents);

// Each row sends one event to the button, then states the hot, pressed and space flags and whether
// the repaint counter grew. Rows run in order and each starts from the state the previous one
// left, so inserting or moving a row changes the expectations of those after it.
TEST(XPControlEvents, eachEventSetsTheStateAndRepaintsAsTheTableSays)
{
    Dressed d;
    TControlSubClass &s = d.sub(d.button);
    struct Step {
        const char *event;
        std::function<void()> send;
        bool hot, pressed, space, repaints;
    };
    const Step steps[] = {
        {"mouse enters",
         [&] {
             QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
             send(d.button, e);
         },
         true, false, false, true},
        {"left button down",
         [&] {
             auto e = mouse(QEvent::MouseButtonPress);
             send(d.button, e);
         },
         true, true, false, true},
        {"left button up",
         [&] {
             auto e = mouse(QEvent::MouseButtonRelease);
             send(d.button, e);
         },
         true, false, false, true},
        {"double click is a second press",
         [&] {
             auto e = mouse(QEvent::MouseButtonDblClick);
             send(d.button, e);
         },
         true, true, false, true},
        {"left button up",
         [&] {
             auto e = mouse(QEvent::MouseButtonRelease);
             send(d.button, e);
         },
         true, false, false, true},
        {"mouse leaves",
         [&] {
             QEvent e(QEvent::Leave);
             send(d.button, e);
         },
         false, false, false, true},
        {"space down",
         [&] {
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
             send(d.button, e);
         },
         false, false, true, true},
        {"space repeats: painted once",
         [&] {
             // The trailing true marks the key event as auto-repeat. The space flag stays set, but
             // the counter must not move, so a held key paints once.
             QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
             send(d.button, e);
         },
         false, false, true, false},
        {"space up",
         [&] {
             QKeyEvent e(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
             send(d.button, e);
         },
         false, false, false, true},
        {"focus arrives",
         [&] {
             // Focus arriving sets hot just as the mouse entering does. Focus leaving clears it
             // again.
             QFocusEvent e(QEvent::FocusIn);
             send(d.button, e);
         },
         true, false, false, true},
        {"focus leaves",
         [&] {
             QFocusEvent e(QEvent::FocusOut);
             send(d.button, e);
         },
         false, false, false, true},
        {"enabled changes", [&] { d.button->setEnabled(false); }, false, false, false, true},
        {"a disabled control ignores the mouse entering",
         [&] {
             // The button was disabled by the row before. Entering now leaves hot false and must
             // not repaint.
             QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
             send(d.button, e);
         },
         false, false, false, false},
    };
    for (const Step &step : steps) {
        // The counter is compared with greater-than, so one repaint or several both count as a
        // repaint.
        const int before = s.RepaintCount();
        step.send();
        EXPECT_EQ(s.Hot(), step.hot) << step.event;
        EXPECT_EQ(s.Pressed(), step.pressed) << step.event;
        EXPECT_EQ(s.SpaceDown(), step.space) << step.event;
        EXPECT_EQ(s.RepaintCount() > before, step.repaints) << step.event;
    }
}

// A double click is handled as a second press, as in the table above. The full press, release,
// double click, release sequence must therefore emit clicked twice.
TEST(XPControlEvents, aDoubleClickOnAButtonClicksItTwice)
{
    Dressed d;
    int clicks = 0;
    // The lambda captures clicks by reference. The connection ends with the button, inside this
    // scope.
    QObject::connect(d.button, &QPushButton::clicked, [&] { ++clicks; });
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        auto e = mouse(type);
        send(d.button, e);
    }
    EXPECT_EQ(clicks, 2);
}

KELPO_FILE_ONLY_SUITE(XPControlPaint);

// grab renders the dressed button off-screen. Column 0 is the outline, column 3 the surface and
// row 21 (24 - 1 - 2, two rows above the last) the bottom line, all sampled at mid-height, row 12,
// where the corners' rounding cannot reach.
TEST(XPControlPaint, aTrueXPButtonAtRestHasItsOutlineSurfaceAndBottomLine)
{
    Dressed d;
    const QImage image = d.button->grab().toImage();
    const TXJXPMenu &m = d.menu;
    EXPECT_EQ(image.pixelColor(0, 12).name(), m.BtnOutLineBorderColor.name()) << "outline";
    EXPECT_EQ(image.pixelColor(3, 12).name(), m.BtnSurfaceNormalColor.name()) << "surface";
    EXPECT_EQ(image.pixelColor(10, 24 - 1 - 2).name(), m.BtnSurfaceBottomLineColor.name()) << "bottom line";

    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    send(d.button, e);
    // The image is taken again after the enter event, so these pixels show the hot painting.
    const QImage hot = d.button->grab().toImage();
    // Two inner rounded frames: the second, 2 pixels shorter, in the colour plus $020200.
    EXPECT_EQ(hot.pixelColor(12, 24 - 2).name(), m.BtnInnerBorderMoveColor.name()) << "hot: the inner border";
    // Column 1 at mid-height falls on the second inner frame, so the expected colour is the move
    // colour with green and blue each raised by 2.
    EXPECT_EQ(hot.pixelColor(1, 12).name(),
              QColor(m.BtnInnerBorderMoveColor.red(), m.BtnInnerBorderMoveColor.green() + 2,
                     m.BtnInnerBorderMoveColor.blue() + 2)
                  .name());

    // The press comes while the button is still hot. Only the surface sample at (3, 12) is checked
    // for the down colour.
    auto press = mouse(QEvent::MouseButtonPress);
    send(d.button, press);
    const QImage down = d.button->grab().toImage();
    EXPECT_EQ(down.pixelColor(3, 12).name(), m.BtnSurfaceDownColor.name()) << "pressed: the down surface";
}

TEST(XPControlPaint, aCheckedTrueXPBoxHasItsOutlineAndGreenTick)
{
    Dressed d;
    d.check->setChecked(true);
    const QImage image = d.check->grab().toImage();
    // The indicator rectangle is asked of the widget's current, dressed style, so it is the same
    // rectangle the painter draws into.
    QStyleOptionButton opt;
    opt.initFrom(d.check);
    const QRect indicator = d.check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, d.check);
    // ASSERT rather than EXPECT: every coordinate below is derived from this rectangle and would
    // sample meaningless pixels if it were sized differently.
    ASSERT_EQ(indicator.width(), 17) << "the thumb and one more in the true XP style";
    // Insetting 2 on each side turns the 17-wide indicator into a 13-wide box.
    const QRect box = indicator.adjusted(2, 2, -2, -2);
    EXPECT_EQ(image.pixelColor(box.left(), box.center().y()).name(), d.menu.BtnOutLineBorderColor.name());
    EXPECT_EQ(image.pixelColor(box.left() + 1, box.top() + 1).name(), d.menu.BtnSurfaceNormalColor.name());
    // The first stroke, moved one pixel right: from (x + 2, y - 5) to (x + 4, y - 3).
    const int x = box.left() + 1, y = box.bottom() + 1;
    // (x + 3, y - 4) is the midpoint of the stroke from (x + 2, y - 5) to (x + 4, y - 3), so it
    // lies on the tick whatever the stroke's ends look like.
    EXPECT_EQ(image.pixelColor(x + 3, y - 4).name(), d.menu.RdoChkControlChkColor.name());
}

TEST(XPControlPaint, aTrueXPComboBoxShowsTheChevronInItsButton)
{
    Dressed d;
    const QImage image = d.combo->grab().toImage();
    const QColor chevron = d.menu.ComboBoxChkColor;
    // Counts exact matches of the chevron colour, split by whether they fall in the rightmost 19
    // columns, taken as the drop-down button.
    int inButton = 0, elsewhere = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == chevron)
                (x >= image.width() - 19 ? inButton : elsewhere)++;
    // A lower bound, not an exact count, so the V's length may change without breaking the test.
    // No match may fall outside the button.
    EXPECT_GE(inButton, 16) << "two strokes of a V, two pixels thick";
    EXPECT_EQ(elsewhere, 0);
    // Four columns in from the right and five rows down lies inside the button, clear of its
    // frame.
    EXPECT_EQ(image.pixelColor(image.width() - 4, 5).name(), d.menu.BtnInnerBorderFocusColor.name())
        << "the button's inside at rest";
}
