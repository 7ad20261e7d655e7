// The look's painting cost. A fade tick of all sixteen picture buttons of the main window (each
// blended and painted) must stay under 2 ms, so a 10 ms tick never falls behind, and within 3x of
// painting their sixteen up pictures plainly. The "【基本资料】" menu painted in the XP look must
// stay within 3x of the same menu in the base style. Each pair runs in the same program run.
#include "app/shell/PictureArt.h"
#include "app/shell/uMain.h"
#include "lib/controls/uXJGifButton.h"
#include "lib/controls/uXJXPMenu.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>

#include <benchmark/benchmark.h>

using qj::controls::tXJGifButton;

namespace {

/// The main window on the screen (not logged in: nothing reads the database) and its sixteen
/// buttons, each painted into the window as the timer's tick paints it.
struct MainButtons {
    TFrmMain window;
    std::vector<tXJGifButton *> buttons;
    MainButtons()
    {
        window.setLoginOnShow(false);
        window.resize(1024, 700);
        window.show();
        QApplication::processEvents();
        // As for an operator with every right: a disabled button does not fade.
        for (tXJGifButton *b : window.findChildren<tXJGifButton *>()) {
            b->setEnabled(true);
            buttons.push_back(b);
        }
    }
    /// Every button in the middle of a fade.
    void startFades()
    {
        for (tXJGifButton *b : buttons) {
            QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
            QApplication::sendEvent(b, &e);
            for (int i = 0; i < 3; ++i)
                b->FadeTick();
        }
    }
};

void BM_FadeTickSixteenButtons(benchmark::State &state)
{
    MainButtons m;
    m.startFades();
    int direction = 0;
    for (auto _ : state) {
        for (tXJGifButton *b : m.buttons) {
            if (!b->Fading()) {
                // Turn the fade round, so every tick blends.
                QEvent leave(QEvent::Leave);
                QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
                QApplication::sendEvent(b, direction++ % 2 ? static_cast<QEvent *>(&enter) : &leave);
            }
            b->FadeTick();
            b->repaint();
        }
    }
    state.counters["buttons"] = double(m.buttons.size());
}
BENCHMARK(BM_FadeTickSixteenButtons)->Unit(benchmark::kMillisecond);

/// A widget that paints a picture plainly, as a button at rest would without its effect.
class PlainPicture : public QWidget {
public:
    PlainPicture(const QImage &picture, QWidget *parent)
        : QWidget(parent)
        , m_picture(picture)
    {
        resize(picture.size());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

void BM_PaintSixteenUpPictures(benchmark::State &state)
{
    MainButtons m;
    // Beside each button in its bar, so both are rendered through the same widget tree.
    std::vector<PlainPicture *> plain;
    for (tXJGifButton *b : m.buttons)
        plain.push_back(new PlainPicture(b->UpGlyph(), b->parentWidget()));
    for (PlainPicture *w : plain)
        w->show();
    for (auto _ : state)
        for (PlainPicture *w : plain)
            w->repaint();
}
BENCHMARK(BM_PaintSixteenUpPictures)->Unit(benchmark::kMillisecond);

/// The "【基本资料】" menu painted whole, in the XP look or (look off) in the base style.
void paintBaseMenu(benchmark::State &state, bool xp)
{
    TFrmMain window;
    window.setLoginOnShow(false);
    window.xpMenu()->SetActive(xp);
    QMenu *menu = window.findAction(QStringLiteral("MenuBaseInfo"))->menu();
    menu->ensurePolished();
    menu->adjustSize();
    QImage canvas(menu->sizeHint(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state)
        menu->render(&canvas);
}

void BM_BaseMenuXPLook(benchmark::State &state) { paintBaseMenu(state, true); }
BENCHMARK(BM_BaseMenuXPLook)->Unit(benchmark::kMillisecond);

void BM_BaseMenuBaseStyle(benchmark::State &state) { paintBaseMenu(state, false); }
BENCHMARK(BM_BaseMenuBaseStyle)->Unit(benchmark::kMillisecond);

} // namespace
