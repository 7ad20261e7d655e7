#pragma once
// The lines of a printed text: one routine lays them out for the screen, the printer and the
// text export, so the three agree on where a line breaks. Widths are millimetres measured in the
// text's font at its point size; a character is never split between lines.
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringList>

namespace qj::reports {

struct PageItem;

/// Text widths of one font, in millimetres.
class TextMeasure {
public:
    explicit TextMeasure(const QFont &font);
    double width(const QString &text) const;
    /// The height of one line: that of "W" in the font.
    double lineHeight() const { return m_lineHeight; }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    double m_scale = 1; // millimetres per unit of the measuring font
    double m_lineHeight = 0;
    // Texts measured before: a report measures the same values (a publisher, a date, the
    // beginnings of a long title) over and over, and shaping a text costs far more than a look-up.
    mutable QHash<QString, double> m_widths;
};

/// The lines of a text in a box of the given width: the text loses its LF characters and is
/// cut at each CR; with autoSize each piece is a line as it stands. Otherwise words (ending after
/// a blank, CR or "-") fill each line: a word too wide for an empty line keeps what fits and
/// loses the rest, a word too wide for any line is shortened to fit and stands alone; without
/// wordWrap the rest of a piece after its first full line is dropped.
QStringList formatLines(const QString &text, double width, const TextMeasure &measure, bool autoSize,
                        bool wordWrap);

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
