// The outlook bar: tab stacking, page layout, scroll arrows and auto-scroll, clicks, hover and
// the loading rule; a new bar's open panel and the captions under large pictures.
#include "lib/controls/uXJOutBar.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// A 150 x 300 bar of three panels; the first holds ten large buttons, the second three small.
struct Bar {
    // The bar holds pointers to these image lists. They are declared before bar, so they are
    // destroyed after it.
    TXJOutImages large{QSize(32, 32)};
    TXJOutImages small{QSize(16, 16)};
    TXJOutBar bar;
    QStringList clicked;
    Bar()
    {
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        large.Add(picture);
        small.Add(picture.scaled(16, 16));
        bar.SetImages(&large);
        bar.SetSmallImages(&small);
        const char *names[] = {"图书", "期刊", "读者"};
        for (int i = 0; i < 3; ++i) {
            TSWOutPanel p;
            p.Text = QString::fromUtf8(names[i]);
            p.SmallImages = i == 1;
            // The callbacks capture this, so a Bar must stay where it was built. A copy would
            // still append to the original's clicked list.
            p.onClick = [this, i] { clicked += QStringLiteral("panel %1").arg(i); };
            for (int j = 0; j < (i == 0 ? 10 : 3); ++j) {
                TSWOutButton b;
                b.Text = QStringLiteral("按钮%1").arg(j);
                b.ImageIndex = 0;
                b.onClick = [this, j] { clicked += QStringLiteral("button %1").arg(j); };
                p.Buttons.push_back(b);
            }
            bar.Panels().push_back(p);
        }
        // The size is set before the panel is chosen, so the layout for panel 0 uses the 300-pixel
        // height.
        bar.resize(150, 300);
        bar.ensurePolished();
        bar.SetPanelIndex(0);
    }
    void mouse(QEvent::Type type, const QPoint &pos)
    {
        QMouseEvent e(type, pos, bar.mapToGlobal(pos), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&bar, &e);
    }
    void click(const QPoint &pos, const QPoint &release = QPoint(-1, -1))
    {
        mouse(QEvent::MouseButtonPress, pos);
        // (-1, -1) means "release where pressed".
        mouse(QEvent::MouseButtonRelease, release == QPoint(-1, -1) ? pos : release);
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(OutBarLayout);

TEST(OutBarLayout, theOpenPanelsTabStaysOnTopOfItsPageAndTheOthersGoBelow)
{
    Bar b;
    // Each tab is 22 pixels tall on a 23-pixel pitch. Tabs at or above the open panel stack from y
    // 1, and the rest follow below the page. For panel 0, tab 1 sits at 253 and tab 2 at 276,
    // ending at 297 = 300 - 3.
    const int page = 300 - 3 * 23 - 2; // 229
    struct Case {
        int panelIndex;
        int tabTops[3];
    };
    const Case cases[] = {
        {0, {1, 1 + 23 + page, 1 + 46 + page}},
        {1, {1, 24, 1 + 46 + page}},
        {2, {1, 24, 47}},
    };
    for (const Case &c : cases) {
        b.bar.SetPanelIndex(c.panelIndex);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(b.bar.Panels()[size_t(i)].TabRect.top(), c.tabTops[i]) << c.panelIndex << " tab " << i;
            EXPECT_EQ(b.bar.Panels()[size_t(i)].TabRect.height(), 22);
        }
        // The page begins two pixels under the open panel's tab.
        EXPECT_EQ(b.bar.PageRect().top(), b.bar.Panels()[size_t(c.panelIndex)].TabRect.bottom() + 2);
    }
}

TEST(OutBarLayout, rowsOfLargeAndSmallPicturesAndTheArrowsForWhatDoesNotFit)
{
    Bar b;
    // Large: rows of 32 + 28 = 60; (229 + 1) / 60 = 3 rows fit.
    EXPECT_EQ(b.bar.FirstVisible(), 0);
    EXPECT_EQ(b.bar.LastVisible(), 2);
    EXPECT_FALSE(b.bar.UpArrowShown());
    EXPECT_TRUE(b.bar.DownArrowShown());
    const TSWOutButton &first = b.bar.Panels()[0].Buttons[0];
    // The picture area is 42 x 40 and is centred in the page's width.
    EXPECT_EQ(first.ImageRect.size(), QSize(42, 40));
    EXPECT_EQ(first.ImageRect.left(), first.ItemRect.left() + (b.bar.PageRect().width() - 42) / 2);
    EXPECT_EQ(b.bar.DownArrowRect().size(), QSize(19, 19));

    // Small rows are 25 pixels, so three rows need 75 and fit in 229, and no arrow is shown.
    b.bar.SetPanelIndex(1); // small: rows of 16 + 9, all three fit
    EXPECT_EQ(b.bar.LastVisible(), 2);
    EXPECT_FALSE(b.bar.DownArrowShown());
    const TSWOutButton &small = b.bar.Panels()[1].Buttons[0];
    EXPECT_EQ(small.ImageRect, QRect(small.ItemRect.left() + 2, small.ItemRect.top() + 2, 20, 20));
}

KELPO_FILE_ONLY_SUITE(OutBarScroll);

TEST(OutBarScroll, holdingTheDownArrowScrollsAButtonATickAndOneMoreOnRelease)
{
    Bar b;
    const QPoint down = b.bar.DownArrowRect().center();
    // Pressing the down arrow starts auto-scroll. Each tick moves the first visible button by one,
    // so two ticks go from 0 to 2.
    b.mouse(QEvent::MouseButtonPress, down);
    EXPECT_TRUE(b.bar.Scrolling());
    b.bar.AutoScrollTick();
    b.bar.AutoScrollTick();
    EXPECT_EQ(b.bar.FirstVisible(), 2);
    EXPECT_TRUE(b.bar.UpArrowShown());
    b.mouse(QEvent::MouseButtonRelease, down);
    EXPECT_FALSE(b.bar.Scrolling());
    EXPECT_EQ(b.bar.FirstVisible(), 3) << "one more step on release";
    EXPECT_EQ(b.bar.LastVisible(), 5);

    // Scrolled to the end the arrow goes and the timer stops.
    b.mouse(QEvent::MouseButtonPress, down);
    for (int i = 0; i < 10; ++i)
        b.bar.AutoScrollTick();
    EXPECT_EQ(b.bar.LastVisible(), 9);
    EXPECT_FALSE(b.bar.DownArrowShown());
    EXPECT_FALSE(b.bar.Scrolling());
    b.mouse(QEvent::MouseButtonRelease, down);
    EXPECT_EQ(b.bar.LastVisible(), 9);
    EXPECT_TRUE(b.clicked.isEmpty()) << "arrows click nothing";
}

KELPO_FILE_ONLY_SUITE(OutBarMouse);

TEST(OutBarMouse, aTabOpensItsPanelAndAButtonFiresWhereverTheMouseIsReleased)
{
    Bar b;
    b.click(b.bar.Panels()[2].TabRect.center());
    EXPECT_EQ(b.bar.PanelIndex(), 2);
    b.bar.SetPanelIndex(0);
    const QPoint button = b.bar.Panels()[0].Buttons[1].ImageRect.center();
    // The press on button 1's picture is released far away at (5, 5) and still fires button 1.
    b.click(button, QPoint(5, 5));
    const QPoint beside = b.bar.Panels()[0].Buttons[0].ItemRect.topLeft() + QPoint(1, 1);
    // A press inside the row but outside the picture fires nothing, so clicked holds exactly the
    // two entries.
    b.click(beside); // in the row but not on the picture
    EXPECT_EQ(b.clicked, QStringList({"panel 2", "button 1"}));
}

TEST(OutBarMouse, hoverLightsTabsAndButtonsAndAnIndexBeyondTheLastIsClampedOnMove)
{
    Bar b;
    b.mouse(QEvent::MouseMove, b.bar.Panels()[1].TabRect.center());
    EXPECT_EQ(b.bar.HoveredTab(), 1);
    // A tab shows a pointing hand. Over a button the tab hover clears and the arrow cursor
    // returns.
    EXPECT_EQ(b.bar.cursor().shape(), Qt::PointingHandCursor);
    b.mouse(QEvent::MouseMove, b.bar.Panels()[0].Buttons[2].ItemRect.center());
    EXPECT_EQ(b.bar.HoveredTab(), -1);
    EXPECT_EQ(b.bar.HoveredButton(), 2);
    EXPECT_EQ(b.bar.cursor().shape(), Qt::ArrowCursor);

    // Index 7 lies beyond the three panels. It is held until the next mouse move clamps it to 2,
    // the last index.
    b.bar.SetPanelIndex(7);
    b.mouse(QEvent::MouseMove, QPoint(5, 5));
    EXPECT_EQ(b.bar.PanelIndex(), 2);
}

KELPO_FILE_ONLY_SUITE(OutBarLoading);

TEST(OutBarLoading, laterVersionsAndServicePanelsGoAtRunTimeAndStayAtDesignTime)
{
    for (const bool design : {false, true}) {
        TXJOutBar bar;
        bar.DesignTime = design;
        struct P {
            const char *text;
            int version, service;
        };
        // At run time ensurePolished drops the panel with version 3 and the one with IsService 1
        // but keeps IsService 2. It also drops buttons with versionIndex 3. At design time all
        // four panels and both buttons stay.
        for (const P &p : {P{"当前", 0, 0}, P{"新版", 3, 0}, P{"服务", 0, 1}, P{"服务二", 0, 2}}) {
            TSWOutPanel panel;
            panel.Text = QString::fromUtf8(p.text);
            panel.VersionIndex = p.version;
            panel.IsService = p.service;
            TSWOutButton kept, later;
            later.versionIndex = 3;
            panel.Buttons = {kept, later};
            bar.Panels().push_back(panel);
        }
        bar.ensurePolished();
        QStringList texts;
        for (const auto &p : bar.Panels())
            texts += p.Text;
        if (design) {
            EXPECT_EQ(texts.size(), 4);
            EXPECT_EQ(bar.Panels()[0].Buttons.size(), 2u);
        } else {
            EXPECT_EQ(texts, QStringList({"当前", "服务二"}));
            EXPECT_EQ(bar.Panels()[0].Buttons.size(), 1u);
        }
    }
}

TEST(OutBarLayout, aNewBarOpensItsFirstPanel)
{
    TXJOutBar bar;
    for (const char *text : {"图书", "期刊"}) {
        TSWOutPanel panel;
        panel.Text = QString::fromUtf8(text);
        bar.Panels().push_back(panel);
    }
    bar.resize(150, 200);
    bar.ensurePolished();
    EXPECT_EQ(bar.PanelIndex(), 0);
    EXPECT_EQ(bar.PageRect().top(), bar.Panels()[0].TabRect.bottom() + 2) << "its page under the first tab";
    // With no SetPanelIndex call, polishing opens panel 0. The second tab then sits at the bottom,
    // ending at 200 - 3.
    EXPECT_EQ(bar.Panels()[1].TabRect.bottom(), 200 - 3) << "the second tab at the bottom";
}

KELPO_FILE_ONLY_SUITE(OutBarPaint);

TEST(OutBarPaint, aCaptionUnderALargePictureIsDrawnWhole)
{
    Bar b;
    QFont font = b.bar.font();
    font.setPixelSize(12); // 宋体 of 9 points
    b.bar.setFont(font);
    TSWOutButton &button = b.bar.Panels()[0].Buttons[0];
    button.Text = QStringLiteral("还书");
    // Changed is called after editing the caption so the bar takes the new text into account
    // before it is grabbed.
    b.bar.Changed();
    const QColor page(0x80, 0x80, 0x80);
    // The rows the caption's strokes take, between its picture and the next row's picture.
    auto inkRows = [&](const QImage &image, int left, int right, int top, int bottom) {
        int rows = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (image.pixelColor(x, y) != page) {
                    ++rows;
                    break;
                }
        return rows;
    };
    const QImage bar = b.bar.grab().toImage();
    const QRect row = button.ItemRect;
    // Only the band between button 0's picture and button 1's picture is scanned, which is where
    // button 0's caption is drawn.
    const int drawn = inkRows(bar, row.left(), row.right(), button.ImageRect.bottom() + 1,
                              b.bar.Panels()[0].Buttons[1].ImageRect.top());

    QImage free(row.width(), 100, QImage::Format_RGB32);
    free.fill(page);
    QPainter p(&free);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(free.rect(), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, button.Text);
    p.end();
    // The same text drawn on a free 100-pixel canvas is the reference. Equal ink-row counts mean
    // the caption was not clipped.
    EXPECT_EQ(drawn, inkRows(free, 0, free.width(), 0, free.height()));
}
