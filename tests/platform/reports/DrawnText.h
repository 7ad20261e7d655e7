#pragma once
// What a printed page item puts on a device: a paint device of a chosen resolution that keeps
// the texts drawn on it, so a test reads the text a printer (or the preview) gets, measured as
// that device measures it.
#include "platform/reports/ReportPage.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <memory>

namespace qj::reports::testsupport {

class TextRecordingDevice final : public QPaintDevice {
public:
    /// A page of the size (millimetres) at dpi dots per inch.
    explicit TextRecordingDevice(double dpi, QSizeF mm = QSizeF(297, 297))
        : m_dpi(dpi)
        , m_mm(mm)
        , m_engine(std::make_unique<Engine>(m_text))
    {
    }
    ~TextRecordingDevice() override = default;
    QPaintEngine *paintEngine() const override { return m_engine.get(); }
    /// The texts drawn so far, in order; pieces drawn on one line joined, lines by "\n".
    QString text() const { return m_text; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return int(m_mm.width() / 25.4 * m_dpi);
        case PdmHeight:
            return int(m_mm.height() / 25.4 * m_dpi);
        case PdmWidthMM:
            return int(m_mm.width());
        case PdmHeightMM:
            return int(m_mm.height());
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return int(m_dpi + 0.5);
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(QString &text)
            : QPaintEngine(AllFeatures)
            , m_text(text)
        {
        }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawLines(const QLineF *, int) override {}
        void drawRects(const QRectF *, int) override {}
        void drawTextItem(const QPointF &p, const QTextItem &item) override
        {
            if (m_started && p.y() != m_baseline)
                m_text += u'\n';
            m_started = true;
            m_baseline = p.y();
            m_text += item.text();
        }
        Type type() const override { return User; }

    private:
        QString &m_text;
        bool m_started = false;
        double m_baseline = 0;
    };

    double m_dpi;
    QSizeF m_mm;
    QString m_text;
    std::unique_ptr<Engine> m_engine;
};

/// The text one item draws on a device of that resolution.
inline QString drawnText(const PageItem &item, double dpi)
{
    TextRecordingDevice device(dpi);
    QPainter painter(&device);
    paintItem(painter, item, dpi, dpi);
    painter.end();
    return device.text();
}

} // namespace qj::reports::testsupport
