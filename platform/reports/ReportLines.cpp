#include "platform/reports/ReportLines.h"

#include "platform/reports/ReportPage.h"
#include "platform/reports/ReportTemplate.h"

#include <QFontMetricsF>

namespace qj::reports {

namespace {
// Fonts are measured at 720 dots per inch: fine enough that a tenth of a millimetre counts.
constexpr double MeasureDpi = 720;
} // namespace

namespace {

QFont measuringFont(QFont font)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    font.setPixelSize(std::max(1, int(points * MeasureDpi / 72 + 0.5)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

/// Beyond this many texts the remembered widths start afresh (a long report's unique values
/// would otherwise pile up).
constexpr qsizetype RememberedWidths = 1 << 16;

} // namespace

TextMeasure::TextMeasure(const QFont &font)
    : m_font(measuringFont(font))
    , m_metrics(m_font)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    m_scale = (points * MeasureDpi / 72) / m_font.pixelSize() * 25.4 / MeasureDpi;
    m_lineHeight = m_metrics.boundingRect(QStringLiteral("W")).height() * m_scale;
    if (m_lineHeight <= 0)
        m_lineHeight = points * 25.4 / 72;
}

double TextMeasure::width(const QString &text) const
{
    const auto known = m_widths.constFind(text);
    if (known != m_widths.constEnd())
        return *known;
    if (m_widths.size() >= RememberedWidths)
        m_widths.clear();
    const double w = m_metrics.horizontalAdvance(text) * m_scale;
    m_widths.insert(text, w);
    return w;
}

namespace {

/// Characters as units that are never split (a surrogate pair stays together).
QStringList characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

QStringList words(const QString &piece)
{
    QStringList out;
    QString word;
    for (QChar c : piece) {
        word += c;
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\r')) {
            out << word;
            word.clear();
        }
    }
    if (!word.isEmpty())
        out << word;
    return out;
}

} // namespace

QStringList formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize,
                        bool wordWrap)
{
    QString plain = text;
    plain.remove(QLatin1Char('\n'));
    const QStringList pieces = plain.split(QLatin1Char('\r'));
    if (autoSize)
        return pieces;

    QStringList lines;
    for (const QString &piece : pieces) {
        QString line;
        bool finished = false;
        const qsizetype before = lines.size();
        for (QString word : words(piece)) {
            if (measure.width(line + word) > width) {
                if (line.isEmpty()) {
                    // Whole characters move onto the line while they fit; the rest is lost.
                    for (const QString &c : characters(word)) {
                        if (measure.width(line + c) >= width)
                            break;
                        line += c;
                    }
                    word.clear();
                }
                lines << line;
                line.clear();
                if (!word.isEmpty() && measure.width(word) > width) {
                    QStringList chars = characters(word);
                    while (!chars.isEmpty() && measure.width(chars.join(QString())) > width)
                        chars.removeLast();
                    lines << (width > 0 ? chars.join(QString()) : QString());
                    word.clear();
                }
                if (!wordWrap) {
                    finished = true;
                    break;
                }
            }
            line += word;
        }
        // An empty rest after a closed line adds no blank line of its own.
        if (!finished && !(line.isEmpty() && lines.size() > before))
            lines << line;
    }
    return lines;
}

int linesThatFit(const PageItem &item, int lineCount)
{
    const double lineHeight = TextMeasure(item.font).lineHeight();
    const int room = lineHeight > 0 ? int((item.rect.height() + 0.001) / lineHeight) : lineCount;
    return std::min(lineCount, std::max(1, room));
}

QStringList keepFittingLines(PageItem &item)
{
    QStringList lines =
        formatLines(item.text, item.rect.width(), TextMeasure(item.font), item.autoSize, item.wordWrap);
    const int fit = linesThatFit(item, int(lines.size()));
    const QStringList rest = lines.mid(fit);
    lines = lines.mid(0, fit);
    item.text = lines.join(QLatin1Char('\r'));
    return rest;
}

void fitToText(PageItem &item)
{
    const TextMeasure measure(item.font);
    double widest = 0;
    for (const QString &line : formatLines(item.text, item.rect.width(), measure, true, item.wordWrap))
        widest = std::max(widest, measure.width(line));
    if (item.frame & FrameLeft)
        widest += item.penWidth;
    if (item.frame & FrameRight)
        widest += item.penWidth;
    // The painter leaves a little room inside a framed side.
    widest += (item.frame & FrameLeft ? 0.8 : 0) + (item.frame & FrameRight ? 0.8 : 0);
    QRectF r = item.rect;
    if (item.align & Qt::AlignRight)
        r.setLeft(r.right() - widest);
    else if (item.align & Qt::AlignHCenter)
        r = QRectF(r.center().x() - widest / 2, r.top(), widest, r.height());
    else
        r.setWidth(widest);
    if (r.height() < measure.lineHeight())
        r.setHeight(measure.lineHeight());
    item.rect = r;
}

} // namespace qj::reports
