// A look at the XP look's components as a user sees them, on test forms: the control painting
// (each kind normal, hot, focused, pressed, disabled), a picture button at levels 0, 0.5, 1 and
// pressed, flat hints in the four quarters, and the outlook bar. Written only when
// KELPO_SCREENS names a folder.
#include "lib/controls/uXJGifButton.h"
#include "lib/controls/uXJOutBar.h"
#include "lib/controls/uXJPanel.h"
#include "lib/controls/uXJXPControl.h"
#include "lib/controls/uXJXPMenu.h"
#include "lib/controls/uXjHint.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

// The variable is read on each call and is empty when unset, which each test checks first.
QString folder() { return qEnvironmentVariable("KELPO_SCREENS"); }

/// One row of each kind of control, in one state.
QWidget *row(QWidget *parent, int state, QList<QWidget *> &controls)
{
    // Builds a label naming the state, then eleven controls; state indexes the five names and must
    // lie in 0 to 4.
    auto *frame = new QFrame(parent);
    // Despite the name, the layout is horizontal, laying the row's controls out left to right.
    auto *grid = new QHBoxLayout(frame);
    const char *states[] = {"正常", "悬停", "焦点", "按下", "禁用"};
    grid->addWidget(new QLabel(QString::fromUtf8(states[state]), frame));
    auto *combo = new QComboBox(frame);
    combo->addItems({QStringLiteral("图书"), QStringLiteral("期刊")});
    auto *edit = new QLineEdit(QStringLiteral("借书证号"), frame);
    auto *masked = new QLineEdit(frame);
    // The mask takes digits only, so the eight digits typed fill its three groups around the two
    // dashes.
    masked->setInputMask(QStringLiteral("9999-99-99"));
    masked->setText(QStringLiteral("20130505"));
    auto *memo = new QPlainTextEdit(QStringLiteral("备注"), frame);
    memo->setFixedSize(70, 40);
    auto *rich = new QTextEdit(QStringLiteral("<b>说明</b>"), frame);
    rich->setFixedSize(70, 40);
    auto *check = new QCheckBox(QStringLiteral("外借"), frame);
    check->setChecked(true);
    auto *radio = new QRadioButton(QStringLiteral("图书"), frame);
    radio->setChecked(true);
    auto *button = new QPushButton(QStringLiteral("退出"), frame);
    // The lambda is called at once to make a 16 by 16 transparent icon with a 12 by 12 square
    // inset by 2 pixels.
    auto *bit = new QPushButton(QIcon(QPixmap::fromImage([] {
                                    QImage i(16, 16, QImage::Format_ARGB32);
                                    i.fill(Qt::transparent);
                                    QPainter p(&i);
                                    p.fillRect(QRect(2, 2, 12, 12), QColor(40, 120, 200));
                                    return i;
                                }())),
                                QStringLiteral("保存"), frame);
    auto *speed = new QToolButton(frame);
    speed->setText(QStringLiteral("查找"));
    auto *group = new QGroupBox(QStringLiteral("分组"), frame);
    group->setFixedSize(70, 40);
    // The eleven controls go into the layout and into controls in the same order; the state label
    // is not added to controls, so it never takes the row's state.
    for (QWidget *w :
         QList<QWidget *>{combo, edit, masked, memo, rich, check, radio, button, bit, speed, group}) {
        grid->addWidget(w);
        controls += w;
    }
    return frame;
}

} // namespace

TEST(LookScreensControls, eachKindNormalHotFocusedPressedAndDisabled)
{
    if (folder().isEmpty())
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    // Row s is put into state s below: 0 is left alone, 1 gets enter events, 2 gets focus-in, 3
    // gets a press and 4 is disabled.
    QList<QList<QWidget *>> rows(5);
    for (int s = 0; s < 5; ++s)
        layout->addWidget(row(&form, s, rows[s]));
    auto *panel = new TXJPanel(&form);
    panel->SetCaption(QStringLiteral("面板"));
    panel->setFixedHeight(30);
    layout->addWidget(panel);
    TXJXPMenu menu(&form);
    menu.SetActive(true);
    form.resize(1100, 360);
    form.show();
    // Events are pumped once before any state event, so every control is shown and laid out first.
    QApplication::processEvents();
    // sendEvent delivers each event only to its target, so every control in a row can look hot or
    // focused at once, which real focus and a real mouse could not show.
    for (QWidget *w : rows[1]) {
        QEnterEvent e(QPointF(3, 3), QPointF(3, 3), QPointF(3, 3));
        QApplication::sendEvent(w, &e);
    }
    for (QWidget *w : rows[2]) {
        QFocusEvent e(QEvent::FocusIn);
        QApplication::sendEvent(w, &e);
    }
    for (QWidget *w : rows[3]) {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      {});
        QApplication::sendEvent(w, &e);
    }
    for (QWidget *w : rows[4])
        w->setEnabled(false);
    QApplication::processEvents();
    form.grab().save(folder() + QStringLiteral("/look-xp-controls.png"));
    // Each press is ended after the grab, with the release at a point away from the press
    // position.
    for (QWidget *w : rows[3]) {
        QMouseEvent e(QEvent::MouseButtonRelease, QPointF(300, 300), QPointF(300, 300), Qt::LeftButton,
                      Qt::NoButton, {});
        QApplication::sendEvent(w, &e);
    }
}

// Four 84 by 66 buttons are placed at a 90-pixel pitch; the first three are faded to 0, 0.5 and 1,
// and the fourth is pressed.
TEST(LookScreensButtons, aPictureButtonAtLevelsAndPressed)
{
    if (folder().isEmpty())
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    QWidget strip;
    strip.setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(235, 242, 250));
    strip.setPalette(pal);
    strip.resize(4 * 90, 80);
    // Each picture is the size of its button: a 40-pixel rounded square centred across the
    // 84-pixel width, with its caption in the band from y 46 to 64.
    auto picture = [](const QColor &c, const QString &text) {
        QImage i(84, 66, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::transparent);
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(c);
        p.setPen(c.darker(130));
        p.drawRoundedRect(QRectF(22.5, 4.5, 40, 40), 8, 8);
        p.setPen(Qt::black);
        p.drawText(QRect(0, 46, 84, 18), Qt::AlignCenter, text);
        return i;
    };
    const double levels[] = {0, 0.5, 1};
    for (int i = 0; i < 4; ++i) {
        auto *b = new tXJGifButton(&strip);
        b->setGeometry(3 + i * 90, 7, 84, 66);
        b->SetTransparent(true);
        b->SetGlyphsTransparent(true);
        b->SetUpGlyph(picture(QColor(52, 120, 198), QStringLiteral("图书编目")));
        b->SetActiveGlyph(picture(QColor(120, 190, 255), QStringLiteral("图书编目")));
        b->SetDownGlyph(picture(QColor(30, 70, 130), QStringLiteral("图书编目")));
        // Every button gets an enter event before it is faded or pressed.
        QEnterEvent e(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QApplication::sendEvent(b, &e);
        // The loop stops at the first level at least the target minus 1e-6, so a sum of steps just
        // short of 0.5 or 1 still counts; for level 0 it runs zero times.
        if (i < 3)
            while (b->FadeLevel() < levels[i] - 1e-6)
                b->FadeTick();
        else {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                              Qt::LeftButton, {});
            QApplication::sendEvent(b, &press);
        }
    }
    strip.grab().save(folder() + QStringLiteral("/look-picture-button-levels.png"));
}

TEST(LookScreensHints, flatHintsInTheFourQuarters)
{
    if (folder().isEmpty())
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    // The sheet is the size of the primary screen, and the pointers sit at its four quarter
    // centres, such as (480, 270) and (1440, 810) on a 1920 by 1080 screen.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage sheet(screen.size(), QImage::Format_RGB32);
    sheet.fill(QColor(240, 240, 240));
    QPainter p(&sheet);
    const QPoint pointers[] = {{screen.width() / 4, screen.height() / 4},
                               {3 * screen.width() / 4, screen.height() / 4},
                               {screen.width() / 4, 3 * screen.height() / 4},
                               {3 * screen.width() / 4, 3 * screen.height() / 4}};
    const QString texts[] = {QStringLiteral("打开图书编目窗口"), QStringLiteral("借还图书 & <b>续借</b>"),
                             QStringLiteral("逾期列表：列出所有超过还书日期仍未归还的图书和读者"),
                             QStringLiteral("锁定系统")};
    // Each hint is activated at its pointer, then its grab is drawn at the hint's own position, so
    // the picture shows where the hint placed itself next to the red cross marking the pointer.
    for (int i = 0; i < 4; ++i) {
        TFlatHintWindow w;
        w.ActivateHint(pointers[i], texts[i]);
        p.drawPixmap(w.pos(), w.grab());
        p.setPen(Qt::red);
        p.drawLine(pointers[i] - QPoint(4, 0), pointers[i] + QPoint(4, 0));
        p.drawLine(pointers[i] - QPoint(0, 4), pointers[i] + QPoint(0, 4));
        // The hint is hidden and then destroyed at the end of each pass, before the next one is
        // made.
        w.hide();
    }
    p.end();
    sheet.save(folder() + QStringLiteral("/look-flat-hints.png"));
}

TEST(LookScreensOutBar, threePanelsBothImageSizesAndTheDownArrow)
{
    if (folder().isEmpty())
        GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
    // Each list gets the same four images, the small ones as smooth 16 by 16 scalings of the 32 by
    // 32 ones.
    TXJOutImages large(QSize(32, 32)), small(QSize(16, 16));
    const QColor colours[] = {QColor(52, 120, 198), QColor(60, 156, 80), QColor(226, 132, 38),
                              QColor(124, 88, 184)};
    for (const QColor &c : colours) {
        QImage i(32, 32, QImage::Format_ARGB32_Premultiplied);
        i.fill(Qt::transparent);
        QPainter p(&i);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(c);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
        p.end();
        large.Add(i);
        small.Add(i.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    QWidget form;
    form.resize(340, 360);
    const char *captions[] = {"借书", "还书", "续借", "预约", "罚款", "查询", "统计"};
    // The left bar shows panel 0 with large images, and the right bar shows panel 1 with
    // SmallImages set on every panel.
    for (int b = 0; b < 2; ++b) {
        auto *bar = new TXJOutBar(&form);
        bar->setGeometry(10 + b * 165, 10, 150, 340);
        bar->SetImages(&large);
        bar->SetSmallImages(&small);
        const char *panels[] = {"流通", "编目", "系统"};
        for (int i = 0; i < 3; ++i) {
            TSWOutPanel p;
            p.Text = QString::fromUtf8(panels[i]);
            p.SmallImages = b == 1;
            for (int j = 0; j < 7; ++j) {
                TSWOutButton button;
                button.Text = QString::fromUtf8(captions[j]);
                // ImageIndex j % 4 reuses the four images across the seven buttons as 0, 1, 2, 3,
                // 0, 1, 2.
                button.ImageIndex = j % 4;
                p.Buttons.push_back(button);
            }
            // Panels and buttons are built locally and pushed by value into the bar's panel list.
            bar->Panels().push_back(p);
        }
        bar->SetPanelIndex(b == 0 ? 0 : 1);
    }
    form.show();
    QApplication::processEvents();
    form.grab().save(folder() + QStringLiteral("/look-outlook-bars.png"));
}
