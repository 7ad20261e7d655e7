/*
 * Connects the expression language to a running report by compiling every expression object, and
 * every text or barcode object holding "[", of the template's bands, then answering their field,
 * variable, run-value and "#" system lookups from the current row. The constructor compiles;
 * setPosition and setSpan set the row, page and span; dataAdvance moves the row and feeds the
 * aggregates of the current span. expand, expressionText and groupValue evaluate. m_format is set
 * only while a bracketed part is evaluated, so the system values date, time and sum format with
 * that part's format.
 */
#include "platform/reports/ReportExpressions.h"

#include "platform/db/Currency.h"
#include "platform/reports/RMReport.h"
#include "platform/ui/Clock.h"

namespace qj::reports {

namespace {

/// The colon that starts a part's format: the first one outside quotes.
qsizetype formatColon(const QString &content)
{
    // Tracks the open quote so a colon inside quotes is skipped. For "'a:b':0.00" the colon at
    // index 5 is returned; -1 when there is none outside quotes.
    QChar quote;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const QChar c = content[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(':')) {
            return i;
        }
    }
    return -1;
}

// Null or invalid values become an empty string, money stays exact, a date or date-time prints as
// yyyy-MM-dd (the time is dropped) and a byte array prints empty.
TQREvResult resultOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return TQREvResult::string(QString());
    if (value.metaType() == QMetaType::fromType<qj::db::Currency>())
        return TQREvResult::money(value.value<qj::db::Currency>());
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return TQREvResult::integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return TQREvResult::number(value.toDouble());
    case QMetaType::Bool:
        return TQREvResult::boolean(value.toBool());
    case QMetaType::QDate:
        return TQREvResult::string(value.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return TQREvResult::string(value.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QByteArray:
        return TQREvResult::string(QString());
    default:
        return TQREvResult::string(value.toString());
    }
}

// The code here calls this only for Integer or Float results: an integer as int, exact money as
// its Currency, any other float as its double.
QVariant variantOf(const TQREvResult &value)
{
    if (value.kind == TQREvResult::Kind::Integer)
        return value.intResult;
    if (value.exact)
        return QVariant::fromValue(value.currency);
    return value.dblResult;
}

} // namespace

ReportExpressions::ReportExpressions(const TRMReport &report)
    : m_report(report)
{
    // Every object is compiled before the first record, so aggregates in footers and totals
    // see all the records, not only those after their first print.
    for (const ReportBand &band : m_report.reportTemplate().bands)
        for (const ReportObject &o : band.objects) {
            // Records each object's band span so dataAdvance feeds only the aggregates of the span
            // being advanced.
            m_spanOf.emplace(&o, band.span);
            if (o.kind == ObjectKind::Expression) {
                auto e = std::make_unique<TQREvaluator>();
                e->prepare(o.text);
                e->setEnvironment(this);
                m_objects.emplace(&o, std::move(e));
            } else if ((o.kind == ObjectKind::Text || o.kind == ObjectKind::Barcode) &&
                       o.text.contains(QLatin1Char('['))) {
                // Texts without "[" are not compiled here; expand compiles one on first use under
                // its owner.
                m_texts.emplace(&o, std::make_unique<Compiled>(compile(o.text)));
            }
        }
}

void ReportExpressions::setPosition(int row, int page)
{
    m_row = row;
    m_page = page;
}

// The innermost "[...]" forms a part and any earlier "[" stays literal. For "a[[b]c]": open 1,
// close 4, start 2, so the part has literal "a[" and expression "b", and the tail is "c]". An
// empty "[]" is carried as literal text into the next part or the tail.
ReportExpressions::Compiled ReportExpressions::compile(const QString &text)
{
    // The parts are those of "[" + text without brackets + "]"; any other bracket is literal.
    Compiled c;
    QString literal;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1Char('['), pos);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + 1);
        if (open < 0 || close < 0)
            break;
        const qsizetype start = text.lastIndexOf(QLatin1Char('['), close);
        if (close == start + 1) {
            literal += text.mid(pos, close + 1 - pos);
            pos = close + 1;
            continue;
        }
        Part part;
        part.literal = literal + text.mid(pos, start - pos);
        literal.clear();
        QString content = text.mid(start + 1, close - start - 1);
        // Only a colon after the first character splits: ":x" stays a whole expression with no
        // format.
        if (const qsizetype colon = formatColon(content); colon > 0) {
            part.format = content.mid(colon + 1);
            content = content.left(colon);
        }
        part.hasExpression = true;
        part.evaluator.prepare(content.trimmed());
        part.evaluator.setEnvironment(this);
        c.parts.push_back(std::move(part));
        pos = close + 1;
    }
    c.tail = literal + text.mid(pos);
    return c;
}

// A bare field name skips the evaluator and uses the data set's value with the part's format;
// otherwise the evaluator's result is used.
QString ReportExpressions::partText(const Part &part)
{
    const QString field = part.evaluator.soleFieldName();
    if (!field.isEmpty()) {
        // A name alone prints as it always has: the field through its format, else the
        // window's value of that name (empty when the window gave none).
        const TRMDBDataSet *data = m_report.dataSet();
        if (data && data->hasField(field))
            return m_report.valueText(data->value(m_row, field), part.format);
        return m_report.variable(field);
    }
    // Cleared right after the evaluation, so expression objects never see a bracketed part's
    // format.
    m_format = part.format;
    const TQREvResult v = part.evaluator.value();
    m_format.clear();
    // Numbers go through the report's value formatting with the part's format; strings, Booleans
    // and errors print their text.
    if (v.isNumber())
        return m_report.valueText(variantOf(v), part.format);
    return v.toText();
}

// With an owner the compiled parts are cached, so their aggregates carry over between calls and
// text passed later for the same owner is not compiled again. Without an owner the text is
// compiled on each call, so its aggregates always start empty.
QString ReportExpressions::expand(const QString &text, const void *owner)
{
    const Compiled *compiled = nullptr;
    Compiled local;
    if (owner) {
        auto it = m_texts.find(owner);
        if (it == m_texts.end())
            it = m_texts.emplace(owner, std::make_unique<Compiled>(compile(text))).first;
        compiled = it->second.get();
    } else {
        local = compile(text);
        compiled = &local;
    }
    QString out;
    for (const Part &part : compiled->parts) {
        out += part.literal;
        out += partText(part);
    }
    out += compiled->tail;
    return out;
}

QString ReportExpressions::maskedText(const TQREvResult &value, const QString &mask)
{
    switch (value.kind) {
    case TQREvResult::Kind::Integer:
    case TQREvResult::Kind::Float: {
        return TRMReport::valueText(variantOf(value), mask);
    }
    case TQREvResult::Kind::String: {
        // A mask made only of spaces, commas and digits leaves a string as it is.
        static const QString plainMask = QStringLiteral(" ,0123456789");
        bool plain = true;
        for (QChar c : mask)
            plain = plain && plainMask.contains(c);
        if (mask.isEmpty() || plain)
            return value.strResult;
        const QString text = value.strResult;
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        if (!ok)
            return text; // not a number: printed as it is rather than stopping the report
        // Leading and trailing spaces are kept around the formatted number. For "  12.5 " lead is
        // 2 and trail is 1, so the result is two spaces, 12.5 under the mask, then one space. The
        // trail loop stops at lead so no space is counted twice.
        qsizetype lead = 0;
        while (lead < text.size() && text[lead] == QLatin1Char(' '))
            ++lead;
        qsizetype trail = 0;
        while (trail < text.size() - lead && text[text.size() - 1 - trail] == QLatin1Char(' '))
            ++trail;
        return text.left(lead) + TRMReport::valueText(number, mask) + text.right(trail);
    }
    case TQREvResult::Kind::Boolean:
    case TQREvResult::Kind::Error:
        return value.toText();
    }
    return {};
}

QString ReportExpressions::expressionText(const ReportObject &object, TQREvResult::Kind *kind)
{
    // Objects not compiled by the constructor are compiled on first print and kept for later
    // calls.
    auto it = m_objects.find(&object);
    if (it == m_objects.end()) {
        auto e = std::make_unique<TQREvaluator>();
        e->prepare(object.text);
        e->setEnvironment(this);
        it = m_objects.emplace(&object, std::move(e)).first;
    }
    TQREvaluator &e = *it->second;
    const TQREvResult value = e.value();
    // The kind is that of the raw value, before any mask.
    if (kind)
        *kind = value.kind;
    const QString text = maskedText(value, object.format);
    // Resetting after the value is taken means the printed total still includes the records
    // gathered so far.
    if (object.resetAfterPrint)
        e.reset();
    return text;
}

// The row moves first so each aggregate reads the new record through fieldValue. Only owners whose
// span equals the argument are fed; an owner with no span entry counts as span 0. Group evaluators
// are never fed.
void ReportExpressions::dataAdvance(int row, int span)
{
    m_row = row;
    const auto inSpan = [&](const void *owner) {
        const auto it = m_spanOf.find(owner);
        return (it == m_spanOf.end() ? 0 : it->second) == span;
    };
    for (auto &[owner, compiled] : m_texts)
        if (inSpan(owner))
            for (Part &part : compiled->parts)
                part.evaluator.aggregate();
    for (auto &[owner, e] : m_objects)
        if (inSpan(owner))
            e->aggregate();
}

void ReportExpressions::setSpan(int span, int spanPage, int spanCount)
{
    m_span = span;
    m_spanPage = spanPage;
    // Kept at least 1 because runValues divides by it.
    m_spanCount = std::max(1, spanCount);
}

QString ReportExpressions::groupValue(const ReportBand &band, int row)
{
    auto it = m_groups.find(&band);
    if (it == m_groups.end()) {
        auto e = std::make_unique<TQREvaluator>();
        e->prepare(band.expression);
        e->setEnvironment(this);
        it = m_groups.emplace(&band, std::move(e)).first;
    }
    // The group expression is read at the given row, then the row is restored so later lookups
    // keep the current record.
    const int saved = m_row;
    m_row = row;
    const QString text = it->second->value().toText();
    m_row = saved;
    return text;
}

std::optional<TQREvResult> ReportExpressions::fieldValue(const QString &name) const
{
    const TRMDBDataSet *data = m_report.dataSet();
    if (data && data->hasField(name))
        return resultOf(data->value(m_row, name));
    // Variables are looked up by the lower-cased name and answered only when no data field has
    // that name.
    if (m_report.m_variables.contains(name.toLower()))
        return TQREvResult::string(m_report.variable(name));
    return std::nullopt;
}

std::optional<TQREvResult> ReportExpressions::systemValue(const QString &name, const QString &raw) const
{
    // System names match regardless of letter case.
    const QString fn = name.toLower();
    const QString &format = m_format;
    const TRMDBDataSet *data = m_report.dataSet();
    if (fn == QLatin1String("page"))
        return TQREvResult::integer(m_page);
    if (fn == QLatin1String("pages")) {
        // #pages prints a fixed token instead of a number and records that it was printed.
        m_pagesTokenPrinted = true;
        return TQREvResult::string(pagesToken());
    }
    if (fn == QLatin1String("date"))
        return TQREvResult::string(
            qj::clockToday().toString(format.isEmpty() ? QStringLiteral("yyyy-MM-dd") : format));
    if (fn == QLatin1String("time"))
        return TQREvResult::string(
            qj::clockNow().time().toString(format.isEmpty() ? QStringLiteral("HH:mm") : format));
    if (fn == QLatin1String("line"))
        return TQREvResult::integer(m_row + 1);
    if (fn == QLatin1String("count"))
        return TQREvResult::integer(data ? data->recordCount() : 0);
    if (fn == QLatin1String("title"))
        return TQREvResult::string(m_report.title());
    // #sum(raw) totals the field named by raw over every row. Currency values are added exactly
    // and other values as doubles; when any row held money the money total is shown, else the
    // double total, with "0.00" when the part has no format.
    if (fn == QLatin1String("sum")) {
        // The total over every record, however far the report has got: of money, the amounts
        // as printed, to the cent.
        double sum = 0;
        qj::db::Currency money;
        bool isMoney = false;
        const int n = data ? data->recordCount() : 0;
        for (int r = 0; r < n; ++r) {
            const QVariant v = data->value(r, raw);
            if (v.metaType() == QMetaType::fromType<qj::db::Currency>()) {
                money += v.value<qj::db::Currency>();
                isMoney = true;
            } else {
                sum += v.toDouble();
            }
        }
        const QString shown = format.isEmpty() ? QStringLiteral("0.00") : format;
        return TQREvResult::string(isMoney ? m_report.valueText(QVariant::fromValue(money), shown)
                                           : m_report.valueText(sum, shown));
    }
    // A name the report does not know prints nothing, as it always has.
    return TQREvResult::string(QString());
}

ReportRunValues ReportExpressions::runValues() const
{
    ReportRunValues v;
    // With spans the page numbers count within a span, so each span's pages read 1, 2, ...
    v.page = m_spanCount > 1 ? m_spanPage : m_page;
    // Measured pages are divided among spans, at least 1: 6 measured pages over 3 spans give 2.
    // Before measuring, the count is the larger of the current page and the pages laid out.
    v.pageCount = m_measuredPages > 0 ? std::max(1, m_measuredPages / m_spanCount)
                                      : std::max(m_page, m_report.pagesLaidOut());
    // m_span counts from 0, so the first span reads 1.
    v.spanPage = m_span + 1;
    v.spanPageCount = m_spanCount;
    return v;
}

QString ReportExpressions::pagesToken() { return QStringLiteral("\x01PAGES\x01"); }

} // namespace qj::reports
