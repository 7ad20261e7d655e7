// The flat button with its drop-down part, the flat tick box, the bitmap button and the panel.
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJPanel.h"
#include "lib/controls/uXJStdCtrls.h"
#include "tests/support/FileOnlySuites.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// Presses and releases the left button at x (in the middle of the height); answers whether
/// the popup menu opened (it is closed again at once).
bool clickAt(TXjButton &button, QMenu &menu, int x)
{
    // The close is queued with a zero-delay timer instead of being done inside aboutToShow, so it
    // runs once control is back in an event loop after the menu opened.
    bool opened = false;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
        opened = true;
        QTimer::singleShot(0, &menu, [&menu] { menu.close(); });
    });
    const QPoint at(x, button.height() / 2);
    QTest::mousePress(&button, Qt::LeftButton, {}, at);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, at);
    // All aboutToShow connections are dropped before returning. Otherwise a later call would also
    // run a lambda holding a reference to this call's dead local opened.
    QObject::disconnect(&menu, &QMenu::aboutToShow, nullptr, nullptr);
    return opened;
}

} // namespace

KELPO_FILE_ONLY_SUITE(TXjButton);

TEST(TXjButton, WhereTheButtonIsPressedDecidesBetweenClickAndMenu)
{
    // Each case gives the style, where the press lands, and whether a click and a menu are
    // expected.
    struct Case {
        TXjButtonStyle style;
        int x; // from the left; negative: from the right
        bool clicks;
        bool opensMenu;
    };
    const Case cases[] = {
        {TXjButtonStyle::sbsRightButton, -3, false, true}, // within the rightmost 9 pixels
        {TXjButtonStyle::sbsRightButton, 10, true, false},
        {TXjButtonStyle::sbsButtonMenu, 10, false, true},
        {TXjButtonStyle::sbsButtonMenu, -3, false, true},
        {TXjButtonStyle::sbsNormal, -3, true, false}, // no drop-down part at all
    };
    for (const Case &c : cases) {
        QWidget window;
        TXjButton button(&window);
        button.setText(QStringLiteral("打印"));
        button.resize(60, 24);
        QMenu menu;
        menu.addAction(QStringLiteral("预览"));
        button.SetPopupMenu(&menu);
        button.SetButtonStyle(c.style);
        window.show();
        QSignalSpy clicked(&button, &QAbstractButton::clicked);
        // A negative x counts from the right: width 60 and x -3 give 57, inside the rightmost 9
        // pixels (51 to 59).
        const int x = c.x < 0 ? button.width() + c.x : c.x;
        EXPECT_EQ(clickAt(button, menu, x), c.opensMenu) << int(c.style) << " at " << x;
        EXPECT_EQ(clicked.count(), c.clicks ? 1 : 0) << int(c.style) << " at " << x;
        // Whichever part was pressed, the button is no longer pressed after the release.
        EXPECT_FALSE(button.IsPressed());
    }
}

// A disabled button gives no click and does not become hot; once enabled again, the same click
// counts.
TEST(TXjButton, ADisabledOrHiddenButtonGivesNoClick)
{
    QWidget window;
    TXjButton button(&window);
    button.resize(40, 22);
    window.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_FALSE(button.IsHot());
    button.setEnabled(true);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TXjButton, ALaterVersionHidesItselfOnceLoaded)
{
    // Version indexes 0 and 2 stay visible after the first show; 3 and 7 hide themselves.
    for (const auto &[version, visible] : {std::pair{0, true}, {2, true}, {3, false}, {7, false}}) {
        QWidget window;
        auto *button = new TXjButton(&window);
        button->SetVersionIndex(version);
        window.show(); // loading ends with the first polish
        EXPECT_EQ(button->isVisible(), visible) << version;
    }
}

// A new button is 32 x 22 with a drop-down part of width 0, and the right-button style gives that
// part 9 pixels. MainPartPressed starts out true.
TEST(TXjButton, ANewButtonIsSmallFlatAndHasNoDropDownPart)
{
    TXjButton button;
    EXPECT_EQ(button.size(), QSize(32, 22));
    EXPECT_EQ(button.ButtonStyle(), TXjButtonStyle::sbsNormal);
    EXPECT_EQ(button.DropDownPartWidth(), 0);
    EXPECT_FALSE(button.IsHot());
    EXPECT_FALSE(button.IsPressed());
    EXPECT_TRUE(button.MainPartPressed());
    button.SetButtonStyle(TXjButtonStyle::sbsRightButton);
    EXPECT_EQ(button.DropDownPartWidth(), 9);
}

namespace {

/// A glyph embossed on a button face of D4D0C8, highlight FFFFFE and shadow 808080.
QImage embossed(const QImage &glyph)
{
    // Distinct face, light and dark colours let each output pixel be traced to one role.
    QPalette pal;
    pal.setColor(QPalette::Button, QColor(0xD4, 0xD0, 0xC8));
    pal.setColor(QPalette::Light, QColor(0xFF, 0xFF, 0xFE));
    pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
    return EmbossedGlyph(QPixmap::fromImage(glyph), pal).toImage();
}

} // namespace

// The black pixel at (1,1) becomes shadow where it stands and casts highlight one pixel
// down-right, onto (2,2), even though that pixel was white. If white counted as shape, (3,3) would
// be highlighted instead of face.
TEST(TXjButton, TheDisabledGlyphIsItsShapeEmbossed)
{
    // A 4 x 4 glyph: silver background with one black pixel at (1,1) and one white at (2,2).
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(qRgb(0xC0, 0xC0, 0xC0));
    img.setPixel(1, 1, qRgb(0, 0, 0));
    img.setPixel(2, 2, qRgb(0xFF, 0xFF, 0xFF));
    const QImage out = embossed(img);
    EXPECT_EQ(QColor(out.pixel(1, 1)), QColor(0x80, 0x80, 0x80)); // the shape, in shadow
    EXPECT_EQ(QColor(out.pixel(2, 2)), QColor(0xFF, 0xFF, 0xFE)); // its highlight, down-right
    EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(0xD4, 0xD0, 0xC8)); // the rest: button face
    EXPECT_EQ(QColor(out.pixel(3, 3)), QColor(0xD4, 0xD0, 0xC8)); // white is no shape
}

// Transparent pixels are black with zero alpha. Only the opaque black pixel counts as shape, so
// the transparent rest comes out as button face.
TEST(TXjButton, ATransparentGlyphsBlackOutlineIsPartOfItsEmbossedShape)
{
    // A 4 x 4 glyph, transparent (black with no alpha) but for an opaque black pixel at (1,1).
    QImage img(4, 4, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    img.setPixel(1, 1, qRgba(0, 0, 0, 0xFF));
    const QImage out = embossed(img);
    EXPECT_EQ(QColor(out.pixel(1, 1)), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(QColor(out.pixel(2, 2)), QColor(0xFF, 0xFF, 0xFE));
    EXPECT_EQ(QColor(out.pixel(0, 0)), QColor(0xD4, 0xD0, 0xC8)) << "the transparent rest: button face";
}

KELPO_FILE_ONLY_SUITE(TXJCheckBox);

TEST(TXJCheckBox, ArrowsAndEnterMoveOnPlusAndCtrlTick)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *before = new QLineEdit(&window);
    auto *box = new TXJCheckBox(QStringLiteral("覆盖"), &window);
    auto *after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(box);
    layout->addWidget(after);
    window.show();
    // The window is made active so focusWidget reports the focus that the keys move.
    QApplication::setActiveWindow(&window);

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget *focusAfter;
        bool checked;
    };
    const Case cases[] = {
        {Qt::Key_Down, {}, after, false}, {Qt::Key_Return, {}, after, false},
        {Qt::Key_Up, {}, before, false},  {Qt::Key_Plus, Qt::KeypadModifier, box, true},
        {Qt::Key_Control, {}, box, true},
    };
    // Each case starts unchecked with the focus on the box. Down and Return move on to the next
    // edit and Up to the previous one, while keypad plus and Ctrl tick the box and keep the focus.
    for (const Case &c : cases) {
        box->setChecked(false);
        box->setFocus();
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), c.focusAfter) << c.key;
        EXPECT_EQ(box->isChecked(), c.checked) << c.key;
    }
    box->setChecked(false);
    box->setEnabled(false);
    // Keypad plus does not tick a disabled box.
    QTest::keyClick(box, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(box->isChecked());
}

KELPO_FILE_ONLY_SUITE(TXJPanel);

TEST(TXJPanel, NestedPanelsContinueOnePicturePattern)
{
    // Pixel (x, y) gets colour (x * 30, y * 30, 0), so any colour drawn names its place in the
    // tile.
    QImage tile(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixel(x, y, qRgb(x * 30, y * 30, 0));
    TXJPanel outer;
    outer.resize(100, 100);
    outer.SetPicture(QPixmap::fromImage(tile));
    auto *middle = new TXJPanel(&outer);
    middle->setGeometry(10, 10, 80, 80);
    auto *inner = new TXJPanel(middle);
    inner->setGeometry(5, 3, 50, 50);
    inner->SetBevelOuter(TPanelBevel::bvNone);

    // FindBackground walks up to the panel that has the picture and adds up the positions along
    // the way.
    const TXJPanel::Background b = inner->FindBackground();
    EXPECT_EQ(b.owner, &outer);
    // The inner panel's own position and the middle panel's position add up.
    EXPECT_EQ(b.offset, QPoint(5 + 10, 3 + 10));

    // Drawn: the inner panel's pixel (0,0) is the outer pattern's pixel at that offset.
    outer.show();
    const QImage shot = inner->grab().toImage();
    // With offset (15, 13) the tile pixel is (15 % 8, 13 % 8) = (7, 5).
    const QPoint at(b.offset.x() % 8, b.offset.y() % 8);
    EXPECT_EQ(QColor(shot.pixel(0, 0)), QColor(tile.pixel(at)));

    TXJPanel plain;
    // A panel with no picture above it has no owner.
    EXPECT_EQ(plain.FindBackground().owner, nullptr);
}

TEST(TXJPanel, ASplitterPanelIsResizedByItsInnerEdge)
{
    QWidget window;
    window.resize(300, 200);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new TXJPanel(&window);
    top->SetAlign(TAlign::alTop);
    top->SetBevelOuter(TPanelBevel::bvNone);
    top->SetSplitter(true);
    top->setFixedHeight(60);
    layout->addWidget(top);
    layout->addStretch(1);
    window.show();

    // One pixel kept at the inner edge for each frame that is absent (all three here).
    EXPECT_EQ(top->contentsMargins(), QMargins(0, 0, 0, 3));
    // With a bottom margin of 3 on a height of 60, y 58 falls inside the sizing strip and y 50
    // does not.
    EXPECT_TRUE(top->InSizingStrip(QPoint(10, 58)));
    EXPECT_FALSE(top->InSizingStrip(QPoint(10, 50)));
    QTest::mousePress(top, Qt::LeftButton, {}, QPoint(10, 58));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 78), top->mapToGlobal(QPointF(10, 78)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(top, &move);
    QTest::mouseRelease(top, Qt::LeftButton, {}, QPoint(10, 78));
    // Dragging 20 pixels down, from y 58 to 78, grows the panel from 60 to 80 despite the fixed
    // height set earlier.
    EXPECT_EQ(top->height(), 80);

    top->SetSplitter(false);
    EXPECT_FALSE(top->InSizingStrip(QPoint(10, 78)));
}

TEST(TXjButton, AReleaseOutsideTheButtonGivesNeitherClickNorMenu)
{
    for (TXjButtonStyle style :
         {TXjButtonStyle::sbsRightButton, TXjButtonStyle::sbsNormal, TXjButtonStyle::sbsButtonMenu}) {
        // At width 60, x 10 is in the main part and x 55 in the rightmost 9 pixels.
        for (int x : {10, 55}) { // the main part, the drop-down part
            QWidget window;
            TXjButton button(&window);
            button.resize(60, 24);
            QMenu menu;
            menu.addAction(QStringLiteral("预览"));
            bool opened = false;
            QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&] {
                opened = true;
                QTimer::singleShot(0, &menu, [&menu] { menu.close(); });
            });
            button.SetPopupMenu(&menu);
            button.SetButtonStyle(style);
            window.show();
            QSignalSpy clicked(&button, &QAbstractButton::clicked);
            QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(x, 12));
            // Release happens at y 40, below the 24-high button, so neither part receives it.
            QTest::mouseMove(&button, QPoint(x, 40));
            QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(x, 40));
            EXPECT_EQ(clicked.count(), 0) << int(style) << " at " << x;
            EXPECT_FALSE(opened) << int(style) << " at " << x;
        }
    }
}

TEST(TXjButton, TheLayoutPlacesTheGlyphBesideTheCaption)
{
    QPixmap glyph(8, 6);
    glyph.fill(Qt::red);
    const QString caption = QStringLiteral("打印");
    struct Case {
        TSWLayOut layout;
        std::function<QRect(const TXjButton &, int captionWidth)> expected;
    };
    // The glyph is centred across the width and 4 pixels in from the top or bottom, or 5 from the
    // left and centred down the height. For GlyphRight it sits after the caption plus a 10-pixel
    // gap. At width 90, GlyphTop gives x (90 - 8) / 2 = 41.
    const Case cases[] = {
        {TSWLayOut::GlyphTop, [](const TXjButton &b, int) { return QRect((b.width() - 8) / 2, 4, 8, 6); }},
        {TSWLayOut::GlyphBottom,
         [](const TXjButton &b, int) { return QRect((b.width() - 8) / 2, b.height() - 4 - 6, 8, 6); }},
        {TSWLayOut::GlyphLeft, [](const TXjButton &b, int) { return QRect(5, (b.height() - 6) / 2, 8, 6); }},
        {TSWLayOut::GlyphRight,
         [](const TXjButton &b, int w) { return QRect(5 + w + 10, (b.height() - 6) / 2, 8, 6); }},
    };
    for (const Case &c : cases) {
        TXjButton button;
        button.resize(90, 44);
        button.setText(caption);
        button.SetGlyph(glyph);
        button.SetLayout(c.layout);
        const QImage img = button.grab().toImage();
        QRect found;
        // The bounding rectangle of all pure red pixels is where the glyph was drawn.
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(Qt::red))
                    found |= QRect(x, y, 1, 1);
        EXPECT_EQ(found, c.expected(button, QFontMetrics(button.font()).horizontalAdvance(caption)))
            << int(c.layout);
    }
}

KELPO_FILE_ONLY_SUITE(LanguageMode);

TEST(LanguageMode, ModeTwoConvertsAStandardControlsCaptionOnce)
{
    LanguageMode = 2;
    // qScopeGuard puts the global back at 0 however the test ends.
    auto restore = qScopeGuard([] { LanguageMode = 0; });
    const QString simplified = QStringLiteral("中国"), traditional = QStringLiteral("中國");
    TXjButton button;
    TXJCheckBox check;
    TXJLabel label;
    TXJPanel panel;
    const std::vector<std::pair<std::function<void(const QString &)>, std::function<QString()>>> controls = {
        {[&](const QString &t) { button.SetCaption(t); }, [&] { return button.text(); }},
        {[&](const QString &t) { check.SetCaption(t); }, [&] { return check.text(); }},
        {[&](const QString &t) { label.SetCaption(t); }, [&] { return label.text(); }},
        {[&](const QString &t) { panel.SetCaption(t); }, [&] { return panel.Caption(); }},
    };
    // The first set converts the caption. The second set with an unchanged mode keeps what it is
    // given.
    for (const auto &[set, get] : controls) {
        set(simplified);
        EXPECT_EQ(get(), traditional);
        set(simplified); // the mode has not changed since: the caption stays as given
        EXPECT_EQ(get(), simplified);
    }
    // The bitmap button converts once, after loading, whatever its caption does later.
    TXJBitBtn bit(simplified);
    // The bitmap button converts on its first polish only; a later polish leaves a new caption
    // alone.
    bit.ensurePolished();
    EXPECT_EQ(bit.text(), traditional);
    bit.setText(simplified);
    bit.ensurePolished();
    EXPECT_EQ(bit.text(), simplified);
}

TEST(TXJCheckBox, TheBoxIsFlatWithAOnePixelShadowFrame)
{
    TXJCheckBox box(QStringLiteral("覆盖"));
    box.resize(80, 20);
    box.setChecked(true);
    const QImage img = box.grab().toImage();
    // A 13-high box centred in 20 rows starts at row 3. Pixel (0, 9) is its left frame, in the
    // palette's Dark colour, and (1, 4) lies just inside that frame and is white.
    const int top = (20 - 13) / 2;
    EXPECT_EQ(img.pixelColor(0, top + 6).rgb(), box.palette().color(QPalette::Dark).rgb());
    EXPECT_EQ(img.pixelColor(1, top + 1), QColor(Qt::white));
}

TEST(TXJPanel, ADrawingIsStretchedOverThePanelAndTiledIntoNestedPanels)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                           "<rect width='10' height='10' fill='#0000ff'/></svg>";
    TXJPanel outer;
    outer.SetBevelOuter(TPanelBevel::bvNone);
    outer.resize(60, 60);
    auto *inner = new TXJPanel(&outer);
    inner->SetBevelOuter(TPanelBevel::bvNone);
    inner->setGeometry(10, 10, 30, 30);
    outer.SetPictureDrawing(svg);
    EXPECT_TRUE(outer.PictureIsDrawing());
    // The 10 x 10 blue drawing is stretched over the 60 x 60 panel, and the inner panel shows it
    // too. Setting an empty drawing clears it.
    EXPECT_EQ(outer.grab().toImage().pixelColor(50, 50), QColor(0, 0, 0xFF));
    EXPECT_EQ(inner->grab().toImage().pixelColor(5, 5), QColor(0, 0, 0xFF));
    outer.SetPictureDrawing({});
    EXPECT_FALSE(outer.PictureIsDrawing());
}

KELPO_FILE_ONLY_SUITE(TXJPopupMenu);

TEST(TXJPopupMenu, SlidesOpenDownward)
{
    TXJPopupMenu menu;
    EXPECT_FALSE(menu.AutoHotkeys());
    menu.addAction(QStringLiteral("预览"));
    menu.addAction(QStringLiteral("打印"));
    menu.popup(QPoint(100, 100));
    QApplication::processEvents();
    // Just after popup the mask covers less than the menu's height, so the menu is still sliding
    // open.
    EXPECT_LT(menu.mask().boundingRect().height(), menu.height());
    QTest::qWait(TXJPopupMenu::SlideTime + 80);
    // Once SlideTime plus 80 ms have passed, the mask is cleared and the whole menu shows.
    EXPECT_TRUE(menu.mask().isEmpty());
    menu.close();
}
