#include "platform/reports/ReportLines.h"

#include "platform/reports/PrintFonts.h"
#include "platform/reports/ReportPage.h"
#include "platform/reports/ReportTemplate.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qj::reports {

namespace {
// Fonts are measured at 720 dots per inch: fine enough that a tenth of a millimetre counts.
constexpr double MeasureDpi = 720;

QFont measuringFont(QFont font)
{
    font = printFont(font); // as the text is drawn
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    font.setPixelSize(std::max(1, int(points * MeasureDpi / 72 + 0.5)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

/// Beyond this many texts (or pairs of characters) the remembered widths start afresh (a long
/// report's unique values would otherwise pile up).
constexpr qsizetype RememberedWidths = 1 << 16;

constexpr char16_t FirstAscii = 0x20, LastAscii = 0x7E;
constexpr int AsciiCount = LastAscii - FirstAscii + 1;

bool isAscii(char16_t c) { return c >= FirstAscii && c <= LastAscii; }
/// The unified ideographs (with extension A): set on one square body in a Chinese font.
bool isIdeograph(char16_t c) { return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF); }
/// The ideographs and the Chinese marks and full-width forms set with them (not the full-width
/// Latin letters, which belong to Latin text): those a font sets on its common body.
bool isFullWidth(char16_t c)
{
    return isIdeograph(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF20) ||
           (c >= 0xFF3B && c <= 0xFF40) || (c >= 0xFF5B && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

constexpr double Unknown = std::numeric_limits<double>::quiet_NaN();

} // namespace

TextMeasure::TextMeasure(const QFont &font)
    : m_requested(font)
    , m_font(measuringFont(font))
    , m_metrics(m_font)
    , m_asciiPairs(size_t(AsciiCount * AsciiCount), Unknown)
{
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : 9;
    m_scale = (points * MeasureDpi / 72) / m_font.pixelSize() * 25.4 / MeasureDpi;
    m_lineHeight = m_metrics.boundingRect(QStringLiteral("W")).height() * m_scale;
    if (m_lineHeight <= 0)
        m_lineHeight = points * 25.4 / 72;
    // The bounds below were found exact to the last bit on many texts in several fonts; this is
    // room for a shaping rule they do not know of, a thirty-second of the font's body (a tenth
    // of a millimetre at 9 points): a text that comes closer to its box is measured.
    m_doubt = m_font.pixelSize() * m_scale / 32;
    // The ideographs take the bounds only where they share one advance and do not kern: probed
    // on a few common pairs here, and each ideograph's own advance checked when first met.
    const double body = m_metrics.horizontalAdvance(QStringLiteral("中")) * m_scale;
    bool plain = body > 0;
    for (const QString &pair : {QStringLiteral("中文"), QStringLiteral("图书"), QStringLiteral("一二"),
                                QStringLiteral("馆藏"), QStringLiteral("出版")}) {
        if (!plain)
            break;
        plain = m_metrics.horizontalAdvance(pair) * m_scale == 2 * body &&
                m_metrics.horizontalAdvance(pair.mid(1, 1)) * m_scale == body;
    }
    m_ideograph = plain ? body : -1;
}

const TextMeasure &TextMeasure::of(const QFont &font)
{
    // Kept for the thread's life and never destroyed: a font's metrics must not be released
    // after the application that made them. A report uses a handful of fonts.
    thread_local std::vector<std::unique_ptr<TextMeasure>> *kept = nullptr;
    if (!kept)
        kept = new std::vector<std::unique_ptr<TextMeasure>>;
    for (const std::unique_ptr<TextMeasure> &m : *kept)
        if (m->m_requested == font)
            return *m;
    kept->push_back(std::make_unique<TextMeasure>(font));
    return *kept->back();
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

bool TextMeasure::fits(QStringView text, double room, bool strictly) const
{
    double low = 0, high = 0;
    if (widthBounds(text, low, high)) {
        if (high + m_doubt < room)
            return true;
        if (low - m_doubt > room)
            return false;
    }
    const double w = width(text.toString());
    return strictly ? w < room : w <= room;
}

double TextMeasure::widthAtMost(QStringView text) const
{
    double low = 0, high = 0;
    if (widthBounds(text, low, high))
        return high + m_doubt;
    return width(text.toString());
}

double TextMeasure::advance(char16_t c) const
{
    if (!isAscii(c) && !(m_ideograph > 0 && isFullWidth(c)))
        return -1;
    std::unique_ptr<std::array<double, 256>> &page = m_advances[c >> 8];
    if (!page) {
        page = std::make_unique<std::array<double, 256>>();
        page->fill(Unknown);
    }
    double &a = (*page)[c & 0xFF];
    if (std::isnan(a)) {
        a = m_metrics.horizontalAdvance(QString(QChar(c))) * m_scale;
        if (isFullWidth(c) && a != m_ideograph)
            a = -1; // set on another body (or by another font): measured with its text
    }
    return a;
}

double TextMeasure::pairKerning(char16_t a, char16_t b) const
{
    if (isIdeograph(a) && isIdeograph(b))
        return 0; // probed when the measure was made (pairs with a mark are measured)
    const auto measured = [&] {
        const char16_t pair[] = {a, b};
        return m_metrics.horizontalAdvance(QString(reinterpret_cast<const QChar *>(pair), 2)) * m_scale -
               advance(a) - advance(b);
    };
    if (isAscii(a) && isAscii(b)) {
        double &k = m_asciiPairs[size_t((a - FirstAscii) * AsciiCount + (b - FirstAscii))];
        if (std::isnan(k))
            k = measured();
        return k;
    }
    const quint32 key = quint32(a) << 16 | b;
    const auto known = m_mixedPairs.constFind(key);
    if (known != m_mixedPairs.constEnd())
        return *known;
    if (m_mixedPairs.size() >= RememberedWidths)
        m_mixedPairs.clear();
    return *m_mixedPairs.insert(key, measured());
}

bool TextMeasure::widthBounds(QStringView text, double &low, double &high) const
{
    double sum = 0, less = 0, more = 0;
    char16_t previous = 0;
    // A blank after an ideograph may be set in the ideograph's font when the text's own font
    // lacks ideographs; a pair holds that for the first blank, the ones after it are measured.
    bool blanksAfterIdeograph = false;
    // Digits, marks and blanks take the script of the letters around them, and a font may set
    // them otherwise for Latin text than alone: the bounds hold for texts of Latin letters and
    // single blanks, and for texts without Latin letters, where every character is measured in
    // the setting it has in the text.
    bool letters = false, others = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const double a = advance(c);
        if (a < 0)
            return false;
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
        letters = letters || letter;
        others = others || (!letter && c != u' ') || (c == u' ' && previous == u' ');
        if (letters && others)
            return false;
        if (previous) {
            if (c == u' ' && previous == u' ' && blanksAfterIdeograph)
                return false;
            const double k = pairKerning(previous, c);
            (k < 0 ? less : more) += k;
        }
        if (isFullWidth(c))
            blanksAfterIdeograph = true;
        else if (c != u' ')
            blanksAfterIdeograph = false;
        sum += a;
        previous = c;
    }
    // Whether a pair's kerning applies in a longer text may depend on the text around it: the
    // bounds hold with and without it.
    low = sum + less;
    high = sum + more;
    return true;
}

namespace {

/// Where each character of the text ends (a surrogate pair is one character, never split).
std::vector<qsizetype> characterEnds(QStringView text)
{
    std::vector<qsizetype> ends;
    ends.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size())
            ++i;
        ends.push_back(i + 1);
    }
    return ends;
}

/// The longest run of whole characters from the start of the word whose text passes `fits`, the
/// width of such a run growing with its length (so the first character that does not fit ends
/// it): found by halving rather than by measuring one more character at a time.
template <class Fits>
QString longestFitting(const QString &word, Fits fits)
{
    // Without surrogate pairs every character is one unit: no table of ends is needed.
    const bool pairs = std::any_of(word.cbegin(), word.cend(), [](QChar c) { return c.isHighSurrogate(); });
    const std::vector<qsizetype> ends = pairs ? characterEnds(word) : std::vector<qsizetype>();
    const auto end = [&](qsizetype characters) { return pairs ? ends[size_t(characters - 1)] : characters; };
    qsizetype low = 0, high = pairs ? qsizetype(ends.size()) : word.size(); // [0, low) fit; beyond high not
    while (low < high) {
        const qsizetype mid = (low + high + 1) / 2;
        if (fits(QStringView(word).first(end(mid))))
            low = mid;
        else
            high = mid - 1;
    }
    return low == 0 ? QString() : word.first(end(low));
}

QStringList words(const QString &piece)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('\r')) {
            out << piece.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    if (start < piece.size())
        out << piece.mid(start);
    return out;
}

} // namespace

QStringList formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize,
                        bool wordWrap)
{
    QStringList lines;
    formatLines(text, width, measure, autoSize, wordWrap, lines);
    return lines;
}

void formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize, bool wordWrap,
                 QStringList &lines)
{
    lines.clear();
    // Most texts are one piece: one that fits is one quick answer, no copies; one word too
    // wide (a Chinese title has no blanks) keeps what fits of it.
    bool breaks = false, wordEnds = false; // CR or LF; a blank or "-"
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        breaks = breaks || u == u'\n' || u == u'\r';
        wordEnds = wordEnds || u == u' ' || u == u'-';
    }
    if (!breaks) {
        if (autoSize || measure.fits(text, width)) {
            lines << text;
            return;
        }
        if (!wordEnds) {
            lines << longestFitting(text, [&](QStringView t) { return measure.fits(t, width, true); });
            return;
        }
    }
    QString plain = text;
    if (plain.contains(QLatin1Char('\n')))
        plain.remove(QLatin1Char('\n'));
    const QStringList pieces =
        plain.contains(QLatin1Char('\r')) ? plain.split(QLatin1Char('\r')) : QStringList{plain};
    if (autoSize) {
        lines = pieces;
        return;
    }

    for (const QString &piece : pieces) {
        // A piece that fits whole is one line (every part of it fits too).
        if (measure.fits(piece, width)) {
            lines << piece;
            continue;
        }
        // One word too wide (a Chinese title has no blanks): what fits of it is the line.
        if (!piece.contains(QLatin1Char(' ')) && !piece.contains(QLatin1Char('-'))) {
            lines << longestFitting(piece, [&](QStringView t) { return measure.fits(t, width, true); });
            continue;
        }
        QString line;
        bool finished = false;
        const qsizetype before = lines.size();
        for (QString word : words(piece)) {
            if (!measure.fits(QString(line + word), width)) {
                if (line.isEmpty()) {
                    // Whole characters move onto the line while they fit; the rest is lost.
                    line = longestFitting(word, [&](QStringView t) { return measure.fits(t, width, true); });
                    word.clear();
                }
                lines << line;
                line.clear();
                if (!word.isEmpty() && !measure.fits(word, width)) {
                    const QString fitting =
                        longestFitting(word, [&](QStringView t) { return measure.fits(t, width); });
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
}

int linesThatFit(const PageItem &item, int lineCount)
{
    const double lineHeight = TextMeasure::of(item.font).lineHeight();
    const int room = lineHeight > 0 ? int((item.rect.height() + 0.001) / lineHeight) : lineCount;
    return std::min(lineCount, std::max(1, room));
}

QStringList keepFittingLines(PageItem &item)
{
    QStringList lines =
        formatLines(item.text, item.rect.width(), TextMeasure::of(item.font), item.autoSize, item.wordWrap);
    const int fit = linesThatFit(item, int(lines.size()));
    const QStringList rest = lines.mid(fit);
    lines = lines.mid(0, fit);
    item.text = lines.join(QLatin1Char('\r'));
    return rest;
}

void fitToText(PageItem &item)
{
    const TextMeasure &measure = TextMeasure::of(item.font);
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
