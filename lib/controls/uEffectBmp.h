#pragma once
// A picture that blends with another (unit uXJGifffBmp's TEffectBmp), on QImage: 24 bits per
// pixel, or 32 with alpha when the picture has an alpha channel (then alpha blends alike).
#include <QImage>

class QPainter;

namespace qj::controls {

class TEffectBmp {
public:
    /// A copy of the picture's pixels.
    explicit TEffectBmp(const QImage &bitmap);

    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    /// The bytes of a row (blue, green, red order does not matter to blending).
    uchar *ScanLine(int row) { return m_image.scanLine(row); }
    /// Copies a row's pixel bytes out of or into a buffer of BytesPerLine() bytes.
    void GetLine(int row, uchar *buffer) const;
    void SetLine(int row, const uchar *buffer);
    int BytesPerLine() const { return m_image.width() * (m_image.depth() / 8); }
    /// Draws all rows at (x, y).
    void Draw(QPainter &painter, int x, int y) const;
    /// Blends the other picture into this one at t (clamped to 0..1): every channel becomes
    /// round((1 - t) * own + t * other), clamped to 0..255. Nothing happens unless both have the
    /// same width and height.
    void Blend(const TEffectBmp &other, double t);
    const QImage &Image() const { return m_image; }

private:
    QImage m_image;
};

} // namespace qj::controls
