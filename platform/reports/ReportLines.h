#pragma once
// The lines of a printed text: one routine lays them out for the screen, the printer and the
// text export, so the three agree on where a line breaks. Widths are millimetres measured in the
// text's font at its point size; a character is never split between lines.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

namespace qj::reports {

struct PageItem;

/// Text widths of one font, in millimetres.
class TextMeasure {
public:
    explicit TextMeasure(const QFont &font);
    /// The measure of the font kept for this thread: making one costs far more than measuring a
    /// cell, and the screen, the printer and the export then share the widths it remembers.
    static const TextMeasure &of(const QFont &font);

    /// The width of the text as the font shapes it.
    double width(const QString &text) const;
    /// Whether the text is no wider than room (narrower, when strictly): the same answer as
    /// comparing width(text), settled from the characters' own widths when they leave no doubt.
    bool fits(QStringView text, double room, bool strictly = false) const;
    /// A width the text takes no more than: the upper end of what its characters tell, where they
    /// leave no doubt (within a thirty-second of the body), else its width. For the widest of many
    /// values, most of which need no shaping of their own.
    double widthAtMost(QStringView text) const;
    /// The height of one line: that of "W" in the font.
    double lineHeight() const { return m_lineHeight; }

private:
    /// Bounds of the text's width from the advances of its characters and the kerning of each
    /// pair of them; false for a text with a character the bounds do not hold for.
    bool widthBounds(QStringView text, double &low, double &high) const;
    /// The advance of a character measured alone; a negative value for a character outside
    /// printable ASCII and the ideographs with their marks, or one of those not set on the
    /// font's common body.
    double advance(char16_t c) const;
    /// How much a pair of characters set together differs from their two advances.
    double pairKerning(char16_t a, char16_t b) const;

    QFont m_requested; // the font as asked for (of() finds a kept measure by it)
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_scale = 1; // millimetres per unit of the measuring font
    double m_lineHeight = 0;
    // What the bounds may still miss (shaping beyond pairs of characters): a text whose bounds
    // come within this of the room is measured.
    double m_doubt = 0;
    double m_ideograph = -1; // the advance of the font's ideographs (its common body); -1 when they differ
    // Texts measured before: a report measures the same values (a publisher, a date, the
    // beginnings of a long title) over and over, and shaping a text costs far more than a look-up.
    mutable QHash<QString, double> m_widths;
    // Advances of single characters in pages of 256 (NaN: not measured yet), and the kerning of
    // the pairs met so far (ASCII with ASCII in a table, pairs with an ideograph by their codes).
    mutable std::array<std::unique_ptr<std::array<double, 256>>, 256> m_advances;
    mutable std::vector<double> m_asciiPairs;
    mutable QHash<quint32, double> m_mixedPairs;
};

/// The lines of a text in a box of the given width: the text loses its LF characters and is
/// cut at each CR; with autoSize each piece is a line as it stands. Otherwise words (ending after
/// a blank, CR or "-") fill each line: a word too wide for an empty line keeps what fits and
/// loses the rest, a word too wide for any line is shortened to fit and stands alone; without
/// wordWrap the rest of a piece after its first full line is dropped.
QStringList formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize,
                        bool wordWrap);
/// The same into lines (replacing its content), which keeps its room for the next text: the
/// export formats every field of every row.
void formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize, bool wordWrap,
                 QStringList &lines);

/// How many of the lines fit the item's box (at least one: a box always shows its first line).
int linesThatFit(const PageItem &item, int lineCount);
/// Keeps the lines of a stretching text item that fit its box and answers the others, which
/// continue on the next page.
QStringList keepFittingLines(PageItem &item);

/// A text item sized to its text: the width becomes the widest line (plus the frame's pen for
/// framed sides); a right-aligned box keeps its right edge, a centred one its centre; the
/// height is raised to one line when lower.
void fitToText(PageItem &item);

} // namespace qj::reports
