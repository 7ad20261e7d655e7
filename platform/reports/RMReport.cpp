/*
 * Lays out a report template's bands into prepared pages, reading records through TRMDBDataSet and
 * formatting values as text. prepare or prepareInto calls startPreparing, which first does a
 * discarded counting run when the template prints PAGECOUNT. It then calls beginRun to build a
 * LayoutRun. prepareSome walks the records span by span, placing bands with placeBand,
 * placeFlowing and startRunPage/finishRunPage and closing each span with finishSpan. It ends with
 * the summary band and finishRun. m_run, m_pages, m_sink and the per-object m_styles cache are
 * shared by all these steps, and print and printToPdf paint whatever m_pages holds.
 */
#include "platform/reports/RMReport.h"

#include "platform/db/Dataset.h"
#include "platform/db/Money.h"
#include "platform/reports/PreparedPages.h"
#include "platform/reports/ReportExpressions.h"
#include "platform/reports/ReportLines.h"
#include "platform/ui/Clock.h"

#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace qj::reports;

namespace {

// Counts every character after the first dot, digits or not: "0.00" gives 2, and "#,##0" has no
// dot and gives 0.
int formatDecimals(const QString &format)
{
    const int dot = format.indexOf(QLatin1Char('.'));
    return dot < 0 ? 0 : int(format.size() - dot - 1);
}

// Inserts a comma every three digits of the whole part, counting from its right end, and keeps the
// sign and the fraction out of it. "-1234567.50" has whole "1234567": i=4 gives "1234,567" and i=1
// gives "1,234,567", so the result is "-1,234,567.50". Because the loop stops at i>0, "123" gets
// no leading comma.
QString groupThousands(const QString &number)
{
    const bool negative = number.startsWith(QLatin1Char('-'));
    QString digits = negative ? number.mid(1) : number;
    const int dot = digits.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? digits : digits.left(dot);
    const QString rest = dot < 0 ? QString() : digits.mid(dot);
    for (int i = int(whole.size()) - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    return (negative ? QStringLiteral("-") : QString()) + whole + rest;
}

// With no format, the value gets four decimals and its trailing zeros are trimmed: 2.5 gives
// "2.5000" and then "2.5". With a format, the decimals come from formatDecimals, and any comma in
// the format turns on grouping.
QString formatNumber(double value, const QString &format)
{
    QString text;
    if (format.isEmpty()) {
        text = QString::number(value, 'f', 4);
        // The dot test stops the trimming once the fraction is gone, so "100.0000" becomes "100."
        // and then "100", and the zeros of the whole part stay.
        while (text.contains(QLatin1Char('.')) &&
               (text.endsWith(QLatin1Char('0')) || text.endsWith(QLatin1Char('.'))))
            text.chop(1);
        return text;
    }
    text = QString::number(value, 'f', formatDecimals(format));
    return format.contains(QLatin1Char(',')) ? groupThousands(text) : text;
}

/// The lines of the band's stretching texts (placed from firstItem on) that did not fit their
/// boxes; the items keep the lines that do. Items follow the band's objects in order, an object
/// that printed nothing (a picture or barcode without data) having no item.
std::vector<std::pair<const ReportObject *, QStringList>>
stretchedRest(const ReportBand &band, ReportPage &page, size_t firstItem, const QPointF &origin)
{
    std::vector<std::pair<const ReportObject *, QStringList>> rest;
    size_t i = firstItem;
    // Objects and items are walked in step, and the item index moves only when the current item
    // matches the object.
    for (const ReportObject &o : band.objects) {
        if (i >= page.items.size())
            break;
        PageItem &item = page.items[i];
        const bool textual =
            o.kind == ObjectKind::Text || o.kind == ObjectKind::Field || o.kind == ObjectKind::Expression;
        // An item of another kind, or one whose top differs from the object's placed top by more
        // than 0.001, belongs to a later object. That means this object left no item, and the same
        // item is tried against the next object.
        if (item.kind != pageItemKind(o.kind) ||
            std::abs(item.rect.top() - (o.rect.top() + origin.y())) > 0.001)
            continue; // this object printed nothing
        ++i;
        if (textual && o.autoStretch) {
            // The item is cut down to the lines its box holds, and the lines that overflow come
            // back here.
            QStringList more = keepFittingLines(item);
            if (!more.isEmpty())
                rest.emplace_back(&o, more);
        }
    }
    return rest;
}

} // namespace

// ---------------------------------------------------------------------------------------------

bool TRMDBDataSet::isOpen() const { return m_dataset && m_dataset->isActive(); }

// A closed or missing dataset reports zero records, so a run over it lays out no data rows.
int TRMDBDataSet::recordCount() const { return isOpen() ? m_dataset->recordCount() : 0; }

QStringList TRMDBDataSet::fieldNames() const { return m_dataset ? m_dataset->fieldNames() : QStringList(); }

bool TRMDBDataSet::hasField(const QString &name) const
{
    return m_dataset && m_dataset->findField(name) != nullptr;
}

// Rows out of range, a closed dataset and unknown fields all give a null QVariant. A non-null
// money field is converted through shownMoney first, so callers get the shown amount.
QVariant TRMDBDataSet::value(int row, const QString &fieldName) const
{
    if (!isOpen() || row < 0 || row >= m_dataset->recordCount())
        return {};
    const qj::db::Field *field = m_dataset->findField(fieldName);
    if (!field)
        return {};
    const QVariant value = m_dataset->value(row, field->index());
    if (field->isMoney() && !value.isNull())
        return QVariant::fromValue(qj::db::shownMoney(value));
    return value;
}

// ---------------------------------------------------------------------------------------------

void TRMReport::setVariable(const QString &name, const QString &value)
{
    // Names are lower-cased both here and in variable(), so lookups ignore case. Setting a name
    // again replaces its value.
    m_variables.insert(name.toLower(), value);
}

QString TRMReport::variable(const QString &name) const { return m_variables.value(name.toLower()); }

// A path with no suffix that names no existing file gets ".rmf" added, so "invoice" is read as
// "invoice.rmf", while "invoice.txt" stays as it is. The old run, measured count and pages are
// dropped before the read, so a failed load leaves no stale pages. m_fileName keeps the tried name
// even then, and m_error holds the template's message.
bool TRMReport::load(const QString &path)
{
    QString file = path;
    if (QFileInfo(file).suffix().isEmpty() && !QFileInfo::exists(file))
        file += QStringLiteral(".rmf");
    m_run.reset(); // a run lays out from the template replaced here
    m_measuredFresh = false;
    m_pages.clear();
    m_pagesFromFile = false;
    m_fileName = file;
    ReportTemplate t;
    if (!t.load(file, &m_error)) {
        m_template = ReportTemplate();
        m_loaded = false;
        return false;
    }
    m_template = std::move(t);
    m_loaded = true;
    m_error.clear();
    return true;
}

// Drops the same run state as load, but takes the template as given, so no file is read and
// m_error is left untouched.
void TRMReport::setTemplate(const ReportTemplate &t, const QString &fileName)
{
    m_run.reset();
    m_measuredFresh = false;
    m_pagesFromFile = false;
    m_template = t;
    m_fileName = fileName;
    m_loaded = true;
    m_pages.clear();
}

// Falls back to the file name without its directory when the template has no title.
QString TRMReport::title() const
{
    if (!m_template.title.isEmpty())
        return m_template.title;
    return QFileInfo(m_fileName).fileName();
}

TRMReport::TRMReport() = default;
TRMReport::~TRMReport() = default;

// Invalid and null values both print as an empty string, whatever the format is.
QString TRMReport::valueText(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType() == QMetaType::fromType<qj::db::Currency>()) {
        // Money: to the cent unless the template says otherwise.
        const auto c = value.value<qj::db::Currency>();
        return format.isEmpty() ? c.toString(2) : formatNumber(c.toDouble(), format);
    }
    switch (value.metaType().id()) {
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // The digits are built straight from the year, month and day: the year is split into
        // thousands, hundreds, tens and units, and the month and day each give two digits, for ten
        // characters. Years outside 1 to 9999 would not fit four digits and go through
        // QDate::toString.
        if ((format.isEmpty() || format == QLatin1String("yyyy-MM-dd")) && date.year() >= 1 &&
            date.year() <= 9999) {
            // The usual form written directly: a list prints a date on every row.
            const int y = date.year(), m = date.month(), d = date.day();
            const char16_t text[] = {char16_t(u'0' + y / 1000),
                                     char16_t(u'0' + y / 100 % 10),
                                     char16_t(u'0' + y / 10 % 10),
                                     char16_t(u'0' + y % 10),
                                     u'-',
                                     char16_t(u'0' + m / 10),
                                     char16_t(u'0' + m % 10),
                                     u'-',
                                     char16_t(u'0' + d / 10),
                                     char16_t(u'0' + d % 10)};
            return QString(reinterpret_cast<const QChar *>(text), 10);
        }
        return date.toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    }
    case QMetaType::QDateTime:
        // Only the date part is printed, and the format applies to that date.
        return value.toDateTime().date().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format);
    case QMetaType::Bool: {
        // "限制;不限制" names the two states as the lists show them.
        const QStringList names = format.split(QLatin1Char(';'));
        if (names.size() == 2)
            return value.toBool() ? names[0] : names[1];
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(value.toDouble(), format);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        // With no format, integers keep their own text. With a format, they go through double so
        // the decimals and grouping of formatNumber apply.
        return format.isEmpty() ? value.toString() : formatNumber(value.toDouble(), format);
    case QMetaType::QByteArray:
        // Byte arrays such as picture data print no text.
        return {};
    default:
        return value.toString();
    }
}

// The styled item is built once per object address and kept until beginRun clears m_styles. The
// key is an address, which is why a changed template must not reuse the cache. The map is filled
// from const methods, so it is mutable state.
TRMReport::ObjectStyle &TRMReport::styleOf(const ReportObject &object) const
{
    auto it = m_styles.find(&object);
    if (it == m_styles.end())
        it = m_styles.emplace(&object, ObjectStyle{styledItem(object)}).first;
    return it->second;
}

// Without a dataset, the field name is looked up as a report variable instead.
QString TRMReport::fieldText(const ReportObject &object, int row) const
{
    const qj::db::Dataset *dataset = m_dataSet ? m_dataSet->dataSet() : nullptr;
    if (!dataset)
        return variable(object.field);
    ObjectStyle &style = styleOf(object);
    // The column found before stands while it is the same dataset's field of that name.
    const bool known =
        style.dataset == dataset &&
        (style.column < 0
             ? false
             : style.column < dataset->fieldCount() &&
                   dataset->field(style.column).name().compare(object.field, Qt::CaseInsensitive) == 0);
    // The cached column is reused only for the same dataset, with an index still in range and a
    // name that still matches ignoring case. Anything else looks the field up again and stores -1
    // when it is missing.
    if (!known) {
        const qj::db::Field *field = dataset->findField(object.field);
        style.dataset = dataset;
        style.column = field ? field->index() : -1;
    }
    if (style.column < 0)
        return variable(object.field);
    // A known field on a closed dataset, or on a row out of range, prints nothing and does not
    // fall back to a variable.
    if (!m_dataSet->isOpen() || row < 0 || row >= dataset->recordCount())
        return {};
    return fieldValueText(dataset->field(style.column), dataset->valueRef(row, style.column), object.format);
}

QString TRMReport::fieldValueText(const qj::db::Field &field, const QVariant &value, const QString &format)
{
    if (field.isMoney() && !value.isNull())
        return valueText(QVariant::fromValue(qj::db::shownMoney(value)), format);
    return valueText(value, format);
}

// Relies on the column that fieldText cached, so it must run after fieldText for the same object,
// as placeBand does. Before that, the style has no dataset and the result is None.
PageItem::Number TRMReport::fieldNumber(const ReportObject &object) const
{
    const ObjectStyle &style = styleOf(object);
    if (!style.dataset || style.column < 0 || style.column >= style.dataset->fieldCount())
        return PageItem::Number::None;
    switch (style.dataset->field(style.column).kind()) {
    case qj::db::FieldKind::Long:
    case qj::db::FieldKind::Short:
    case qj::db::FieldKind::AutoNumber:
        return PageItem::Number::Whole;
    case qj::db::FieldKind::Double:
    case qj::db::FieldKind::Currency:
        return PageItem::Number::Decimal;
    default:
        return PageItem::Number::None;
    }
}

// Each object starts from a copy of its cached styled item, moved by origin. Pictures without an
// image and barcodes without text add no item, and stretchedRest detects that gap by a kind or top
// mismatch.
void TRMReport::placeBand(const ReportBand &band, ReportPage &page, const QPointF &origin, double width,
                          int row, int pageNo) const
{
    for (const ReportObject &o : band.objects) {
        PageItem item = styleOf(o).item;
        item.rect = o.rect.translated(origin);
        // Anything but a line is cut at the right edge of width, with a 0.01 tolerance. Taking max
        // with left keeps the width from going negative when the object starts past the edge.
        if (o.kind != ObjectKind::Line && item.rect.right() > origin.x() + width + 0.01)
            item.rect.setRight(std::max(item.rect.left(), origin.x() + width));
        switch (o.kind) {
        case ObjectKind::Text:
            // The position is set before expanding, so row- and page-dependent expressions read
            // this record and page.
            m_expressions->setPosition(row, pageNo);
            item.text = m_expressions->expand(o.text, &o);
            break;
        case ObjectKind::Expression: {
            m_expressions->setPosition(row, pageNo);
            auto kind = TQREvResult::Kind::String;
            item.text = m_expressions->expressionText(o, &kind);
            item.number = kind == TQREvResult::Kind::Integer ? PageItem::Number::Whole
                          : kind == TQREvResult::Kind::Float ? PageItem::Number::Decimal
                                                             : PageItem::Number::None;
            break;
        }
        case ObjectKind::Field:
            item.text = fieldText(o, row);
            item.number = fieldNumber(o);
            break;
        case ObjectKind::Line:
        case ObjectKind::Rect:
            break;
        case ObjectKind::Picture: {
            if (!o.field.isEmpty()) {
                // Byte-array field data is decoded as image data, and a non-empty text value is
                // taken as a picture file name.
                const QVariant v = m_dataSet ? m_dataSet->value(row, o.field) : QVariant();
                if (v.metaType().id() == QMetaType::QByteArray)
                    item.image = QImage::fromData(v.toByteArray());
                else if (!v.toString().isEmpty())
                    item.image = pictureFile(v.toString());
            } else {
                item.image = objectPicture(o);
            }
            if (item.image.isNull())
                continue;
            break;
        }
        case ObjectKind::Barcode: {
            m_expressions->setPosition(row, pageNo);
            item.text = o.field.isEmpty() ? m_expressions->expand(o.text, &o) : fieldText(o, row);
            if (item.text.isEmpty())
                continue; // nothing to encode on this record: leave the place blank
            item.barcode = encodeBarcode(o.symbology, item.text, o.showText);
            break;
        }
        }
        // The print callback sees only non-empty texts, before autoSize resizes the item.
        if (item.kind == PageItem::Kind::Text && o.kind != ObjectKind::Picture) {
            if (m_onPrint && !item.text.isEmpty())
                m_onPrint(o, item.text);
            if (o.autoSize)
                fitToText(item);
        }
        page.items.push_back(std::move(item));
    }
}

// Rows must end above the current span's page sums. For example, footerTop 270 with a page sum
// band of height 10 gives 260.
double TRMReport::dataBottom() const
{
    const SpanBands &sb = m_run->bands();
    return m_run->footerTop - (sb.pageSum ? sb.pageSum->height : 0);
}

// Uses the span the page was started for, since run.span may already have moved on when the page
// is closed. The page sums print only when the page received data rows.
void TRMReport::finishRunPage()
{
    if (m_pages.empty())
        return;
    LayoutRun &run = *m_run;
    const SpanBands &sb = run.spans[size_t(run.pageSpan)];
    if (run.pageHasData && sb.pageSum) {
        // The page's sums stand at its bottom, right above the page footer.
        placeBand(*sb.pageSum, m_pages.back(), QPointF(run.area.left(), run.footerTop - sb.pageSum->height),
                  run.area.width(), run.lastRow, pagesLaidOut());
    }
    run.pageHasData = false;
    if (!run.pageFooter)
        return;
    placeBand(*run.pageFooter, m_pages.back(), QPointF(run.area.left(), run.footerTop), run.area.width(),
              run.lastRow, pagesLaidOut());
}

// The previous page is finished before the pages are handed over, so its sums and footer are on it
// when it leaves. The new page reuses the largest spare item vector to avoid reallocating. pageNo
// is counted after the push, so it includes the new page.
void TRMReport::startRunPage(int row)
{
    finishRunPage();
    handOverPages(false);
    ReportPage page;
    page.size = QSizeF(m_template.page.width, m_template.page.height);
    page.items = std::move(m_spareItems);
    m_spareItems = {};
    m_pages.push_back(std::move(page));
    const int pageNo = pagesLaidOut();
    LayoutRun &run = *m_run;
    run.pageSpan = run.span;
    ++run.spanPage;
    run.rowsOnPage = 0;
    m_expressions->setSpan(run.span, run.spanPage, int(run.spans.size()));
    run.y = run.area.top();
    // The page header and then the current span's column header are stacked from the top of the
    // printable area, and y ends below them.
    for (const ReportBand *b : {run.pageHeader, run.bands().columnHeader}) {
        if (!b)
            continue;
        placeBand(*b, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(), row, pageNo);
        run.y += b->height;
    }
}

void TRMReport::placeFlowing(const ReportBand &band, int row)
{
    LayoutRun &run = *m_run;
    // A page is started when there is none yet or the band would cross dataBottom (0.001
    // tolerance).
    if (m_pages.empty() || run.y + band.height > dataBottom() + 0.001)
        startRunPage(row);
    placeBand(band, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(), row, pagesLaidOut());
    run.y += band.height;
}

// The lookbehind skips a PAGECOUNT preceded by N in either case, which is how the span count token
// is left out. Band expressions and the texts of text, expression and barcode objects are
// searched.
bool TRMReport::usesPageCount() const
{
    // PAGECOUNT as a value; SPANPAGECOUNT is known without counting.
    static const QRegularExpression pageCount(QStringLiteral("(?<![N])PAGECOUNT"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const ReportBand &band : m_template.bands) {
        if (band.expression.contains(pageCount))
            return true;
        for (const ReportObject &o : band.objects)
            if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::Expression ||
                 o.kind == ObjectKind::Barcode) &&
                o.text.contains(pageCount))
                return true;
    }
    return false;
}

// Does a whole run whose sink throws every page away, only to learn the total. The Restore guard
// puts the caller's sink back when the block ends. The count is at least 1, and m_measuredFresh
// stops startPreparing from measuring again for the run that follows.
int TRMReport::measurePageCount()
{
    m_measuredPages = 0;
    m_measuredFresh = false;
    if (!beginRun())
        return 0;
    {
        // Only the count is wanted: the pages go as they are done.
        const PageSink discard = [](ReportPage &&) {};
        struct Restore {
            const PageSink *&sink, *saved;
            ~Restore() { sink = saved; }
        } restore{m_sink, m_sink};
        m_sink = &discard;
        prepareSome(std::numeric_limits<int>::max());
    }
    m_measuredPages = std::max(1, pagesLaidOut());
    m_measuredFresh = true;
    m_pages.clear();
    return m_measuredPages;
}

// A measurement is used by only one run: the flag is cleared here, so the next prepare measures
// again.
bool TRMReport::startPreparing()
{
    if (m_loaded && usesPageCount() && !m_measuredFresh)
        measurePageCount();
    m_measuredFresh = false;
    return beginRun();
}

// Everything from a previous run or an opened file is dropped before the new run is built. Returns
// false only when no template is loaded.
bool TRMReport::beginRun()
{
    m_styles.clear();      // the template's objects may have changed since the last run
    stopLoadingPrepared(); // a file being opened adds no pages to a run
    m_pages.clear();
    m_pagesHandedOver = 0;
    m_run.reset();
    if (!m_loaded)
        return false;
    m_expressions = std::make_unique<ReportExpressions>(*this);
    m_expressions->setMeasuredPageCount(usesPageCount() ? m_measuredPages : 0);
    m_pagesFromFile = false;
    m_run = std::make_unique<LayoutRun>();
    LayoutRun &run = *m_run;
    run.area = m_template.page.printable();
    run.pageHeader = m_template.band(BandKind::PageHeader);
    run.pageFooter = m_template.band(BandKind::PageFooter);
    run.summary = m_template.band(BandKind::Summary);
    for (int k = 0; k < m_template.spanCount(); ++k) {
        SpanBands sb;
        sb.columnHeader = m_template.band(BandKind::ColumnHeader, k);
        sb.groupHeader = m_template.band(BandKind::GroupHeader, k);
        sb.data = m_template.band(BandKind::MasterData, k);
        sb.groupFooter = m_template.band(BandKind::GroupFooter, k);
        sb.filler = m_template.band(BandKind::Filler, k);
        sb.pageSum = m_template.band(BandKind::PageSum, k);
        sb.dataFooter = m_template.band(BandKind::DataFooter, k);
        // Spans whose data band is missing or has zero height are dropped. When none remain, one
        // empty span is added so spans.front() always exists, and then the record count is zero.
        if (sb.groupHeader && sb.groupHeader->expression.trimmed().isEmpty())
            sb.groupHeader = nullptr; // no expression, no groups
        // A span without a data band prints nothing of its own.
        if (sb.data && sb.data->height > 0)
            run.spans.push_back(sb);
    }
    if (run.spans.empty())
        run.spans.emplace_back();
    run.rowsPerPage = m_template.rowsPerPage;
    run.footerTop = run.area.bottom() - (run.pageFooter ? run.pageFooter->height : 0);
    // footerBlank is the empty space at the top of the page footer, the smallest object top
    // clamped to [0, height]. Footer height 15 with objects at tops 5 and 8 gives 5.
    if (run.pageFooter) {
        run.footerBlank = run.pageFooter->height;
        for (const ReportObject &o : run.pageFooter->objects)
            run.footerBlank = std::clamp(o.rect.top(), 0.0, run.footerBlank);
    }
    run.y = run.area.top();
    const ReportBand *data = run.spans.front().data;
    // The record count comes from the first span's data band and is used again by every span.
    run.records = data && data->height > 0 && m_dataSet ? m_dataSet->recordCount() : 0;
    if (data) {
        run.columns = std::max(1, data->columns);
        // Without a fixed column width, the area minus the gaps is shared out: width 190, 3
        // columns and a gap of 5 give (190 - 10) / 3 = 60.
        run.cellWidth = data->columnWidth > 0
                            ? data->columnWidth
                            : (run.area.width() - data->columnGap * (run.columns - 1)) / run.columns;
        run.stretches = std::any_of(data->objects.begin(), data->objects.end(),
                                    [](const ReportObject &o) { return o.autoStretch; });
    }
    return true;
}

// Closes the current span and returns true when it was the last. Otherwise it moves to the next
// span, restarts at record 0 and sets spanStarts, which forces a new page.
bool TRMReport::finishSpan()
{
    LayoutRun &run = *m_run;
    const SpanBands &sb = run.bands();
    // A partly filled row of columns still takes its height before the footers are placed.
    if (run.column != 0) {
        run.column = 0;
        run.y += sb.data->height;
    }
    if (!m_pages.empty()) {
        if (run.groupOpen && sb.groupFooter)
            placeFlowing(*sb.groupFooter, run.lastRow);
        // Fixed rows: blank rows fill the last page up to its row count, short of the room the
        // totals take under them: the totals print on the last page of rows, not on one of their own.
        const double totals = sb.dataFooter ? sb.dataFooter->height : 0;
        if (run.rowsPerPage > 0 && sb.filler) {
            // Fillers are added only on a page that already holds rows and is still short of
            // rowsPerPage, while a filler and the totals still fit. With 20 rows per page, 17
            // placed and room for 3 more, three fillers are placed.
            for (; run.rowsOnPage < run.rowsPerPage && run.rowsOnPage > 0 &&
                   run.y + sb.filler->height + totals <= dataBottom() + 0.001;
                 ++run.rowsOnPage) {
                placeBand(*sb.filler, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(),
                          run.lastRow, pagesLaidOut());
                run.y += sb.filler->height;
            }
        }
        if (sb.dataFooter && run.rowsPerPage > 0 && run.y + totals > dataBottom() + 0.001 &&
            run.y + totals <= run.footerTop + run.footerBlank + 0.001) {
            // A last page full of rows: the totals stand in the place of its page sums (the
            // report's totals say more than the page's), or in the page footer's blank top.
            placeBand(*sb.dataFooter, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(),
                      run.lastRow, pagesLaidOut());
            run.y += totals;
            // The totals took the page sums' room, so clearing pageHasData keeps finishRunPage
            // from printing the page sums over them.
            run.pageHasData = false;
        } else if (sb.dataFooter) {
            placeFlowing(*sb.dataFooter, run.lastRow);
        }
    }
    run.groupOpen = false;
    if (run.span + 1 >= int(run.spans.size()))
        return true;
    // The next span prints the records again from the first, from a page of its own.
    ++run.span;
    run.spanPage = 0;
    run.row = 0;
    run.spanStarts = true;
    return false;
}

// Lays out at most the given number of records and returns false when the budget runs out first.
// It returns true once the whole run, including the summary and finishRun, is done, or when there
// is no run.
bool TRMReport::prepareSome(int records)
{
    if (!m_run)
        return true;
    LayoutRun &run = *m_run;
    bool spansDone = false;
    for (int done = 0;;) {
        // The end of the records is checked before the budget, so a span can close even when no
        // budget is left.
        if (run.row >= run.records) {
            if (finishSpan()) {
                spansDone = true;
                break;
            }
            continue;
        }
        if (done >= records)
            break;
        const SpanBands &sb = run.bands();
        const ReportBand &data = *sb.data;
        bool newGroup = false;
        if (sb.groupHeader) {
            const QString value = m_expressions->groupValue(*sb.groupHeader, run.row);
            // A changed group value closes the previous group with its footer before the new
            // header is placed.
            if (!run.groupOpen || value != run.group) {
                if (run.groupOpen && sb.groupFooter)
                    placeFlowing(*sb.groupFooter, run.lastRow);
                run.groupOpen = true;
                run.group = value;
                newGroup = true;
            }
        }
        // The group header is counted with the first row of its group, so the two are not split
        // across pages.
        const double needed = data.height + (newGroup ? sb.groupHeader->height : 0);
        // New pages start only at column 0. With fixed rows the row count decides, otherwise the
        // room above dataBottom does.
        if (run.column == 0 && (m_pages.empty() || run.spanStarts ||
                                (run.rowsPerPage > 0 ? run.rowsOnPage >= run.rowsPerPage
                                                     : run.y + needed > dataBottom() + 0.001))) {
            startRunPage(run.row);
            run.spanStarts = false;
        }
        run.lastRow = run.row;
        // The expressions are advanced before any band of this record is placed, so sums and row
        // values include it.
        m_expressions->dataAdvance(run.row, run.span);
        if (newGroup) {
            placeBand(*sb.groupHeader, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(),
                      run.row, pagesLaidOut());
            run.y += sb.groupHeader->height;
        }
        const double x = run.area.left() + run.column * (run.cellWidth + data.columnGap);
        // Marks where this record's items begin, which is what stretchedRest needs.
        const size_t firstItem = m_pages.back().items.size();
        placeBand(data, m_pages.back(), QPointF(x, run.y), run.cellWidth, run.row, pagesLaidOut());
        run.pageHasData = true;
        if (run.stretches && run.columns == 1) {
            // Lines of stretching texts that do not fit continue on the following pages, in
            // the same place of the band, until none are left.
            auto rest = stretchedRest(data, m_pages.back(), firstItem, QPointF(x, run.y));
            // Each round moves past the band, opens a new page and places the leftover lines in
            // fresh styled items at the same offsets. This repeats until every text fits, and y is
            // left at the band's top on the last page.
            while (!rest.empty()) {
                run.y += data.height;
                startRunPage(run.row);
                decltype(rest) next;
                for (auto &[object, lines] : rest) {
                    PageItem item = styledItem(*object);
                    item.rect = object->rect.translated(QPointF(x, run.y));
                    item.text = lines.join(QLatin1Char('\r'));
                    QStringList more = keepFittingLines(item);
                    m_pages.back().items.push_back(std::move(item));
                    if (!more.isEmpty())
                        next.emplace_back(object, more);
                }
                rest = std::move(next);
            }
        }
        // In multiple columns, y and the row count advance only when a whole row of columns is
        // full.
        if (++run.column == run.columns) {
            run.column = 0;
            run.y += data.height;
            ++run.rowsOnPage;
        }
        ++run.row;
        ++done;
    }
    if (!spansDone)
        return false;

    // A report with no data still shows its headings and totals; a label sheet shows nothing.
    const bool hasFrame =
        (run.pageHeader && !run.pageHeader->objects.empty()) ||
        (run.spans.front().columnHeader && !run.spans.front().columnHeader->objects.empty()) ||
        (run.summary && !run.summary->objects.empty());
    // span is set back to 0 so the lone page takes the first span's column header.
    if (pagesLaidOut() == 0 && hasFrame) {
        run.span = 0;
        startRunPage(0);
    }
    if (run.summary && !m_pages.empty()) {
        const int lastRecord = std::max(0, run.records - 1);
        // The summary is measured against footerTop, not dataBottom, so it may use the page sums'
        // room. lastRecord stays 0 when there are no records.
        if (run.y + run.summary->height > run.footerTop + 0.001)
            startRunPage(lastRecord);
        placeBand(*run.summary, m_pages.back(), QPointF(run.area.left(), run.y), run.area.width(), lastRecord,
                  pagesLaidOut());
    }
    finishRun();
    return true;
}

// While the page total is printed, handOverPages keeps every page back, so all of them are still
// in m_pages here. The token can then be replaced by the final count before the pages go to the
// sink.
void TRMReport::finishRun()
{
    finishRunPage();
    if (m_expressions && m_expressions->printedPagesToken()) {
        const QString total = QString::number(pagesLaidOut());
        const QString pagesToken = ReportExpressions::pagesToken();
        for (ReportPage &page : m_pages)
            for (PageItem &item : page.items)
                if (item.text.contains(pagesToken))
                    item.text.replace(pagesToken, total);
    }
    handOverPages(true);
    m_run.reset();
}

// Without a sink, pages stay in m_pages. During a run they are also held back while the page total
// token is in use, because the total is not known yet.
void TRMReport::handOverPages(bool runEnded)
{
    if (!m_sink || (!runEnded && m_expressions->printedPagesToken()))
        return;
    // The pages leave the report first: a sink that fails leaves none half handed over.
    std::vector<ReportPage> pages;
    pages.swap(m_pages);
    m_pagesHandedOver += int(pages.size());
    for (ReportPage &page : pages) {
        (*m_sink)(std::move(page));
        page.items.clear(); // whatever the sink left of the page
        // Keeps the largest item vector so startRunPage can reuse its capacity for the next page.
        if (page.items.capacity() > m_spareItems.capacity())
            m_spareItems = std::move(page.items);
    }
}

bool TRMReport::prepareInto(const PageSink &sink)
{
    // On any exit, including an exception from the sink, the sink is detached and the run dropped.
    // After a completed run, every page has gone to the sink and m_pages is empty.
    struct Detach {
        TRMReport *report;
        ~Detach()
        {
            report->m_sink = nullptr;
            report->m_run.reset(); // a sink that failed ends the run
        }
    } detach{this};
    if (!startPreparing())
        return false;
    m_sink = &sink;
    prepareSome(std::numeric_limits<int>::max());
    return true;
}

// Ends a run early: the current page gets its sums and footer, and the page token becomes the
// count so far.
void TRMReport::stopPreparing()
{
    if (m_run)
        finishRun();
}

// Percentage over records times spans. With 2 spans of 50 records, at span 1 row 10 it gives (50 +
// 10) * 100 / 100 = 60. A run with no records shows 0, and no run shows 100.
int TRMReport::preparingProgress() const
{
    if (!m_run)
        return 100;
    const qint64 all = qint64(m_run->records) * qint64(m_run->spans.size());
    return all > 0 ? int((qint64(m_run->span) * m_run->records + m_run->row) * 100 / all) : 0;
}

// Returns a copy. While a run goes on, the page token shows the number of pages so far, and the
// stored page keeps the token for finishRun. at() throws for an index out of range.
ReportPage TRMReport::displayPage(int index) const
{
    ReportPage page = m_pages.at(size_t(index));
    if (m_run) {
        const QString soFar = QString::number(m_pages.size());
        const QString pagesToken = ReportExpressions::pagesToken();
        for (PageItem &item : page.items)
            if (item.text.contains(pagesToken))
                item.text.replace(pagesToken, soFar);
    }
    return page;
}

// Pages from a file replace any run and its pages, and m_pagesFromFile marks where they came from.
void TRMReport::setPreparedPages(std::vector<ReportPage> pages)
{
    stopLoadingPrepared();
    m_run.reset();
    m_pages = std::move(pages);
    m_pagesFromFile = true;
}

// Prepares in one pass and keeps the pages in m_pages unless a sink is set. Returns false only
// when no template is loaded.
bool TRMReport::prepare()
{
    if (!startPreparing())
        return false;
    prepareSome(std::numeric_limits<int>::max());
    return true;
}

bool TRMReport::print(QPrinter &printer) const
{
    if (m_pages.empty())
        return false;
    const ReportPageSetup &setup = m_template.page;
    const bool landscape = setup.landscape();
    // The paper size is given upright and the orientation turns it, with zero margins and the
    // whole sheet used.
    const QSizeF portrait = landscape ? QSizeF(setup.height, setup.width) : QSizeF(setup.width, setup.height);
    printer.setFullPage(true);
    printer.setPageLayout(
        QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                    landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    printer.setDocName(title());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const double dpiX = printer.logicalDpiX(), dpiY = printer.logicalDpiY();
    // The dialog's 1-based range becomes 0-based and is clamped to the pages: with 10 pages, 3 to
    // 20 prints indexes 2 to 9. A fromPage of 0 prints all pages.
    int first = 0, last = pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::min(printer.fromPage() - 1, last);
        last = std::clamp(printer.toPage() - 1, first, last);
    }
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(painter, m_pages[size_t(i)], dpiX, dpiY, false);
    }
    return painter.end();
}

// Goes through print at high resolution, so it fails the same way when there are no pages.
bool TRMReport::printToPdf(const QString &path) const
{
    if (m_pages.empty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    return print(printer);
}
