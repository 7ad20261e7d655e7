#include "uEffectBmp.h"

#include <QPainter>

#include <cstring>

namespace qj::controls {

namespace {

/// 32-bit pictures are kept as they are (every byte blends alike); others become 24-bit, or
/// 32-bit with alpha when they have an alpha channel.
QImage blendable(const QImage &bitmap)
{
    switch (bitmap.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
    case QImage::Format_RGB888:
        return bitmap;
    default:
        return bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32
                                                               : QImage::Format_RGB888);
    }
}

} // namespace

TEffectBmp::TEffectBmp(const QImage &bitmap)
    : m_image(blendable(bitmap))
{
}

void TEffectBmp::GetLine(int row, uchar *buffer) const
{
    std::memcpy(buffer, m_image.constScanLine(row), size_t(BytesPerLine()));
}

void TEffectBmp::SetLine(int row, const uchar *buffer)
{
    std::memcpy(m_image.scanLine(row), buffer, size_t(BytesPerLine()));
}

void TEffectBmp::Draw(QPainter &painter, int x, int y) const { painter.drawImage(x, y, m_image); }

void TEffectBmp::Blend(const TEffectBmp &other, double t)
{
    if (other.Width() != Width() || other.Height() != Height())
        return;
    t = qBound(0.0, t, 1.0);
    const QImage theirs = other.m_image.format() == m_image.format()
                              ? other.m_image
                              : other.m_image.convertToFormat(m_image.format());
    // (1 - t) * own and t * other by table, in 16.16 fixed point, so a byte costs two look-ups,
    // an addition and a shift; the sum is rounded half up, as the rule rounds it.
    qint32 mine[256], oth[256];
    for (int v = 0; v < 256; ++v) {
        mine[v] = qint32(qRound64((1.0 - t) * v * 65536.0));
        oth[v] = qint32(qRound64(t * v * 65536.0));
    }
    const int bytes = BytesPerLine();
    for (int y = 0; y < Height(); ++y) {
        uchar *own = m_image.scanLine(y);
        const uchar *their = theirs.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
            own[i] = uchar(qMin((mine[own[i]] + oth[their[i]] + 32768) >> 16, 255));
    }
}

} // namespace qj::controls
