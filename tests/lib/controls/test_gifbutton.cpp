// Fading picture buttons: blending, the fade's ticks, the mouse rules, the down picture, the
// transparent key pixel and the timer's floor.
#include "lib/controls/uEffectBmp.h"
#include "lib/controls/uXJGifButton.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

// The default format has no alpha channel, so the alpha test asks for ARGB32 explicitly.
QImage filled(int w, int h, const QColor &c, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(w, h, format);
    image.fill(c);
    return image;
}

} // namespace

KELPO_FILE_ONLY_SUITE(EffectBmpBlend);

TEST(EffectBmpBlend, everyChannelIsTheRoundedMixAndOtherSizesAreLeftAlone)
{
    struct Case {
        const char *rule;
        QColor own, other;
        double t;
        QColor expected;
    };
    // Worked roundings: 0 and 255 at 0.5 give 127.5, which rounds to 128. At 0.1, 0→255 gives 25.5
    // → 26, 100→0 gives 90, and 255→0 gives 229.5 → 230.
    const Case cases[] = {
        {"0 and 255 at 0.5 give 128", QColor(0, 255, 0), QColor(255, 0, 255), 0.5, QColor(128, 128, 128)},
        {"t 0 keeps its own", QColor(10, 20, 30), QColor(200, 200, 200), 0, QColor(10, 20, 30)},
        {"t 1 takes the other", QColor(10, 20, 30), QColor(200, 201, 202), 1, QColor(200, 201, 202)},
        {"t below 0 counts as 0", QColor(10, 20, 30), QColor(200, 200, 200), -0.5, QColor(10, 20, 30)},
        {"t above 1 counts as 1", QColor(10, 20, 30), QColor(200, 201, 202), 1.7, QColor(200, 201, 202)},
        {"a tenth, rounded", QColor(0, 100, 255), QColor(255, 0, 0), 0.1, QColor(26, 90, 230)},
    };
    for (const Case &c : cases) {
        TEffectBmp own(filled(3, 2, c.own));
        own.Blend(TEffectBmp(filled(3, 2, c.other)), c.t);
        EXPECT_EQ(own.Image().pixelColor(2, 1), c.expected) << c.rule;
    }
    // A picture of another size makes Blend do nothing.
    TEffectBmp own(filled(3, 2, QColor(10, 20, 30)));
    own.Blend(TEffectBmp(filled(4, 2, QColor(200, 200, 200))), 0.5);
    EXPECT_EQ(own.Image().pixelColor(0, 0), QColor(10, 20, 30)) << "another size: nothing happens";

    // Alpha 0 and alpha 255 mixed at 0.5 give alpha 128.
    TEffectBmp clear(filled(2, 2, QColor(0, 0, 0, 0), QImage::Format_ARGB32));
    clear.Blend(TEffectBmp(filled(2, 2, QColor(255, 255, 255, 255), QImage::Format_ARGB32)), 0.5);
    EXPECT_EQ(clear.Image().pixelColor(0, 0).alpha(), 128) << "alpha blends alike";
}

namespace {

/// A transparent button over a red parent: up picture blue, active green, down yellow, each with
/// a magenta bottom-left pixel.
struct ButtonOnParent {
    QWidget parent;
    // The button sits at (10,10) in its parent, which is why `at` adds 10 to each coordinate.
    tXJGifButton *button = new tXJGifButton(&parent);
    int clicks = 0;
    ButtonOnParent()
    {
        parent.setAutoFillBackground(true);
        QPalette pal;
        pal.setColor(QPalette::Window, Qt::red);
        parent.setPalette(pal);
        parent.resize(60, 60);
        button->setGeometry(10, 10, 20, 20);
        button->SetTransparent(true);
        button->SetUpGlyph(picture(Qt::blue));
        button->SetActiveGlyph(picture(Qt::green));
        // An interval of 2 is below the timer's 10 ms floor. The tests drive the fade by calling
        // FadeTick directly.
        button->SetInterval(2);
        button->OnClick = [this] { ++clicks; };
    }
    static QImage picture(const QColor &c)
    {
        QImage image = filled(20, 20, c);
        // Row 19 is the picture's bottom row, so the bottom-left pixel, the transparency key, is
        // magenta.
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, 19, Qt::magenta);
        return image;
    }
    // Grabbing the parent renders the button over the red background, so transparency shows up as
    // red.
    QColor at(int x, int y) { return parent.grab().toImage().pixelColor(10 + x, 10 + y); }
    void send(QEvent::Type type, QPoint pos = {5, 5})
    {
        if (type == QEvent::Enter) {
            QEnterEvent e(pos, button->mapToGlobal(pos), button->mapToGlobal(pos));
            QApplication::sendEvent(button, &e);
        } else if (type == QEvent::Leave) {
            QEvent e(QEvent::Leave);
            QApplication::sendEvent(button, &e);
        } else {
            // A press carries the left button in its button state. A release carries NoButton,
            // because the button is no longer held.
            QMouseEvent e(type, pos, button->mapToGlobal(pos), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(button, &e);
        }
    }
    /// Ticks the fade until its timer stops; answers how many ticks moved the level.
    int fadeToTheEnd()
    {
        int moves = 0;
        // The limit of 50 ticks stops the loop if the fade never ends. The final tick that stops
        // the timer is not counted as a move.
        for (int i = 0; i < 50 && button->Fading(); ++i) {
            const double before = button->FadeLevel();
            button->FadeTick();
            moves += button->FadeLevel() != before && button->Fading();
        }
        return moves;
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(GifButtonFade);

TEST(GifButtonFade, itFadesInAndOutInTenOrElevenTicksAndReversesHalfway)
{
    ButtonOnParent b;
    b.send(QEvent::Enter);
    EXPECT_TRUE(b.button->Fading());
    const int in = b.fadeToTheEnd();
    // Five ticks reach 0.5, so each tick moves a tenth. The second allowed count leaves room for
    // the steps' rounding.
    EXPECT_TRUE(in == 10 || in == 11) << in;
    EXPECT_EQ(b.button->FadeLevel(), 1.0);
    EXPECT_EQ(b.at(5, 5), QColor(Qt::green));

    b.send(QEvent::Leave);
    const int out = b.fadeToTheEnd();
    EXPECT_TRUE(out == 10 || out == 11) << out;
    EXPECT_EQ(b.button->FadeLevel(), 0.0);
    EXPECT_EQ(b.at(5, 5), QColor(Qt::blue));

    // Leaving halfway fades back from where the level was.
    b.send(QEvent::Enter);
    for (int i = 0; i < 5; ++i)
        b.button->FadeTick();
    EXPECT_NEAR(b.button->FadeLevel(), 0.5, 1e-9);
    const QColor half = b.at(5, 5); // the level is 0.5 give or take the steps' rounding
    EXPECT_NEAR(half.green(), 128, 1) << "blue and green half and half";
    EXPECT_NEAR(half.blue(), 128, 1);
    b.send(QEvent::Leave);
    const int back = b.fadeToTheEnd();
    // Fading out from 0.5 takes half the ticks of a full fade.
    EXPECT_TRUE(back == 5 || back == 6) << back;
}

TEST(GifButtonFade, theTimerNeverRunsFasterThanEvery10MsButKeepsTheStoredInterval)
{
    tXJGifButton button;
    for (const auto &[set, tick] :
         std::vector<std::pair<uint, int>>{{1, 10}, {2, 10}, {10, 10}, {100, 100}}) {
        button.SetInterval(set);
        EXPECT_EQ(button.Interval(), set);
        EXPECT_EQ(button.TickInterval(), tick) << set;
    }
}

KELPO_FILE_ONLY_SUITE(GifButtonMouse);

TEST(GifButtonMouse, theDownPictureShowsWhilePressedAndOnlyAReleaseInsideClicks)
{
    ButtonOnParent b;
    b.button->SetDownGlyph(ButtonOnParent::picture(Qt::yellow));
    b.send(QEvent::Enter);
    // With a down picture, a press stops the fade and the yellow picture is drawn.
    b.send(QEvent::MouseButtonPress);
    EXPECT_FALSE(b.button->Fading()) << "a press with a down picture stops the fade";
    EXPECT_EQ(b.at(5, 5), QColor(Qt::yellow));
    // (50,50) lies outside the 20×20 button, so the release gives no click and the level drops to
    // 0.
    b.send(QEvent::MouseButtonRelease, QPoint(50, 50));
    EXPECT_EQ(b.clicks, 0) << "released outside";
    EXPECT_EQ(b.button->FadeLevel(), 0.0);

    b.send(QEvent::MouseButtonPress);
    b.send(QEvent::MouseButtonRelease);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(b.button->FadeLevel(), 1.0);
}

KELPO_FILE_ONLY_SUITE(GifButtonPaint);

TEST(GifButtonPaint, theKeyPixelShowsTheParentAndMissingPicturesDrawNothing)
{
    ButtonOnParent b;
    // Without SetGlyphsTransparent, the magenta key row is drawn as an ordinary colour.
    EXPECT_EQ(b.at(5, 19), QColor(Qt::magenta)) << "not transparent glyphs: the key is a colour";
    b.button->SetGlyphsTransparent(true);
    EXPECT_EQ(b.at(5, 19), QColor(Qt::red)) << "the bottom-left colour shows the parent";
    EXPECT_EQ(b.at(5, 5), QColor(Qt::blue));

    b.button->SetActiveGlyph(QImage());
    // With the active picture removed, only the red parent shows at that pixel.
    EXPECT_EQ(b.at(5, 5), QColor(Qt::red)) << "without an active picture only the background";
}

TEST(GifButtonPaint, aDisabledButtonIsGreyAndDoesNotClick)
{
    ButtonOnParent b;
    b.button->setEnabled(false);
    // A disabled button does not call OnClick.
    b.button->click();
    EXPECT_EQ(b.clicks, 0);
    const QColor c = b.at(5, 5);
    // Grey means all three channels are equal.
    EXPECT_EQ(c.red(), c.green());
    EXPECT_EQ(c.green(), c.blue());
    b.button->setEnabled(true);
    b.button->click();
    EXPECT_EQ(b.clicks, 1);
}
