// The drawing routines.
#include "lib/controls/uXJGraphics.h"
#include "tests/support/FileOnlySuites.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace qj::controls;

namespace {

/// A palette whose 3-D colours are all different, so each edge can be told apart.
QPalette framePalette()
{
    // Five distinct colours for Button, Light, Midlight, Dark and Shadow let each assertion name
    // the role that painted a pixel. Button, at 200 grey, is also the value the flat-frame test
    // compares against directly.
    QPalette p;
    p.setColor(QPalette::Button, QColor(200, 200, 200));
    p.setColor(QPalette::Light, QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, QColor(230, 230, 230));
    p.setColor(QPalette::Dark, QColor(128, 128, 128));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    return p;
}

QImage frame(bool down)
{
    // The image starts red, so any pixel the routine skips still reads red and fails the face or
    // edge checks. It is 20 x 10, so the right edge is column 19 and the bottom edge is row 9.
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    // down = false paints the raised frame and true paints the sunken one, as the two tests below
    // show.
    DrawButtonFrame(p, QRect(0, 0, 20, 10), down, framePalette());
    return img;
}

} // namespace

KELPO_FILE_ONLY_SUITE(DrawButtonFrame);

TEST(DrawButtonFrame, RaisedHasLightTopLeftAndShadowBottomRight)
{
    const QImage img = frame(false);
    const QPalette pal = framePalette();
    EXPECT_EQ(img.pixelColor(0, 0), pal.color(QPalette::Light));
    // Edges are sampled at their midpoints (x = 10, y = 5), away from the corners where two edge
    // colours meet; only the (0, 0) corner is pinned, to Light.
    EXPECT_EQ(img.pixelColor(10, 0), pal.color(QPalette::Light));  // top edge
    EXPECT_EQ(img.pixelColor(0, 5), pal.color(QPalette::Light));   // left edge
    // A raised frame uses Dark, not Shadow, on its bottom and right edges; the distinct palette
    // colours tell these two apart.
    EXPECT_EQ(img.pixelColor(10, 9), pal.color(QPalette::Dark));   // bottom edge
    EXPECT_EQ(img.pixelColor(19, 5), pal.color(QPalette::Dark));   // right edge
    EXPECT_EQ(img.pixelColor(10, 5), pal.color(QPalette::Button)); // filled with the face
}

TEST(DrawButtonFrame, SunkenHasShadowTopLeftAndLightBottomRight)
{
    // Sunken swaps the sides: Shadow goes top-left and Midlight goes bottom-right. No corner pixel
    // is checked here.
    const QImage img = frame(true);
    const QPalette pal = framePalette();
    EXPECT_EQ(img.pixelColor(10, 0), pal.color(QPalette::Shadow));
    EXPECT_EQ(img.pixelColor(0, 5), pal.color(QPalette::Shadow));
    EXPECT_EQ(img.pixelColor(10, 9), pal.color(QPalette::Midlight));
    EXPECT_EQ(img.pixelColor(19, 5), pal.color(QPalette::Midlight));
    EXPECT_EQ(img.pixelColor(10, 5), pal.color(QPalette::Button));
}

KELPO_FILE_ONLY_SUITE(PaintFlatFrame);

TEST(PaintFlatFrame, FillsABandTwoPixelsWide)
{
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::red);
    QPainter p(&img);
    // On a 10 x 10 image, column 1 and pixel (8, 8) get the Button colour while (2, 2) stays red.
    // The band therefore covers only rows and columns 0-1 and 8-9, and the interior is left
    // unpainted.
    PaintFlatFrame(p, img.rect(), true, framePalette());
    // The painter is ended before any pixel is read, so everything drawn has reached the image.
    p.end();
    EXPECT_EQ(img.pixelColor(1, 5), QColor(200, 200, 200));
    EXPECT_EQ(img.pixelColor(8, 8), QColor(200, 200, 200));
    EXPECT_EQ(img.pixelColor(2, 2), QColor(Qt::red));
}

KELPO_FILE_ONLY_SUITE(StretchDrawBitmap);

TEST(StretchDrawBitmap, AllSizesZeroDrawsTheWholeBitmapAtItsOwnSize)
{
    QImage bmp(4, 3, QImage::Format_RGB32);
    bmp.fill(Qt::blue);
    QImage canvas(10, 10, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The destination is at (2, 2) and every size argument is zero, so the 4 x 3 bitmap lands on x
    // 2..5 and y 2..4. The checks at (6, 4) and (5, 5) are the first pixels just outside that
    // area.
    StretchDrawBitmap(p, bmp, TXJTransparentColor::clNone(), 0, 0, 0, 0, 2, 2, 0, 0);
    p.end();
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(5, 4), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(6, 4), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white));
}

TEST(StretchDrawBitmap, DefaultColourMakesTheBottomLeftColourTransparent)
{
    QImage bmp(4, 4, QImage::Format_RGB32);
    // The whole bitmap is magenta apart from (1, 1), so its bottom-left pixel, and with it the
    // keyed colour, is magenta.
    bmp.fill(Qt::magenta);
    bmp.setPixelColor(1, 1, Qt::green);
    QImage canvas(8, 8, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // Stretched twice: the green pixel covers 2 x 2, the magenta ones leave the canvas alone.
    StretchDrawBitmap(p, bmp, TXJTransparentColor::clDefault(), 0, 0, 0, 0, 0, 0, 8, 8);
    p.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(7, 7), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(3, 3), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(4, 4), QColor(Qt::white));
}

TEST(StretchDrawBitmap, MonochromeBitmapKeysWhite)
{
    QImage bmp(2, 1, QImage::Format_Mono);
    bmp.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    bmp.setPixel(0, 0, 0); // black
    bmp.setPixel(1, 0, 1); // white: transparent
    QImage canvas(2, 1, QImage::Format_RGB32);
    canvas.fill(Qt::red);
    QPainter p(&canvas);
    // Black is passed as the colour, yet the white index is the one left out. For a monochrome
    // bitmap the key is white whatever colour is given.
    StretchDrawBitmap(p, bmp, TXJTransparentColor::color(Qt::black), 0, 0, 0, 0, 0, 0, 0, 0);
    p.end();
    EXPECT_EQ(canvas.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(canvas.pixelColor(1, 0), QColor(Qt::red));
}

KELPO_FILE_ONLY_SUITE(DrawTextRect);

TEST(DrawTextRect, DrawsTheFirstCharactersInTheRectangle)
{
    QImage canvas(100, 30, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    p.setPen(Qt::black);
    const int h =
        DrawTextRect(p, QStringLiteral("WWWW"), 1, Qt::AlignLeft | Qt::AlignTop, QRect(0, 0, 100, 30));
    const int twoLetters = QFontMetrics(p.font()).horizontalAdvance(QStringLiteral("WW"));
    p.end();
    EXPECT_GT(h, 0);
    int rightmostInk = -1;
    // The scan runs left to right, so rightmostInk ends as the largest column that holds any
    // non-white pixel, or stays -1 if nothing was drawn.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 30; ++y)
            if (canvas.pixelColor(x, y) != QColor(Qt::white))
                rightmostInk = x;
    EXPECT_GE(rightmostInk, 0);
    EXPECT_LT(rightmostInk, twoLetters);
}
