#include "uEffectBmp.h"

#include <QPainter>
#include <cstring>

namespace qj::controls {

TEffectBmp::TEffectBmp(const QImage &bitmap)
    : m_image(bitmap.convertToFormat(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB888))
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
    const QImage theirs = other.m_image.format() == m_image.format() ? other.m_image
                                                                      : other.m_image.convertToFormat(m_image.format());
    // (1 - t) * own and t * other by table, so a byte costs two look-ups and a rounding.
    double mine[256], oth[256];
    for (int v = 0; v < 256; ++v) {
        mine[v] = (1.0 - t) * v;
        oth[v] = t * v;
    }
    const int bytes = BytesPerLine();
    for (int y = 0; y < Height(); ++y) {
        uchar *own = m_image.scanLine(y);
        const uchar *their = theirs.constScanLine(y);
        for (int i = 0; i < bytes; ++i)
            own[i] = uchar(qMin(int(mine[own[i]] + oth[their[i]] + 0.5), 255));
    }
}

} // namespace qj::controls
