// The XP look of menus: colour functions, the working palette, measuring and drawing items, the
// activation walk with its tags and sets.
#include "lib/controls/uXJXPControl.h"
#include "lib/controls/uXJXPMenu.h"
#include "lib/controls/uXJXPStyle.h"
#include "tests/support/FileOnlySuites.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

// Colours are compared as "#rrggbb" names, so alpha is ignored and a failure prints readable
// values.
QString str(const QColor &c) { return c.name(); }

} // namespace

KELPO_FILE_ONLY_SUITE(XPColourFunctions);

TEST(XPColourFunctions, lightenDarkenGreyAndContrastFollowTheirRules)
{
    struct Case {
        const char *rule;
        QColor got, expected;
    };
    // Worked by the rules: lightening (0, 100, 255) by 50 moves each channel half-way to 255,
    // giving 127.5 → 128 and 177.5 → 178. Darkening 100 by 30 gives 70, with green taking 2 less
    // to give 72. Darkening by -40 raises 240 to 255 (clamped) and 100 to 142. Grey takes the mean
    // of (30, 60, 90), which is 60, plus a level of 10 to give 70.
    const Case cases[] = {
        {"lighten 0 keeps", LightenColor(QColor(10, 20, 30), 0), QColor(10, 20, 30)},
        {"lighten 50 halves the distance, rounded", LightenColor(QColor(0, 100, 255), 50),
         QColor(128, 178, 255)},
        {"lighten is capped at 100", LightenColor(QColor(0, 0, 0), 150), QColor(255, 255, 255)},
        {"darken lowers green 2 less", DarkenColor(QColor(100, 100, 100), 30), QColor(70, 72, 70)},
        {"darken clamps at 0", DarkenColor(QColor(10, 0, 20), 50), QColor(0, 0, 0)},
        {"a negative darken lightens, clamped", DarkenColor(QColor(240, 100, 250), -40),
         QColor(255, 142, 255)},
        {"grey is the mean plus level", GrayColor(QColor(30, 60, 90), 10), QColor(70, 70, 70)},
        {"grey is capped at 240", GrayColor(QColor(250, 250, 250), 10), QColor(240, 240, 240)},
        {"light colours keep the font colour", ContrastTextColor(QColor(200, 200, 200), Qt::black),
         QColor(Qt::black)},
        {"bright green keeps the font colour", ContrastTextColor(QColor(0, 210, 0), Qt::black),
         QColor(Qt::black)},
        {"dark colours get their own lightened by 90", ContrastTextColor(QColor(0, 0, 100), Qt::black),
         LightenColor(QColor(0, 0, 100), 90)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(str(c.got), str(c.expected)) << c.rule;
}

TEST(XPColourFunctions, greyAndDimBitmapsMapEveryPixelAndKeepAlpha)
{
    // A 2 x 1 ARGB image: one opaque pixel and one fully transparent one, so the test can check
    // that alpha passes through unchanged.
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(30, 60, 90, 255));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const QImage grey = GrayBitmap(image, 10);
    // (30, 60, 90) greys at level 10 to 70 on every channel, the same result GrayColor gives.
    EXPECT_EQ(grey.pixelColor(0, 0), QColor(70, 70, 70));
    EXPECT_EQ(grey.pixelColor(1, 0).alpha(), 0);
    // Dimming by 50 must equal LightenColor by 50 on the opaque pixel.
    EXPECT_EQ(DimBitmap(image, 50).pixelColor(0, 0), LightenColor(QColor(30, 60, 90), 50));
}

namespace {

/// A component with colours of its own, each different, on a palette with known system colours.
struct PaletteCase {
    // The owner is declared first so it outlives the component built on it.
    QWidget owner;
    TXJXPMenu menu{&owner};
    QPalette system;
    PaletteCase()
    {
        // Only the four roles the work palette reads are set: Button (face), Highlight, Dark
        // (shadow) and WindowText.
        system.setColor(QPalette::Button, QColor(200, 200, 200));
        system.setColor(QPalette::Highlight, QColor(0, 80, 160));
        system.setColor(QPalette::Dark, QColor(120, 120, 120));
        system.setColor(QPalette::WindowText, QColor(0, 0, 0));
        // Each property colour is distinct, so a field that reads the wrong property, or the
        // system colour instead, fails visibly.
        menu.SetColor(QColor(250, 240, 230));
        menu.SetIconBackColor(QColor(220, 210, 200));
        menu.SetSelectColor(QColor(40, 120, 60));
        menu.SetSelectBorderColor(QColor(1, 2, 3));
        menu.SetCheckedColor(QColor(4, 5, 6));
        menu.SetMenuBarColor(QColor(7, 8, 9));
        menu.SetDisabledColor(QColor(10, 11, 12));
        menu.SetSeparatorColor(QColor(13, 14, 15));
        menu.SetSelectFontColor(QColor(16, 17, 18));
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(XPWorkPalette);

TEST(XPWorkPalette, theFourColumnsComeFromPropertiesOrSystemColoursByColourDepth)
{
    PaletteCase c;
    const QColor face(200, 200, 200), hl(0, 80, 160), shadow(120, 120, 120), white(255, 255, 255);
    const QColor select(40, 120, 60);
    struct Row {
        const char *colour;
        // A pointer to member lets one loop check any field of the work palette against its row.
        QColor TXPWorkPalette::*field;
        QColor propsHigh, propsLow, systemHigh, systemLow;
    };
    // Columns are properties at high and low depth, then system colours at high and low depth. For
    // example, WorkSelectColor is the select colour lightened by 68 at 32 bits, but the plain
    // select colour at 256 colours.
    const Row rows[] = {
        {"WorkColor", &TXPWorkPalette::WorkColor, QColor(250, 240, 230), QColor(250, 240, 230),
         LightenColor(face, 86), white},
        {"WorkIconBackColor", &TXPWorkPalette::WorkIconBackColor, QColor(220, 210, 200),
         QColor(220, 210, 200), LightenColor(face, 16), face},
        {"WorkSelectColor", &TXPWorkPalette::WorkSelectColor, LightenColor(select, 68), select,
         LightenColor(hl, 68), white},
        {"WorkSelectBorderColor", &TXPWorkPalette::WorkSelectBorderColor, QColor(1, 2, 3), QColor(1, 2, 3),
         hl, hl},
        {"WorkCheckedBackColor", &TXPWorkPalette::WorkCheckedBackColor, LightenColor(select, 80), white,
         LightenColor(hl, 80), white},
        {"WorkCheckedHotBackColor", &TXPWorkPalette::WorkCheckedHotBackColor, LightenColor(select, 50),
         QColor(0xC0, 0xC0, 0xC0), LightenColor(hl, 50), white},
        {"WorkCheckedColor", &TXPWorkPalette::WorkCheckedColor, QColor(4, 5, 6), QColor(4, 5, 6), hl, hl},
        {"WorkMenuBarColor", &TXPWorkPalette::WorkMenuBarColor, QColor(7, 8, 9), QColor(7, 8, 9), face, face},
        {"WorkDisabledColor", &TXPWorkPalette::WorkDisabledColor, QColor(10, 11, 12), QColor(10, 11, 12),
         LightenColor(shadow, 10), shadow},
        {"WorkSeparatorColor", &TXPWorkPalette::WorkSeparatorColor, QColor(13, 14, 15), QColor(13, 14, 15),
         LightenColor(shadow, 25), shadow},
        {"WorkFlatBorderColor", &TXPWorkPalette::WorkFlatBorderColor, DarkenColor(face, 90), shadow,
         DarkenColor(face, 90), shadow},
        {"WorkFlatShadowColor", &TXPWorkPalette::WorkFlatShadowColor, DarkenColor(face, 76), shadow,
         DarkenColor(face, 76), shadow},
    };
    for (const Row &r : rows) {
        // Reset each row, because the previous row ended with system colours switched on.
        c.menu.SetUseSystemColors(false);
        EXPECT_EQ(str(c.menu.WorkPalette(c.system, 32).*r.field), str(r.propsHigh))
            << r.colour << " properties, 32 bits";
        EXPECT_EQ(str(c.menu.WorkPalette(c.system, 8).*r.field), str(r.propsLow))
            << r.colour << " properties, 256 colours";
        c.menu.SetUseSystemColors(true);
        EXPECT_EQ(str(c.menu.WorkPalette(c.system, 32).*r.field), str(r.systemHigh))
            << r.colour << " system, 32 bits";
        EXPECT_EQ(str(c.menu.WorkPalette(c.system, 4).*r.field), str(r.systemLow))
            << r.colour << " system, 16 colours";
    }
    // The high-colour threshold is 16 bits: 16 counts as high colour, 15 does not.
    EXPECT_TRUE(c.menu.WorkPalette(c.system, 16).HighColour);
    EXPECT_FALSE(c.menu.WorkPalette(c.system, 15).HighColour);
}

TEST(XPWorkPalette, aTrueXPStyleSwitchedOnPutsTheControlColoursBack)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    // The value is the default that switching the true XP style on restores.
    EXPECT_EQ(menu.BtnOutLineBorderColor, QColor(0x00, 0x3C, 0x73)); // $733C00 in the platform's BGR
    menu.BtnOutLineBorderColor = Qt::red;
    menu.BtnRoundArc = 9;
    menu.SetControlUseTrueXPStyle(false);
    EXPECT_EQ(menu.BtnOutLineBorderColor, QColor(Qt::red)) << "switching off leaves them";
    // Switching on restores every control colour and the arc, including the hand-set BtnRoundArc
    // of 9, which goes back to 5.
    menu.SetControlUseTrueXPStyle(true);
    EXPECT_EQ(menu.BtnOutLineBorderColor, QColor(0x00, 0x3C, 0x73));
    EXPECT_EQ(menu.BtnRoundArc, 5);
}

KELPO_FILE_ONLY_SUITE(XPMeasure);

TEST(XPMeasure, itemsAreMeasuredByTheirTextStripAndKind)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    menu.SetUseSystemColors(false);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    menu.SetFont(font);
    const QFontMetrics fm(font);
    // Every expected height is built from th: th plus th * 0.75 rounded, so a th of 16 would give
    // 28.
    const int th = fm.height();
    // The measured text width carries a 5-pixel margin, reused by several cases.
    const int text = fm.horizontalAdvance(QStringLiteral("图书编目")) + 5;
    struct Case {
        const char *rule;
        TXPMenuItemMeasure item;
        QSize expected;
    };
    // Widths add the 24-pixel icon strip to the text. An empty separator is therefore 5 + 24 wide
    // and 4 high. A 32 x 32 icon widens the strip to 32 and raises the height to at least 38. A
    // bar item has no strip and adds 8 instead. The last field is a lower bound that wins when
    // larger.
    const Case cases[] = {
        {"a separator is 4 high",
         {QString(), QString(), true, QSize(), false, QSize(0, 0)},
         QSize(5 + 24, 4)},
        {"a pop-up item takes the strip at least",
         {QStringLiteral("图书编目"), QString(), false, QSize(), false, QSize()},
         QSize(text + 24, th + qRound(0.75 * th))},
        {"a shortcut is measured with WWW",
         {QStringLiteral("图书编目"), QStringLiteral("F1"), false, QSize(), false, QSize()},
         QSize(fm.horizontalAdvance(QStringLiteral("图书编目F1WWW")) + 5 + 24, th + qRound(0.75 * th))},
        {"an & is not counted",
         {QStringLiteral("&A"), QString(), false, QSize(), false, QSize()},
         QSize(fm.horizontalAdvance(QStringLiteral("&A")) + 5 - fm.horizontalAdvance(QLatin1Char('&')) + 24,
               th + qRound(0.75 * th))},
        {"a wide icon widens the strip",
         {QStringLiteral("图书编目"), QString(), false, QSize(32, 32), false, QSize()},
         QSize(text + 32, qMax(th + qRound(0.75 * th), 38))},
        {"a bar item has no strip and 8 more",
         {QStringLiteral("图书编目"), QString(), false, QSize(), true, QSize()},
         QSize(text + 8, th + qRound(0.75 * th))},
        {"never below the base",
         {QStringLiteral("图书编目"), QString(), false, QSize(), false, QSize(400, 60)},
         QSize(400, 60)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MeasureMenuItem(menu, fm, c.item), c.expected) << c.rule;
}

namespace {

QColor pixel(const QImage &image, const QPoint &p) { return image.pixelColor(p); }

/// A menu item drawn on an image of its own.
QImage drawItem(const TXJXPMenu &menu, TXPMenuItemDraw item, int depth = 32)
{
    // The image covers the rectangle plus its offset from the origin, so a rectangle not at (0, 0)
    // still fits. The magenta fill makes any pixel the painter skipped stand out.
    QImage image(item.rect.size() + QSize(item.rect.left(), item.rect.top()), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter p(&image);
    // The palette is the application's at the given depth, 32 bits unless a test asks for fewer.
    DrawMenuItem(p, menu, menu.WorkPalette(QApplication::palette(), depth), item);
    return image;
}

} // namespace

KELPO_FILE_ONLY_SUITE(XPDrawItem);

TEST(XPDrawItem, aCheckedItemWithoutIconHasAFramedBoxAndABlackTick)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    const TXPWorkPalette w = menu.WorkPalette(QApplication::palette(), 32);
    TXPMenuItemDraw item;
    item.rect = QRect(0, 0, 120, 22);
    item.caption = QStringLiteral("快捷菜单");
    item.checked = true;
    const QImage image = drawItem(menu, item);
    const QRect box = MenuCheckBox(menu, item);
    // The strip is 24 wide and the row 22 high, so a 10-pixel square is centred at (24 - 10) / 2 =
    // 7 and (22 - 10) / 2 = 6.
    EXPECT_EQ(box, QRect(7, 6, 10, 10)) << "a 10 x 10 square centred in the strip";
    EXPECT_EQ(str(pixel(image, box.topLeft())), str(w.WorkCheckedColor));
    // The top-left corner is the frame colour, while (5, 1) inside it is the checked background.
    EXPECT_EQ(str(pixel(image, box.topLeft() + QPoint(5, 1))), str(w.WorkCheckedBackColor));
    // The tick's first stroke runs from (x1+1, y1+5) toward (x1+4, y2-2).
    EXPECT_EQ(str(pixel(image, box.topLeft() + QPoint(2, 6))), str(QColor(Qt::black)));
    EXPECT_EQ(str(pixel(image, QPoint(2, 2))), str(w.WorkIconBackColor)) << "the strip";
    EXPECT_EQ(str(pixel(image, QPoint(110, 2))), str(w.WorkColor)) << "the item";
}

TEST(XPDrawItem, aSelectedItemIsFilledAndFramedAndASeparatorIsALine)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    const TXPWorkPalette w = menu.WorkPalette(QApplication::palette(), 32);
    TXPMenuItemDraw item;
    item.rect = QRect(0, 0, 120, 22);
    item.caption = QStringLiteral("帮助主题");
    item.shortcut = QStringLiteral("F1");
    item.selected = true;
    QImage image = drawItem(menu, item);
    // Column 0 is the selection frame and (3, 3) is its fill. The top row at (3, 0) still shows
    // the strip, because the selection starts one pixel down.
    EXPECT_EQ(str(pixel(image, QPoint(0, 1))), str(w.WorkSelectBorderColor));
    EXPECT_EQ(str(pixel(image, QPoint(3, 3))), str(w.WorkSelectColor));
    EXPECT_EQ(str(pixel(image, QPoint(3, 0))), str(w.WorkIconBackColor)) << "one pixel in from the top";

    TXPMenuItemDraw sep;
    sep.rect = QRect(0, 0, 120, 4);
    sep.separator = true;
    image = drawItem(menu, sep);
    // The separator line starts 7 pixels past the 24-pixel strip, at x = 31, in the middle row of
    // the 4-high item. Column 30 still shows the item background.
    EXPECT_EQ(str(pixel(image, QPoint(24 + 7, 2))), str(w.WorkSeparatorColor));
    EXPECT_EQ(str(pixel(image, QPoint(24 + 6, 2))), str(w.WorkColor)) << "7 pixels after the strip";
}

TEST(XPDrawItem, anOpenBarItemIsARaisedTabWithItsShadow)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    const TXPWorkPalette w = menu.WorkPalette(QApplication::palette(), 32);
    TXPMenuItemDraw item;
    item.rect = QRect(0, 0, 80, 20);
    item.caption = QStringLiteral("【系统帮助】");
    item.barItem = true;
    item.selected = true;
    const QImage image = drawItem(menu, item);
    // The open bar item's tab has its left outline at column 0 and its right outline at 80 - 8 =
    // 72. Its shadow, the bar colour darkened by 100, is at 74, and its fill is sampled at (5,
    // 18).
    EXPECT_EQ(str(pixel(image, QPoint(0, 10))), str(w.WorkSelectBorderColor)) << "left outline";
    EXPECT_EQ(str(pixel(image, QPoint(80 - 8, 10))), str(w.WorkSelectBorderColor))
        << "right outline at R - 8";
    EXPECT_EQ(str(pixel(image, QPoint(80 - 6, 15))), str(DarkenColor(w.WorkMenuBarColor, 100)))
        << "the shadow";
    EXPECT_EQ(str(pixel(image, QPoint(5, 18))), str(w.WorkSelectColor));
}

TEST(XPDrawItem, iconsAreDimmedAtRestGreyWhenDisabledAndUntouchedOnSixteenColours)
{
    QWidget owner;
    TXJXPMenu menu(&owner);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(QColor(0, 0, 200));
    TXPMenuItemDraw item;
    item.rect = QRect(0, 0, 120, 22);
    item.caption = QStringLiteral("图书编目");
    item.icon = icon;
    // A point near the middle of the solid 16 x 16 icon, so any icon pixel's colour is read.
    const QPoint inIcon(4 + 8, 3 + 8); // x = (24 - 16) / 2 - 1 = 3
    // At rest the icon is lightened by 30. At 4 bits it is drawn untouched. Disabled, it is greyed
    // at level 10, then lightened by 40.
    EXPECT_EQ(str(pixel(drawItem(menu, item), inIcon)), str(LightenColor(QColor(0, 0, 200), 30)));
    EXPECT_EQ(str(pixel(drawItem(menu, item, 4), inIcon)), str(QColor(0, 0, 200)))
        << "16 colours: not dimmed";
    item.enabled = false;
    EXPECT_EQ(str(pixel(drawItem(menu, item), inIcon)),
              str(LightenColor(GrayColor(QColor(0, 0, 200), 10), 40)));
}

namespace {

/// A form with a menu bar (a menu with a sub-menu), a pop-up menu, a tool bar and controls.
struct Form {
    QMainWindow window;
    QMenu *file = nullptr;
    QMenu *sub = nullptr;
    QMenu *popup = nullptr;
    QMenu *kept = nullptr;
    QAction *keptItem = nullptr;
    QToolBar *bar = nullptr;
    Form()
    {
        // Keeping the bar non-native leaves it an ordinary widget inside the window, where the
        // walk can reach it.
        window.menuBar()->setNativeMenuBar(false);
        file = window.menuBar()->addMenu(QStringLiteral("文件"));
        file->addAction(QStringLiteral("打开"));
        keptItem = file->addAction(QStringLiteral("保留"));
        // One item and one whole menu carry TagKeepLook, so the walk's exclusions can be checked
        // at item level and at menu level.
        keptItem->setProperty(TagProperty, TagKeepLook);
        sub = file->addMenu(QStringLiteral("更多"));
        sub->addAction(QStringLiteral("子项"));
        kept = window.menuBar()->addMenu(QStringLiteral("原样"));
        kept->setProperty(TagProperty, TagKeepLook);
        // The pop-up is parented to the window but never shown, so the walk must find it among the
        // window's children.
        popup = new QMenu(&window);
        popup->addAction(QStringLiteral("弹出"));
        bar = window.addToolBar(QStringLiteral("工具"));
        bar->addAction(QStringLiteral("新增"));
        window.resize(400, 300);
    }
};

} // namespace

KELPO_FILE_ONLY_SUITE(XPWalk);

TEST(XPWalk, activationDressesMenusPopUpsAndBarsButNotWhatTag999Keeps)
{
    Form f;
    TXJXPMenu menu(&f.window);
    menu.SetActive(true);
    struct Case {
        const char *what;
        QWidget *widget;
        bool hooked;
    };
    const Case cases[] = {
        {"the menu bar", f.window.menuBar(), true},
        {"its menu", f.file, true},
        {"a sub-menu", f.sub, true},
        {"a pop-up menu", f.popup, true},
        {"the tool bar", f.bar, true},
        {"a menu tagged 999", f.kept, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(menu.IsHooked(c.widget), c.hooked) << c.what;
        // A hooked widget is exactly one whose style is the component's, checked both ways.
        EXPECT_EQ(c.widget->style() == menu.Style(), c.hooked) << c.what;
    }
    // An item tagged 999 inside a dressed menu keeps the base drawing.
    f.file->grab();
    EXPECT_FALSE(menu.Style()->drawsMenuItem(f.file, f.file->actionGeometry(f.keptItem)));
    EXPECT_TRUE(menu.Style()->drawsMenuItem(f.file, f.file->actionGeometry(f.file->actions().first())));

    // Deactivating gives the application style back to every case, the unhooked kept menu
    // included.
    menu.SetActive(false);
    for (const Case &c : cases)
        EXPECT_EQ(c.widget->style(), QApplication::style()) << c.what << " gets its style back";
}

TEST(XPWalk, aMenuWithItsOwnStyleKeepsItUnlessOverrideOwnerDrawIsSet)
{
    // Run with and without the override. Each pass builds a fresh form, so state from the first
    // pass cannot leak into the second.
    for (const bool override : {false, true}) {
        Form f;
        std::unique_ptr<QStyle> own(QStyleFactory::create(QStringLiteral("Windows")));
        f.popup->setStyle(own.get());
        {
            // The inner scope ends the component before the last check, so the restore done at its
            // destruction is what is tested.
            TXJXPMenu menu(&f.window);
            menu.SetOverrideOwnerDraw(override);
            menu.SetActive(true);
            EXPECT_EQ(menu.IsHooked(f.popup), override);
            EXPECT_EQ(f.popup->style() == own.get(), !override);
        }
        EXPECT_EQ(f.popup->style(), own.get()) << "the component's end gives the own style back";
    }
}

TEST(XPWalk, aSubMenuAddedAtRunTimeTakesTheLookWhenItsMenuIsDrawn)
{
    Form f;
    TXJXPMenu menu(&f.window);
    menu.SetActive(true);
    // Added after activation, so the walk has not yet seen it.
    QMenu *later = f.file->addMenu(QStringLiteral("后来"));
    later->addAction(QStringLiteral("新项"));
    EXPECT_FALSE(menu.IsHooked(later));
    // Painting the parent menu is what hooks sub-menus it has not seen.
    f.file->grab();
    EXPECT_TRUE(menu.IsHooked(later));
}

TEST(XPWalk, changingTheSetsWhileActiveWalksAgain)
{
    Form f;
    TXJXPMenu menu(&f.window);
    menu.SetActive(true);
    ASSERT_TRUE(menu.IsHooked(f.popup));
    // Clearing the pop-up and tool bar bits while active walks again. The component stays active,
    // unhooks just those two and keeps the menu bar's menus. Restoring all bits hooks the pop-up
    // once more.
    menu.SetXPControls(AllXPControls & ~xpBit(xcPopupMenu) & ~xpBit(xcToolbar));
    EXPECT_TRUE(menu.Active());
    EXPECT_FALSE(menu.IsHooked(f.popup));
    EXPECT_FALSE(menu.IsHooked(f.bar));
    EXPECT_TRUE(menu.IsHooked(f.file));
    menu.SetXPControls(AllXPControls);
    EXPECT_TRUE(menu.IsHooked(f.popup));
}

TEST(XPWalk, controlsAreSubclassedByKindInsideEnabledContainersOnly)
{
    QWidget form;
    auto *onForm = new QLineEdit(&form);
    auto *frame = new QFrame(&form);
    auto *inFrame = new QPushButton(QStringLiteral("确定"), frame);
    auto *group = new QGroupBox(QStringLiteral("组"), &form);
    auto *inGroup = new QCheckBox(QStringLiteral("选中"), group);
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("页"));
    auto *onPage = new QRadioButton(QStringLiteral("单选"), page);
    auto *scroll = new QScrollArea(&form);
    auto *contents = new QWidget;
    scroll->setWidget(contents);
    auto *inScroll = new QComboBox(contents);
    auto *editable = new QComboBox(&form);
    editable->setEditable(true);
    auto *masked = new QLineEdit(&form);
    masked->setInputMask(QStringLiteral("9999"));
    auto *kept = new QPushButton(QStringLiteral("原样"), &form);
    kept->setProperty(TagProperty, TagKeepLook);
    auto *keptParent = new QFrame(&form);
    keptParent->setProperty(TagProperty, TagKeepLook);
    auto *inKeptParent = new QPushButton(QStringLiteral("子"), keptParent);
    auto *noColours = new QPushButton(QStringLiteral("无色"), &form);
    noColours->setProperty(TagProperty, TagNoButtonColours);
    auto *unpainted = new QPushButton(QStringLiteral("不画"), &form);
    unpainted->setProperty(TagProperty, -1);

    TXJXPMenu menu(&form);
    // Tab sheets are left out of the containers, so the radio button on the tab page must stay
    // plain.
    menu.SetXPContainers(AllXPContainers & ~xpBit(xccTabSheet));
    menu.SetActive(true);
    struct Case {
        const char *what;
        QWidget *control;
        // -1 marks a widget that is not subclassed, matching the null result of SubClassOf.
        int kind; // -1: not subclassed
    };
    // A frame and a group box are dressed themselves, not just their children. An editable combo
    // box is dressed, but its own line edit is skipped. TagKeepLook on a control, or on its
    // parent, keeps it plain.
    const Case cases[] = {
        {"an edit on the form", onForm, xcEdit},
        {"a button in a frame", inFrame, xcButton},
        {"the frame itself (a panel)", frame, xcPanel},
        {"a check box in a group box", inGroup, xcCheckBox},
        {"the group box", group, xcGroupBox},
        {"a radio button on a tab page, tab pages off", onPage, -1},
        {"a combo box in a scroll area's contents", inScroll, xcCombo},
        {"an editable combo box", editable, xcCombo},
        {"the editable combo box's own edit", editable->lineEdit(), -1},
        {"an edit with an input mask", masked, xcMaskEdit},
        {"a button tagged 999", kept, -1},
        {"a button whose parent is tagged 999", inKeptParent, -1},
    };
    for (const Case &c : cases) {
        TControlSubClass *sub = menu.SubClassOf(c.control);
        EXPECT_EQ(sub ? int(sub->Kind()) : -1, c.kind) << c.what;
    }
    ASSERT_NE(menu.SubClassOf(noColours), nullptr);
    // The tagged button is still subclassed, but drawn without the true XP button colours.
    EXPECT_FALSE(menu.SubClassOf(noColours)->TrueXPStyle()) << "1234567890 drops the button colours";
    EXPECT_TRUE(menu.SubClassOf(onForm)->TrueXPStyle());
    // A negative tag keeps the subclass for its state tracking, but the subclass does not paint.
    ASSERT_NE(menu.SubClassOf(unpainted), nullptr) << "a negative Tag keeps the state handling";
    EXPECT_FALSE(menu.SubClassOf(unpainted)->Paints());

    // Deactivated: each control gets its look back on its next event.
    menu.SetActive(false);
    // SetActive(false) changes nothing at once. The restore waits for the control's next event.
    EXPECT_EQ(onForm->style(), menu.Style()) << "not before its next event";
    QEvent poke(QEvent::User);
    QApplication::sendEvent(onForm, &poke);
    EXPECT_EQ(onForm->style(), QApplication::style());
    // Running deferred deletes destroys the subclass object, after which SubClassOf finds nothing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(menu.SubClassOf(onForm), nullptr);
}

TEST(XPWalk, theComponentsEndPutsEveryControlsLookBack)
{
    QWidget form;
    auto *button = new QPushButton(QStringLiteral("确定"), &form);
    auto *memo = new QPlainTextEdit(&form);
    memo->setFrameShape(QFrame::Box);
    {
        TXJXPMenu menu(&form);
        menu.SetActive(true);
        EXPECT_EQ(button->style(), menu.Style());
        // While active, the memo's Box frame is replaced by StyledPanel. The component's
        // destruction puts Box back and returns the button to the application style.
        EXPECT_EQ(memo->frameShape(), QFrame::StyledPanel);
    }
    EXPECT_EQ(button->style(), QApplication::style());
    EXPECT_EQ(memo->frameShape(), QFrame::Box);
}

KELPO_FILE_ONLY_SUITE(XPPopUp);

TEST(XPPopUp, aPopUpKeepsItsBorderApartFromItsBodyWithTheFlatBorderAndWithout)
{
    // An undressed form gives the platform's own pop-up frame colour to compare against.
    Form plain;
    plain.popup->adjustSize();
    const QImage platform = plain.popup->grab().toImage();
    const QColor platformEdge = platform.pixelColor(0, platform.height() / 2);
    struct Case {
        const char *rule;
        bool flat;
        // An invalid QColor means the work palette's flat border colour is expected instead.
        QColor left; // the left edge's colour, half-way down
    };
    const Case cases[] = {
        {"without FlatMenu the platform's frame stays", false, platformEdge},
        {"with FlatMenu the flat border", true, QColor()},
    };
    for (const Case &c : cases) {
        Form f;
        TXJXPMenu menu(&f.window);
        menu.SetFlatMenu(c.flat);
        menu.SetActive(true);
        f.popup->adjustSize();
        const QImage image = f.popup->grab().toImage();
        // The palette is built at the grabbed image's depth, so it matches the colours actually
        // painted.
        const TXPWorkPalette w = menu.WorkPalette(QApplication::palette(), image.depth());
        const int W = image.width(), H = image.height();
        // (W - 6, H / 2) must be the body colour first. Otherwise the edge checks below compare
        // against a body that was never drawn.
        ASSERT_EQ(str(image.pixelColor(W - 6, H / 2)), str(w.WorkColor)) << c.rule << ": the body";
        const QColor left = c.left.isValid() ? c.left : w.WorkFlatBorderColor;
        EXPECT_EQ(str(image.pixelColor(0, H / 2)), str(left)) << c.rule;
        // The midpoints of all four edges must differ from the body, so the border stays distinct
        // whether or not the flat menu is on.
        for (const QPoint &edge :
             {QPoint(0, H / 2), QPoint(W - 1, H / 2), QPoint(W / 2, 0), QPoint(W / 2, H - 1)})
            EXPECT_NE(str(image.pixelColor(edge)), str(w.WorkColor))
                << c.rule << " at " << edge.x() << "," << edge.y();
    }
}
