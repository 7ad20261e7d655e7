/*
 * Builds the in-memory report for a grid printout. CreateReport makes the report once, with the
 * page's paper and margins and a page header band, and the band builders then stack expression
 * lines, titles and panel controls on bands, converting screen pixels to millimetres as each
 * object is placed. Expression lines are split into left, centre and right parts, each an
 * auto-sized expression object across the printable width. A panel is either copied control by
 * control onto a band or, for the exports, turned into quoted text lines with each text at its
 * character column. RowsPerPage estimates data rows from the same fonts and lines, and FontList
 * caches the installed fonts with their family codes.
 */
#include "lib/gridprint/uXJPrintCustomGrid.h"

#include "lib/gridprint/uXJShape.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExpr.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QTimeEdit>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace qj::gridprint {

using qj::reports::BandKind;
using qj::reports::ObjectKind;
using qj::reports::ReportBand;
using qj::reports::ReportObject;

// ----- expression lines -----

TExprLine splitExprLine(const QString &line)
{
    // Scans character by character: a quote opens a literal that runs to the same quote, and
    // outside literals a doubled '<', '|' or '>' switches the part that later characters go to.
    // Markers are dropped; every other character, quotes included, is kept. Example: "'a>>b' >> c"
    // gives left 'a>>b' and right c.
    QString parts[3];
    int part = 0;
    QChar quote;
    for (int i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (i + 1 < line.size() && line[i + 1] == c &&
                   (c == QLatin1Char('<') || c == QLatin1Char('|') || c == QLatin1Char('>'))) {
            part = c == QLatin1Char('<') ? 0 : c == QLatin1Char('|') ? 1 : 2;
            ++i;
            continue;
        }
        parts[part] += c;
    }
    return {parts[0].trimmed(), parts[1].trimmed(), parts[2].trimmed()};
}

QString quotedExpr(const QString &text)
{
    // Doubling each single quote keeps it inside the literal: it's becomes 'it''s'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// ----- measures -----

double TPrintCustomGrid::screenPixelsPerInch()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // When there is no primary screen, 96 pixels per inch are assumed, so the conversions still
    // give usable lengths.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

// Example at 96 ppi: 96 pixels are 25.4 mm, and 10 mm round to 38 pixels.
double TPrintCustomGrid::pixelsToMm(double pixels) { return pixels / screenPixelsPerInch() * 25.4; }

int TPrintCustomGrid::mmToPixels(double mm) { return int(std::lround(mm / 25.4 * screenPixelsPerInch())); }

int TPrintCustomGrid::TextHeight(const QFont &font, const QString &text)
{
    Q_UNUSED(text) // one line of any text is as high as the font's line
    return QFontMetrics(font).height();
}

int TPrintCustomGrid::TextWidth(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

namespace {

int lineHeight(const TPrintFont &font)
{
    return TPrintCustomGrid::TextHeight(font.font, QStringLiteral("Wg"));
}

// Tests the lower-cased name against the word groups in a fixed order, so the first group that
// matches wins. A name with both "mono" and "sans" is modern (3), and serif words count as roman
// only when "sans" is absent. A name matching no word is modern when it is installed and
// fixed-pitch, else 0.
int familyCode(const QString &name)
{
    const QString n = name.toLower();
    auto has = [&](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&](const char *w) { return n.contains(QString::fromUtf8(w)); });
    };
    if (has({"mono", "courier", "fixed", "仿宋"}))
        return 3;
    if (has({"script", "hand", "楷", "kai"}))
        return 4;
    if (has({"serif", "times", "song", "ming", "宋", "明", "roman"}) && !n.contains(QStringLiteral("sans")))
        return 1;
    if (has({"sans", "arial", "helvetica", "hei", "黑", "gothic"}))
        return 2;
    if (has({"symbol", "dingbat", "emoji"}))
        return 5;
    return QFontDatabase::families().contains(name) && QFontDatabase::isFixedPitch(name) ? 3 : 0;
}

// Each text is an auto-sized, single-line expression object, top-aligned in its rectangle; only
// the horizontal alignment comes from the caller.
ReportObject printedText(const QString &expression, const TPrintFont &font, const QRectF &rectMm,
                         Qt::Alignment align)
{
    ReportObject o;
    o.kind = ObjectKind::Expression;
    o.text = expression;
    o.setFont(font.font);
    o.color = font.color;
    o.rect = rectMm;
    o.align = align | Qt::AlignTop;
    o.autoSize = true;
    o.wordWrap = false;
    return o;
}

// Pictures travel in report objects as PNG bytes.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A hidden control is never in a slice, even when both bounds are 0.
bool inSlice(const QWidget *control, int startY, int endY)
{
    if (control->isHidden())
        return false;
    if (startY == 0 && endY == 0)
        return true;
    return control->y() >= startY && control->y() <= endY;
}

/// A control's printed text and how far below its top it prints; nullopt for controls that
/// print no text (and for those the grid printer does not know).
struct ControlText {
    QString text;
    int dy = 0;
};

QString checkedRadioText(const QGroupBox *group)
{
    for (const QRadioButton *b : group->findChildren<QRadioButton *>())
        if (b->isChecked())
            return b->text();
    return {};
}

// dy places the text within the control. On a band, edits and lists are centred vertically; in
// text lines they use fixed offsets. Example: a 24-pixel-high line edit with a 16-pixel font
// prints 4 pixels below its top on a band.
std::optional<ControlText> controlText(const QWidget *w, bool asTextLine)
{
    const QFontMetrics fm(w->font());
    const int centred = std::max(0, (w->height() - fm.height()) / 2);
    const int editDy = asTextLine ? 0 : centred;
    const int listDy = asTextLine ? 2 : centred;
    if (auto *b = qobject_cast<const QCheckBox *>(w))
        return ControlText{(b->isChecked() ? QStringLiteral("√ ") : QStringLiteral("□ ")) + b->text(), 0};
    if (auto *b = qobject_cast<const QRadioButton *>(w))
        return ControlText{(b->isChecked() ? QStringLiteral("⊙ ") : QStringLiteral("○ ")) + b->text(), 0};
    if (auto *d = qobject_cast<const QDateTimeEdit *>(w)) {
        // A time-only edit prints its time on a band, but its date in a text line; the date takes
        // the Chinese form when the display format contains 年.
        const bool timeOnly = !(d->displayedSections() & QDateTimeEdit::DateSections_Mask);
        QString text;
        if (timeOnly && !asTextLine)
            text = d->time().toString(QStringLiteral("hh:mm:ss"));
        else if (d->displayFormat().contains(QStringLiteral("年")))
            text = d->date().toString(QStringLiteral("yyyy年M月d日"));
        else
            text = d->date().toString(QStringLiteral("yyyy-MM-dd"));
        return ControlText{text, listDy};
    }
    if (auto *c = qobject_cast<const QComboBox *>(w))
        return ControlText{c->currentText(), listDy};
    if (auto *e = qobject_cast<const QLineEdit *>(w))
        return ControlText{e->text(), editDy};
    if (auto *g = qobject_cast<const QGroupBox *>(w)) {
        // Its radio buttons are not direct children of the panel, so this title plus the checked
        // button's text is the only text the group gives. A group box without radio buttons prints
        // nothing here.
        if (g->findChildren<QRadioButton *>().isEmpty())
            return std::nullopt;
        return ControlText{g->title() + QLatin1Char(' ') + checkedRadioText(g), asTextLine ? 2 : 3};
    }
    if (auto *l = qobject_cast<const QLabel *>(w)) {
        // A label showing a pixmap is printed as a picture by PrintPanelControls, so it gives no
        // text here.
        if (!l->pixmap().isNull())
            return std::nullopt;
        return ControlText{l->text(), 0};
    }
    return std::nullopt;
}

} // namespace

// ----- the component -----

TPrintCustomGrid::TPrintCustomGrid(QObject *owner)
    : QObject(owner)
{
}

TPrintCustomGrid::~TPrintCustomGrid() { releaseReport(); }

qj::reports::ReportTemplate &TPrintCustomGrid::Template()
{
    Q_ASSERT(m_report);
    return m_report->reportTemplate();
}

void TPrintCustomGrid::releaseReport()
{
    m_report.reset();
    m_built = false;
}

void TPrintCustomGrid::SetUseMDIPreview(bool on)
{
    // m_built doubles as the state: turning on when already built, or off when not, returns at
    // once.
    if (on == m_built)
        return;
    // One preview window serves every report, so there is no preview class to swap: the flag
    // says whether a built report is held.
    if (on && BuildReport()) {
        m_built = true;
        return;
    }
    releaseReport();
}

double TPrintCustomGrid::bandWidthMm() const
{
    return m_page.Width() - m_page.LeftMargin() - m_page.RightMargin();
}

void TPrintCustomGrid::CreateReport()
{
    // Only the first call makes the report. Later calls keep the present template, so page or
    // title changes made afterwards need releaseReport first.
    if (m_report)
        return;
    m_report = std::make_unique<TRMReport>();
    qj::reports::ReportTemplate t;
    t.title = m_pageTitle2.isEmpty() ? m_pageTitle1 : m_pageTitle2;
    t.page.width = m_page.Width();
    t.page.height = m_page.Length();
    t.page.marginLeft = m_page.LeftMargin();
    t.page.marginRight = m_page.RightMargin();
    t.page.marginTop = m_page.TopMargin();
    t.page.marginBottom = m_page.BottomMargin();
    t.ensureBand(BandKind::MasterData).height = 0;
    // The template must be set before the page header is built, because bandOf reads it through
    // Template().
    m_report->setTemplate(t);
    // This goes through bandOf, which calls CreateReport again; m_report is already set at this
    // point, so that call returns at once.
    BuildPageHeaderBand();
}

// Each line takes one font line height. Its left, centre and right parts share one rectangle
// across the printable width and differ only in alignment, and a blank line still prints a single
// space so it keeps its height. Example: three lines of a 16-pixel font from topPx 10 occupy 10 to
// 58 and answer 48.
int TPrintCustomGrid::addExprLines(ReportBand &band, const QStringList &lines, const TPrintFont &font,
                                   int topPx, bool quarterOffset)
{
    const double width = bandWidthMm();
    int y = topPx;
    for (const QString &line : lines) {
        const TExprLine parts = splitExprLine(line);
        const int h = lineHeight(font);
        // quarterOffset moves each text down by h / 4 (integer division: 4 pixels for a 16-pixel
        // line). y still advances by h, so the quarter is not counted in the pixels answered.
        const double top = pixelsToMm(y + (quarterOffset ? h / 4 : 0));
        const QRectF rect(0, top, width, pixelsToMm(h));
        if (parts.isBlank()) {
            band.objects.push_back(printedText(QStringLiteral("' '"), font, rect, Qt::AlignLeft));
        } else {
            if (!parts.left.isEmpty())
                band.objects.push_back(printedText(parts.left, font, rect, Qt::AlignLeft));
            if (!parts.centre.isEmpty())
                band.objects.push_back(printedText(parts.centre, font, rect, Qt::AlignHCenter));
            if (!parts.right.isEmpty())
                band.objects.push_back(printedText(parts.right, font, rect, Qt::AlignRight));
        }
        y += h;
    }
    return y - topPx;
}

// Asking for a band makes the report when none exists. A band already in the template is returned
// as it stands, with its objects and height kept.
ReportBand &TPrintCustomGrid::bandOf(BandKind kind)
{
    CreateReport();
    qj::reports::ReportTemplate &t = Template();
    if (ReportBand *band = t.band(kind))
        return *band;
    ReportBand &band = t.ensureBand(kind);
    band.height = 0;
    return band;
}

void TPrintCustomGrid::BuildPageHeaderBand()
{
    ReportBand &band = bandOf(BandKind::PageHeader);
    // With no page head lines, the band stays as bandOf returns it. Otherwise it is cleared and
    // rebuilt, so repeated calls do not stack the lines twice.
    if (m_pageHeadExpr.isEmpty())
        return;
    band.height = 0;
    band.objects.clear();
    const int used = addExprLines(band, m_pageHeadExpr, m_pageHeadFont, 0, false);
    // Example: two 16-pixel lines plus the 5 pixels give 37 pixels, about 9.8 mm at 96 ppi.
    band.height = pixelsToMm(used + 5);
}

void TPrintCustomGrid::BuildPageFooterBand()
{
    ReportBand &band = bandOf(BandKind::PageFooter);
    if (m_pageFootExpr.isEmpty())
        return;
    // The footer is not cleared: its lines go below whatever the band already holds, and the band
    // grows by their height. The height round-trips through pixels, so rounding can move the lines
    // by up to half a pixel.
    const int top = mmToPixels(band.height);
    const int used = addExprLines(band, m_pageFootExpr, m_pageFootFont, top, false);
    band.height += pixelsToMm(used);
}

// Titles are centred one under another at the band's present height. The band grows by 1.25 times
// each title's height, leaving a quarter line below it.
void TPrintCustomGrid::BuildTitleBand(ReportBand &band)
{
    const double width = bandWidthMm();
    for (const auto &[title, font] :
         {std::pair(m_pageTitle1, m_pageTitle1Font), std::pair(m_pageTitle2, m_pageTitle2Font)}) {
        if (title.trimmed().isEmpty())
            continue;
        const int h = TextHeight(font.font, title);
        band.objects.push_back(printedText(quotedExpr(title), font,
                                           QRectF(0, band.height, width, pixelsToMm(h)), Qt::AlignHCenter));
        band.height += pixelsToMm(h * 1.25);
    }
    // A head panel takes precedence over head expression lines; only one of them is printed.
    if (m_gridHeadPanel) {
        PrintPanelControls(m_gridHeadPanel, m_headStartY, band, m_headEndY);
    } else if (!m_gridHeadExpr.isEmpty()) {
        const int used =
            addExprLines(band, m_gridHeadExpr, m_gridHeadExprFont, mmToPixels(band.height), true);
        // Three pixels below the head lines separate them from what follows on the band.
        band.height += pixelsToMm(used + 3);
    }
}

void TPrintCustomGrid::BuildSummaryBand(ReportBand &band)
{
    if (m_gridFootPanel) {
        PrintPanelControls(m_gridFootPanel, m_footStartY, band, m_footEndY);
    } else if (!m_gridFootExpr.isEmpty()) {
        const int used =
            addExprLines(band, m_gridFootExpr, m_gridFootExprFont, mmToPixels(band.height), true);
        band.height += pixelsToMm(used + 3);
    }
}

void TPrintCustomGrid::PrintPanelControls(QWidget *panel, int startY, ReportBand &band, int endY)
{
    if (!panel || endY < startY)
        return;
    const bool whole = startY == 0 && endY == 0;
    const int former = mmToPixels(band.height);
    // shift moves controls from panel coordinates to the band, so the slice's startY lands at the
    // band's present height. Example: for a band 50 pixels high and a slice of 100 to 160, a
    // control at y 120 is placed at 70 and the band grows by 60 pixels.
    const int shift = former - (whole ? 0 : startY);
    band.height += pixelsToMm(whole ? panel->height() : endY - startY);
    std::vector<ReportObject> behind; // shapes go to the back
    for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!inSlice(w, startY, endY))
            continue;
        const QRectF bounds(pixelsToMm(w->x()), pixelsToMm(w->y() + shift), pixelsToMm(w->width()),
                            pixelsToMm(w->height()));
        if (auto *shape = dynamic_cast<TShape *>(w)) {
            ReportObject o;
            o.rect = bounds;
            // The pen is at least one pixel wide, so a zero-width pen still prints a line.
            o.penWidth = pixelsToMm(std::max(1.0, shape->Pen().widthF()));
            o.color = shape->Pen().color();
            // The comparison relies on the order of TShapeType: every type at or before stSquare
            // becomes a report rectangle.
            if (shape->Shape() <= TShapeType::stSquare) {
                // Square corners: the report's own rectangle, sharp at any zoom.
                o.kind = ObjectKind::Rect;
                if (shape->Brush().style() != Qt::NoBrush)
                    o.fill = shape->Brush().color();
            } else {
                // Rounded and round figures are drawn as the window draws them, at print
                // resolution.
                o.kind = ObjectKind::Picture;
                o.keepAspect = false;
                // The shape is painted at four times its pixel size on a transparent image. It
                // stays sharp when stretched to its millimetre rectangle, and the band shows
                // through around the figure.
                QImage image(w->size() * 4, QImage::Format_ARGB32);
                image.fill(Qt::transparent);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(4, 4);
                shape->drawInto(p, QRectF(QPointF(0, 0), QSizeF(w->size())));
                p.end();
                o.imageData = pngOf(image);
            }
            behind.push_back(o);
            continue;
        }
        if (auto *l = qobject_cast<QLabel *>(w); l && !l->pixmap().isNull()) {
            ReportObject o;
            o.kind = ObjectKind::Picture;
            o.rect = bounds;
            // A label that scales its contents is stretched to its rectangle; otherwise the
            // picture keeps its proportions.
            o.keepAspect = !l->hasScaledContents();
            o.imageData = pngOf(l->pixmap().toImage());
            band.objects.push_back(o);
            continue;
        }
        const std::optional<ControlText> t = controlText(w, false);
        if (!t)
            continue;
        // Texts print in the control's own font and foreground colour.
        TPrintFont font{w->font(), w->palette().color(w->foregroundRole())};
        const int h = TextHeight(font.font, t->text.isEmpty() ? QStringLiteral("W") : t->text);
        band.objects.push_back(
            printedText(quotedExpr(t->text), font,
                        QRectF(bounds.x(), pixelsToMm(w->y() + shift + t->dy), bounds.width(), pixelsToMm(h)),
                        Qt::AlignLeft));
    }
    // Inserting at the front puts the shapes before the band's earlier objects as well, not only
    // before this panel's.
    band.objects.insert(band.objects.begin(), behind.begin(), behind.end());
}

// Takes the same slice as PrintPanelControls but with the text-line offsets; controls with no
// text, or an empty one, are left out.
std::vector<TPanelText> TPrintCustomGrid::panelTexts(QWidget *panel, int startY, int endY)
{
    std::vector<TPanelText> texts;
    if (!panel || endY < startY)
        return texts;
    for (QWidget *w : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!inSlice(w, startY, endY))
            continue;
        const std::optional<ControlText> t = controlText(w, true);
        if (t && !t->text.isEmpty())
            texts.push_back({w->y() + t->dy, w->x(), w->height(), t->text});
    }
    return texts;
}

// Each line gathers the texts whose tops lie above the bottom of the line's first, topmost text,
// so controls on nearly the same row share a line. Each text starts at the column left /
// charWidth, with the line's length measured by gbkLength; when the line already reaches that
// column, one space separates them. Example: with charWidth 8, a text at left 80 starts at column
// 10.
QStringList TPrintCustomGrid::panelTextLines(std::vector<TPanelText> texts, int charWidth)
{
    // Keeping charWidth at least 1 means a font that measures H as 0 pixels cannot cause a
    // division by zero.
    charWidth = std::max(1, charWidth);
    // Ties on top and left are broken by height and text, so the lines do not depend on the
    // panel's child order.
    std::sort(texts.begin(), texts.end(), [](const TPanelText &a, const TPanelText &b) {
        return std::tie(a.top, a.left, a.height, a.text) < std::tie(b.top, b.left, b.height, b.text);
    });
    QStringList lines;
    size_t i = 0;
    while (i < texts.size()) {
        const int bottom = texts[i].top + texts[i].height;
        std::vector<std::pair<int, QString>> entries;
        // Only the first text's height sets the line's bottom; a taller text joining the line does
        // not extend it.
        for (; i < texts.size() && texts[i].top < bottom; ++i)
            entries.emplace_back(texts[i].left / charWidth, texts[i].text);
        std::sort(entries.begin(), entries.end());
        QString line;
        for (const auto &[column, text] : entries) {
            const int length = qj::reports::gbkLength(line);
            line += length <= column ? QString(column - length, QLatin1Char(' ')) : QStringLiteral(" ");
            line += text;
        }
        lines << line;
    }
    return lines;
}

// One character is the width of H in the panel's font, and each joined line is quoted so the
// report prints it as written. lines is cleared only for a valid slice: without a panel, or with
// endY < startY, the present lines stay.
void TPrintCustomGrid::PrintPanelExpr(QWidget *panel, int startY, QStringList &lines, int endY)
{
    if (!panel || endY < startY)
        return;
    lines.clear();
    const int charWidth = TextWidth(panel->font(), QStringLiteral("H"));
    for (const QString &line : panelTextLines(panelTexts(panel, startY, endY), charWidth))
        lines << quotedExpr(line);
}

void TPrintCustomGrid::PrintGridHead()
{
    if (m_gridHeadPanel)
        PrintPanelExpr(m_gridHeadPanel, m_headStartY, m_gridHeadExpr, m_headEndY);
}

void TPrintCustomGrid::PrintGridFoot()
{
    if (m_gridFootPanel)
        PrintPanelExpr(m_gridFootPanel, m_footStartY, m_gridFootExpr, m_footEndY);
}

// ----- rows per page and the font list -----

int TPrintCustomGrid::RowsPerPage() const
{
    // Starts from the page length in pixels and subtracts line heights: 1.25 for each page head,
    // page foot and title line, and 1.5 for each grid head and foot line and for the column
    // titles. It then subtracts both margins; a row is 1.8 data lines. Panels count only through
    // lines already in GridHeadExpr and GridFootExpr. Example at 96 ppi: A4 is 1123 pixels; with
    // no lines, 16-pixel fonts and 20 mm margins, 1123 - 24 - 152 = 947, and 947 / 29 gives 32.
    auto round = [](double v) { return int(std::lround(v)); };
    const int ppiLength = mmToPixels(m_page.Length());
    int rest = ppiLength;
    rest -= round(m_pageHeadExpr.size() * lineHeight(m_pageHeadFont) * 1.25);
    rest -= round(m_pageFootExpr.size() * lineHeight(m_pageFootFont) * 1.25);
    if (!m_pageTitle1.trimmed().isEmpty())
        rest -= round(lineHeight(m_pageTitle1Font) * 1.25);
    if (!m_pageTitle2.trimmed().isEmpty())
        rest -= round(lineHeight(m_pageTitle2Font) * 1.25);
    rest -= round(m_gridHeadExpr.size() * lineHeight(m_gridHeadExprFont) * 1.5);
    rest -= round(m_gridFootExpr.size() * lineHeight(m_gridFootExprFont) * 1.5);
    rest -= round(lineHeight(m_gridHeadFont) * 1.5);
    rest -= mmToPixels(m_page.TopMargin()) + mmToPixels(m_page.BottomMargin());
    // A row is never less than one pixel, so the division always has a divisor.
    const int row = std::max(1, round(lineHeight(m_dataFont) * 1.8));
    return rest / row;
}

const std::vector<TFontListEntry> &TPrintCustomGrid::FontList()
{
    // Built on the first call and kept for the program's run, so fonts installed later do not
    // appear. Sorting before dropping equal neighbours leaves each name once.
    static const std::vector<TFontListEntry> list = [] {
        QStringList names = QFontDatabase::families();
        std::sort(names.begin(), names.end());
        std::vector<TFontListEntry> fonts;
        for (const QString &name : names)
            if (fonts.empty() || fonts.back().name != name)
                fonts.push_back({name, familyCode(name)});
        return fonts;
    }();
    return list;
}

int TPrintCustomGrid::FontFamilyCode(const QString &name) { return familyCode(name); }

// Names compare without case, and the first match's position in the sorted list is the answer.
int TPrintCustomGrid::FontIndex(const QString &name)
{
    const std::vector<TFontListEntry> &fonts = FontList();
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace qj::gridprint
