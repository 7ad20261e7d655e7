#include "platform/reports/ReportLines.h"

#include "platform/reports/ReportPage.h"
#include "platform/reports/ReportTemplate.h"

#include <QFontMetricsF>

#include <functional>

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

/// The longest run of whole characters from the start of `characters` whose text passes
/// `fits`, the width of such a run growing with its length (so the first character that does
/// not fit ends it): found by halving rather than by measuring one more character at a time.
QString longestFitting(const QStringList &characters, const std::function<bool(const QString &)> &fits)
{
    qsizetype low = 0, high = characters.size(); // characters[0, low) fit; beyond high do not
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(characters.mid(0, mid).join(QString())))
            low = mid;
        else
            high = mid - 1;
    }
    return characters.mid(0, low).join(QString());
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
        // A piece that fits whole is one line (every part of it fits too): one measure.
        if (measure.width(piece) <= width) {
            lines << piece;
            continue;
        }
        QString line;
        bool finished = false;
        const qsizetype before = lines.size();
        for (QString word : words(piece)) {
            if (measure.width(line + word) > width) {
                if (line.isEmpty()) {
                    // Whole characters move onto the line while they fit; the rest is lost.
                    line = longestFitting(characters(word),
                                          [&](const QString &text) { return measure.width(text) < width; });
                    word.clear();
                }
                lines << line;
                line.clear();
                if (!word.isEmpty() && measure.width(word) > width) {
                    const QString fitting = longestFitting(
                        characters(word), [&](const QString &text) { return measure.width(text) <= width; });
                    lines << (width > 0 ? fitting : QString());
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
