/*
 * Holds the typed layer over rows: field kinds read from SQL declared types, values converted to
 * each kind's C++ form, and Fields that read and write the dataset's current record through their
 * column index. Dataset keeps the cursor (m_current, m_bof, m_eof), a state of Inactive, Browse,
 * Edit or Insert, and an edit buffer that stands in for the current row while editing. Writes
 * follow one path: setCurrentValue() converts the value, enters edit and fills the buffer. post()
 * first raises UpdateRecord so the controls can write pending text, then checks required fields
 * and hands the row to applyUpdate() or applyInsert() before storing it. Observers hear every
 * change through notify(), which disableControls() mutes until the matching enableControls().
 * MemTable is a dataset held wholly in memory, built from field definitions or copied from another
 * dataset.
 */
#include "Dataset.h"

#include "Money.h"

#include <QTextCodec>

#include <algorithm>
#include <cmath>

namespace qj::db {

FieldKind fieldKindFromDeclType(const QString &declType, int *size)
{
    const QString t = declType.trimmed().toUpper();
    if (size)
        *size = 0;
    auto sizeIn = [&](int fallback) {
        const int open = t.indexOf(QLatin1Char('('));
        const int close = t.indexOf(QLatin1Char(')'));
        if (open > 0 && close > open)
            return t.mid(open + 1, close - open - 1).trimmed().toInt();
        return fallback;
    };
    // Prefixes are tested before exact names. "VARCHAR(40)" gives Text of size 40, "TEXT(10)"
    // gives Text of size 10, and a bare "TEXT" gives Memo. A size needs text before the "(", and a
    // size that is not a number reads as 0.
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHAR")) ||
        t.startsWith(QLatin1String("NVARCHAR")) || t.startsWith(QLatin1String("TEXT("))) {
        if (size)
            *size = sizeIn(255);
        return FieldKind::Text;
    }
    if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t == QLatin1String("CLOB"))
        return FieldKind::Memo;
    // The prefix test also takes DATETIME and similar types; parseDate() drops any time part.
    if (t.startsWith(QLatin1String("DATE")))
        return FieldKind::Date;
    if (t == QLatin1String("LONG") || t == QLatin1String("INT") || t == QLatin1String("BIGINT"))
        return FieldKind::Long;
    if (t == QLatin1String("SMALLINT") || t == QLatin1String("SHORT"))
        return FieldKind::Short;
    // Only the exact name INTEGER means AutoNumber; INT and BIGINT are Long.
    if (t == QLatin1String("INTEGER"))
        return FieldKind::AutoNumber;
    if (t == QLatin1String("DOUBLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT"))
        return FieldKind::Double;
    if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY"))
        return FieldKind::Currency;
    if (t == QLatin1String("BOOLEAN") || t == QLatin1String("BIT") || t == QLatin1String("YESNO"))
        return FieldKind::Boolean;
    if (t == QLatin1String("BLOB"))
        return FieldKind::Binary;
    // An unrecognised type is read as Text of size 255.
    if (size)
        *size = 255;
    return FieldKind::Text;
}

QString fieldKindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Text:
        return QStringLiteral("Text");
    case FieldKind::Memo:
        return QStringLiteral("Memo");
    case FieldKind::Date:
        return QStringLiteral("Date");
    case FieldKind::Long:
        return QStringLiteral("Long");
    case FieldKind::Short:
        return QStringLiteral("Short");
    case FieldKind::Double:
        return QStringLiteral("Double");
    case FieldKind::Currency:
        return QStringLiteral("Currency");
    case FieldKind::Boolean:
        // These names appear in typedField()'s mismatch message; Boolean shows as "Yes/No".
        return QStringLiteral("Yes/No");
    case FieldKind::AutoNumber:
        return QStringLiteral("AutoNumber");
    case FieldKind::Binary:
        return QStringLiteral("Binary");
    }
    return {};
}

static QDate parseDate(const QString &s)
{
    // Stored dates are 'yyyy-MM-dd'; a time part, if any, is ignored.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')) {
        bool a, b, c;
        const int y = QStringView(s).mid(0, 4).toInt(&a);
        const int m = QStringView(s).mid(5, 2).toInt(&b);
        const int d = QStringView(s).mid(8, 2).toInt(&c);
        // A day that does not exist, such as 2013-02-30, gives an invalid QDate here and is not
        // retried. Only text whose parts are not numbers goes on to the ISO parse.
        if (a && b && c)
            return QDate(y, m, d);
    }
    return QDate::fromString(s, Qt::ISODate);
}

namespace {

/// The value in the kind's C++ form; ok is false when the value is no value of the kind
/// (malformed text, a date that does not exist). Empty text for a non-text kind is null.
QVariant convertToKind(const QVariant &value, FieldKind kind, bool &ok)
{
    ok = true;
    if (!value.isValid() || value.isNull())
        return {};
    const bool isCurrency = value.metaType() == QMetaType::fromType<Currency>();
    const bool isText = value.typeId() == QMetaType::QString;
    const QString text = isText ? value.toString().trimmed() : QString();
    // For example, "" into a Long, Date, Double or Currency field becomes null. Boolean and Binary
    // take empty text as a value (false, or empty bytes).
    if (isText && text.isEmpty() && kind != FieldKind::Text && kind != FieldKind::Memo &&
        kind != FieldKind::Boolean && kind != FieldKind::Binary)
        return {};
    switch (kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        // A Currency amount is written as its shortest exact text, and a date as yyyy-MM-dd.
        if (isCurrency)
            return value.value<Currency>().toString();
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        return value.toString();
    case FieldKind::Date: {
        if (value.typeId() == QMetaType::QDate)
            return value;
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().date();
        const QDate d = parseDate(value.toString());
        ok = d.isValid();
        return ok ? QVariant(d) : QVariant();
    }
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber: {
        if (isCurrency)
            return int(value.value<Currency>().units() / Currency::Scale);
        const int v = isText ? text.toInt(&ok) : value.toInt(&ok);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldKind::Double: {
        if (isCurrency)
            return value.value<Currency>().toDouble();
        const double v = isText ? text.toDouble(&ok) : value.toDouble(&ok);
        // Infinities and NaN are refused along with malformed text.
        ok = ok && std::isfinite(v);
        return ok ? QVariant(v) : QVariant();
    }
    case FieldKind::Currency: {
        if (isCurrency)
            return value;
        // Text goes straight to the exact decimal parse, never through a double.
        if (isText) {
            const Currency c = Currency::fromString(text, &ok);
            return ok ? QVariant::fromValue(c) : QVariant();
        }
        const double v = value.toDouble(&ok);
        ok = ok && std::isfinite(v);
        return ok ? QVariant::fromValue(Currency::fromDouble(v)) : QVariant();
    }
    case FieldKind::Boolean:
        if (isText) {
            const QString s = text.toLower();
            // Only "", "0" and "false", in any case, are false. Any other text, "no" included, is
            // true.
            return !(s.isEmpty() || s == QLatin1String("0") || s == QLatin1String("false"));
        }
        return value.toBool();
    case FieldKind::Binary:
        return value.toByteArray();
    }
    return value;
}

// Builds the refusal message: it quotes the value and names what the field expects. Text, Memo,
// Double and any other kind not listed share the generic wording.
QString conversionError(const QVariant &value, FieldKind kind)
{
    QString what;
    switch (kind) {
    case FieldKind::Date:
        what = QStringLiteral("有效的日期(年-月-日, 如 2013-05-06)");
        break;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        what = QStringLiteral("有效的整数");
        break;
    case FieldKind::Currency:
        what = QStringLiteral("有效的金额");
        break;
    default:
        what = QStringLiteral("有效的数值");
        break;
    }
    return QStringLiteral("'%1' 不是%2").arg(value.toString(), what);
}

} // namespace

// The throwing form of convertToKind(), for callers outside this file.
QVariant coerceToKind(const QVariant &value, FieldKind kind)
{
    bool ok = true;
    QVariant v = convertToKind(value, kind, ok);
    if (!ok)
        throw DbError(conversionError(value, kind));
    return v;
}

// ---------------------------------------------------------------- Field

Field::Field(Dataset *dataset, int index, const QString &name, FieldKind kind, int size)
    : m_dataset(dataset)
    , m_index(index)
    , m_name(name)
    , m_kind(kind)
    , m_size(size)
    , m_money(kind == FieldKind::Currency || (kind == FieldKind::Double && isMoneyName(name)))
{
}

// Field goes through the dataset at its own index, so while the record is being edited it reads
// and writes the edit buffer.
QVariant Field::value() const { return m_dataset->currentValue(m_index); }
void Field::setValue(const QVariant &value) { m_dataset->setCurrentValue(m_index, value); }
bool Field::isNull() const { return value().isNull(); }

// When a text hook is set, it replaces the default conversion entirely; the hook decides whether
// and how to call setValue().
void Field::setText(QString text)
{
    if (m_onSetText)
        m_onSetText(*this, text);
    else
        setValue(text);
}

QString Field::asString() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    switch (m_kind) {
    case FieldKind::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case FieldKind::Currency:
        return v.value<Currency>().toString();
    case FieldKind::Double:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case FieldKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int Field::asInteger() const
{
    const QVariant v = value();
    if (m_kind == FieldKind::Currency)
        return int(v.value<Currency>().units() / Currency::Scale);
    return v.toInt();
}

double Field::asDouble() const
{
    const QVariant v = value();
    if (m_kind == FieldKind::Currency)
        return v.value<Currency>().toDouble();
    return v.toDouble();
}

Currency Field::asCurrency() const
{
    const QVariant v = value();
    if (v.isNull())
        return {};
    if (m_kind == FieldKind::Currency)
        return v.value<Currency>();
    // Text held in a non-Currency field is parsed exactly. Text that does not parse gives 0.
    if (v.typeId() == QMetaType::QString)
        return Currency::fromString(v.toString());
    return Currency::fromDouble(v.toDouble());
}

bool Field::asBoolean() const { return value().toBool(); }

QDate Field::asDate() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // A null or malformed value gives an invalid QDate.
    return parseDate(v.toString());
}

QByteArray Field::asBytes() const { return value().toByteArray(); }

// ---------------------------------------------------------------- Dataset

Dataset::~Dataset()
{
    // The death notice. Each observer is taken off the list before it is told, so one that
    // detaches itself (or another) meanwhile finds nothing left to remove.
    while (!m_observers.empty()) {
        DatasetObserver *observer = m_observers.back();
        m_observers.pop_back();
        observer->datasetDestroyed(*this);
    }
}

Field *Dataset::findField(const QString &name) const
{
    // Names match in any case, because the index is keyed by the lowercased name.
    const auto it = m_fieldIndex.constFind(name.toLower());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[size_t(*it)].get();
}

Field &Dataset::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    throw DbError(QStringLiteral("字段 '%1' 不存在").arg(name));
}

Field &Dataset::typedField(const QString &name, FieldKind expected) const
{
    Field &f = fieldByName(name);
    if (f.kind() != expected)
        throw DbError(QStringLiteral("字段 '%1' 类型不符: 应为 %2, 实为 %3")
                          .arg(name, fieldKindName(expected), fieldKindName(f.kind())));
    return f;
}

QStringList Dataset::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->name();
    return names;
}

// The match compares name, kind and size. Names are compared case by case, so a change only in the
// case of a name rebuilds the fields. A rebuild destroys every Field object handed out before.
// When two columns share a name in any case, lookups find the later one.
void Dataset::setFieldDefs(const std::vector<FieldDef> &defs)
{
    // Re-opening with the same columns keeps the fields, and with them the labels, widths and
    // visibility a column layout gave them.
    bool same = defs.size() == m_fields.size();
    for (size_t i = 0; same && i < defs.size(); ++i)
        same = m_fields[i]->kind() == defs[i].kind && m_fields[i]->size() == defs[i].size &&
               m_fields[i]->name() == defs[i].name;
    if (same)
        return;
    m_fields.clear();
    m_fieldIndex.clear();
    for (const FieldDef &d : defs) {
        const int index = int(m_fields.size());
        m_fields.push_back(std::make_unique<Field>(this, index, d.name, d.kind, d.size));
        m_fieldIndex.insert(d.name.toLower(), index);
    }
}

Dataset::Row Dataset::makeRow() const
{
    Row r;
    // One null value per field.
    r.values.resize(m_fields.size());
    return r;
}

void Dataset::setRows(std::vector<Row> rows) { m_rows.assign(std::move(rows), m_nextId); }

// A negative count is taken as zero.
void Dataset::setUnreadRows(int count) { m_rows.assignUnread(size_t(std::max(count, 0)), m_nextId); }

void Dataset::addUnreadRows(int count) { m_rows.appendUnread(size_t(std::max(count, 0)), m_nextId); }

void Dataset::setActive(bool active)
{
    if (active) {
        m_state = State::Browse;
        m_modified = false;
        // The cursor goes to the first row, or to -1 on an empty dataset, without raising
        // RecordMoved. Observers hear the single Opened event instead, and bof is set as at a
        // fresh start.
        moveTo(m_rows.empty() ? -1 : 0, false);
        m_bof = true;
        notify(DatasetEvent::Opened);
    } else {
        m_state = State::Inactive;
        m_rows.clear();
        m_countOpen = false;
        noteReadSucceeded(); // a failure belongs to the rows it could not read
        m_current = -1;
        m_eof = m_bof = true;
        notify(DatasetEvent::Closed);
    }
}

void Dataset::notify(DatasetEvent event)
{
    // While controls are disabled, only UpdateRecord and ReadFailed get through. This lets a post
    // during a batch still collect pending text from the controls, and lets read failures still
    // reach them. Other events are dropped, not queued; enableControls() sends one DataChanged in
    // their place.
    if (m_disableCount > 0 && event != DatasetEvent::UpdateRecord && event != DatasetEvent::ReadFailed)
        return;
    const auto observers = m_observers; // an observer may remove itself
    for (DatasetObserver *o : observers)
        o->datasetEvent(*this, event);
}

void Dataset::addObserver(DatasetObserver *observer)
{
    if (std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void Dataset::removeObserver(DatasetObserver *observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void Dataset::disableControls() { ++m_disableCount; }

void Dataset::enableControls()
{
    // Calls nest: only the call that brings the count back to zero notifies, and extra calls are
    // ignored.
    if (m_disableCount > 0 && --m_disableCount == 0)
        notify(DatasetEvent::DataChanged);
}

void Dataset::moveTo(int row, bool notifyObservers)
{
    // An open edit is posted first. If the post throws, the cursor does not move.
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // Within the records known, the count is not needed; past them it is learnt.
    const int count = row < knownRecordCount() ? knownRecordCount() : recordCount();
    if (count == 0) {
        m_current = -1;
        m_eof = m_bof = true;
    } else {
        m_current = std::clamp(row, 0, count - 1);
        m_bof = row < 0;
        // For example, with 10 records, row 12 puts the cursor on 9 with eof set, and row -1 puts
        // it on 0 with bof set. A row inside the range clears both flags.
        m_eof = row >= count;
        if (row >= 0 && row < count)
            m_bof = m_eof = false;
    }
    if (notifyObservers)
        notify(DatasetEvent::RecordMoved);
}

void Dataset::setRecNo(int row) { moveTo(row); }

void Dataset::first()
{
    moveTo(0);
    // Set after moveTo() has already notified, so observers told of the move saw bof false.
    m_bof = true;
    m_eof = m_rows.empty();
}

void Dataset::last()
{
    // recordCount() learns the full count so that the move reaches the true last record.
    moveTo(recordCount() - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Dataset::next()
{
    // At the end there is no move and no RecordMoved: an open edit is still posted and eof is
    // raised.
    if (m_current + 1 >= knownRecordCount() && m_current + 1 >= recordCount()) {
        if (m_state == State::Edit || m_state == State::Insert)
            post();
        m_eof = true;
        return;
    }
    moveTo(m_current + 1);
}

void Dataset::moveBy(int distance)
{
    if (distance != 0)
        moveTo(m_current + distance);
}

QVariant Dataset::value(int row, int column) const { return valueRef(row, column); }

const QVariant &Dataset::valueRef(int row, int column) const
{
    static const QVariant none;
    // The edit buffer takes the place of the current row in Edit, or of the insert row in Insert.
    // This check comes before the bounds check.
    if ((m_state == State::Edit && row == m_current) || (m_state == State::Insert && row == m_insertAt))
        return m_editBuffer.values[size_t(column)];
    if (row < 0 || column < 0 || column >= fieldCount() ||
        (row >= knownRecordCount() && row >= recordCount()))
        return none;
    return filledValue(row, column);
}

const QVariant &Dataset::filledValue(int row, int column) const
{
    static const QVariant none;
    const Row &r = filledRow(row);
    // A row that could not be read comes back empty and gives null here, where readRecord() would
    // throw.
    return r.values.empty() ? none : r.values[size_t(column)];
}

const Dataset::Row &Dataset::readRecord(int row) const
{
    const Row &r = filledRow(row);
    // The recorded read failure is rethrown when there is one. A dataset with no fields never
    // throws here.
    if (r.values.empty() && !m_fields.empty())
        throw m_readFailure ? *m_readFailure : DbError(DbErrorKind::Other, QStringLiteral("记录读不出"));
    return r;
}

QVariant Dataset::value(int row, const QString &fieldName) const
{
    return value(row, fieldByName(fieldName).index());
}

QVariant Dataset::currentValue(int column) const
{
    // While editing, the buffer is returned whatever m_current holds.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_editBuffer.values[size_t(column)];
    if (m_current < 0)
        return {};
    return filledValue(m_current, column);
}

void Dataset::setCurrentValue(int column, const QVariant &value)
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集未打开"));
    // A value the field cannot hold is refused before the record is touched.
    const Field &f = *m_fields[size_t(column)];
    bool ok = true;
    QVariant converted = convertToKind(value, f.kind(), ok);
    if (!ok)
        throw DbError(QStringLiteral("%1: %2").arg(f.displayLabel(), conversionError(value, f.kind())));
    // With no current record, edit() appends a new one, so the value goes into an Insert.
    if (m_state == State::Browse)
        edit();
    m_editBuffer.values[size_t(column)] = std::move(converted);
    m_modified = true;
    notify(DatasetEvent::RecordChanged);
}

Dataset::Bookmark Dataset::bookmark() const { return bookmarkAt(m_current); }

Dataset::Bookmark Dataset::bookmarkAt(int row) const
{
    // Bookmark 0 means no record: it is returned for the before-first position and for rows past
    // the end.
    if (row < 0 || (row >= knownRecordCount() && row >= recordCount()))
        return 0;
    return m_rows.idAt(size_t(row));
}

int Dataset::rowOf(Bookmark bookmark) const
{
    // Only used for user-driven jumps: a scan of the rows read (rows still to be read know
    // their place from their bookmark).
    return int(m_rows.find(bookmark));
}

bool Dataset::gotoBookmark(Bookmark bookmark)
{
    // rowOf() gives -1 for a bookmark not among the rows read.
    const int row = rowOf(bookmark);
    if (row < 0)
        return false;
    moveTo(row);
    return true;
}

bool Dataset::locate(const QString &fieldName, const QVariant &value, bool caseInsensitive, bool partial)
{
    const Field &f = fieldByName(fieldName);
    const int column = f.index();
    bool ok = true;
    const QVariant wanted = convertToKind(value, f.kind(), ok);
    if (!ok)
        return false; // no record can hold a value the field cannot
    const bool text = f.kind() == FieldKind::Text || f.kind() == FieldKind::Memo;
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const QString wantedText = wanted.toString();
    const RecordWalk walk(*this);
    // recordCount() is used, so records not yet known are searched as well.
    for (int row = 0; row < recordCount(); ++row) {
        const QVariant &v = filledValue(row, column);
        bool match;
        if (text) {
            const QString s = v.toString();
            match = partial ? s.startsWith(wantedText, cs) : s.compare(wantedText, cs) == 0;
        } else if (f.kind() == FieldKind::Currency) {
            // A null Currency value never matches, even when null is what is wanted.
            match = !v.isNull() && !wanted.isNull() && v.value<Currency>() == wanted.value<Currency>();
        } else {
            // Empty text wanted in a non-text field converts to null. For example, locating "" in
            // a Long field finds the first null.
            match = v.isNull() ? wanted.isNull() : (!wanted.isNull() && v == wanted);
        }
        if (match) {
            moveTo(row);
            return true;
        }
    }
    return false;
}

void Dataset::edit()
{
    // Already editing: nothing to do. The checks below throw before any state changes.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集未打开"));
    if (m_readOnly)
        throw DbError(QStringLiteral("数据集只读, 不能修改"));
    if (m_current < 0) {
        append();
        return;
    }
    // The buffer is a copy of the stored row. A row that cannot be read throws here, and the state
    // stays Browse.
    m_editBuffer = readRecord(m_current);
    m_state = State::Edit;
    notify(DatasetEvent::StateChanged);
}

// Inserts at the cursor, or at row 0 when there is no current record. append() inserts after every
// record, learning the full count first.
void Dataset::insert() { beginInsert(m_current < 0 ? 0 : m_current); }

void Dataset::append() { beginInsert(recordCount()); }

void Dataset::beginInsert(int at)
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("数据集未打开"));
    if (m_readOnly)
        throw DbError(QStringLiteral("数据集只读, 不能修改"));
    if (m_state == State::Edit || m_state == State::Insert) {
        post();
        // Any open edit is posted first, and at is kept within the rows counted after that post.
        if (at > recordCount())
            at = recordCount();
    }
    m_editBuffer = makeRow();
    m_insertAt = at;
    // The new record is shown in place: make room for it now.
    m_rows.insert(size_t(m_insertAt), m_editBuffer);
    m_current = m_insertAt;
    m_eof = m_bof = false;
    m_state = State::Insert;
    notify(DatasetEvent::DataChanged);
    notify(DatasetEvent::StateChanged);
}

void Dataset::checkRequired() const
{
    for (const auto &f : m_fields) {
        if (!f->isRequired())
            continue;
        const QVariant &v = m_editBuffer.values[size_t(f->index())];
        // A Text or Memo field also fails on empty text. The first required field that is missing
        // throws, naming its display label.
        if (v.isNull() ||
            ((f->kind() == FieldKind::Text || f->kind() == FieldKind::Memo) && v.toString().isEmpty()))
            throw DbError(QStringLiteral("字段'%1'值不能为空").arg(f->displayLabel()));
    }
}

void Dataset::post()
{
    if (m_state == State::Edit || m_state == State::Insert) {
        // The controls write their pending text into the buffer before it is checked. A refusal
        // here leaves the state as it was.
        notify(DatasetEvent::UpdateRecord);
        checkRequired(); // the record stays in edit, to be completed
    }
    if (m_state == State::Edit) {
        Row &stored = m_rows[size_t(m_current)];
        // The derived class gets the stored row as it was and the edited buffer. The stored row is
        // replaced only after the update returns.
        applyUpdate(stored, m_editBuffer); // may throw: the edit stays open
        stored = m_editBuffer;
        m_state = State::Browse;
    } else if (m_state == State::Insert) {
        applyInsert(m_editBuffer);
        // The id is taken only after applyInsert() returns, so an insert that fails uses no id.
        m_editBuffer.id = m_nextId++;
        m_rows[size_t(m_insertAt)] = m_editBuffer;
        m_current = m_insertAt;
        m_insertAt = -1;
        m_state = State::Browse;
    } else {
        // In Browse or Inactive there is nothing to post and no event is raised.
        return;
    }
    m_modified = false;
    notify(DatasetEvent::StateChanged);
    notify(DatasetEvent::RecordChanged);
}

void Dataset::cancel()
{
    if (m_state == State::Insert) {
        m_rows.erase(size_t(m_insertAt));
        // The cursor stays at the same place, or moves to the last record. For example, appending
        // to 5 records and cancelling gives min(5, 4) = 4.
        m_current = std::min(m_insertAt, recordCount() - 1);
        m_insertAt = -1;
        m_state = State::Browse;
        m_modified = false;
        notify(DatasetEvent::DataChanged);
        notify(DatasetEvent::StateChanged);
    } else if (m_state == State::Edit) {
        // Leaving Edit is enough to drop the buffer. RecordChanged makes the controls show the
        // stored values again.
        m_state = State::Browse;
        m_modified = false;
        notify(DatasetEvent::RecordChanged);
        notify(DatasetEvent::StateChanged);
    }
}

void Dataset::remove()
{
    // During an insert, removing only cancels the new record.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_current < 0)
        return;
    if (m_readOnly)
        throw DbError(QStringLiteral("数据集只读, 不能修改"));
    // The derived class sees the record before it leaves m_rows; if it throws, the row stays. The
    // cursor keeps its place, which now holds the next record, or moves to the last one.
    applyDelete(readRecord(m_current));
    m_rows.erase(size_t(m_current));
    if (m_current >= recordCount())
        m_current = recordCount() - 1;
    m_eof = m_bof = m_rows.empty();
    notify(DatasetEvent::DataChanged);
}

void Dataset::removeRecords(const std::vector<Bookmark> &bookmarks)
{
    const std::vector<long> rows = rowsOf(bookmarks);
    const auto first = std::find_if(rows.begin(), rows.end(), [](long row) { return row >= 0; });
    // When no bookmark is known, nothing happens: there is no move and no event.
    if (first == rows.end())
        return;
    // Going to the first record posts one being edited (in its place: no row moves), and a
    // read-only dataset refuses there, as gotoBookmark() and remove() do.
    moveTo(int(*first));
    if (m_readOnly)
        throw DbError(QStringLiteral("数据集只读, 不能修改"));
    std::vector<char> gone(m_rows.size(), 0);
    long cursor = *first; // the record the cursor is on, as a row before any gap closed
    // Where the cursor ends: at the place of its record once the records deleted before it are
    // gone (the place after the last record deleted is the next record's, or the last's).
    const auto closeGaps = [&] {
        const long before = long(std::count(gone.begin(), gone.begin() + cursor, char(1)));
        m_rows.eraseRows(gone);
        // For example, deleting rows 3 and 7 leaves cursor 7 and one deletion before it, so the
        // cursor lands on 6: the record that followed 7. When 7 was the last of 8 rows, 6 records
        // remain and min(6, 5) gives 5.
        m_current = std::min(int(cursor - before), recordCount() - 1);
        m_eof = m_bof = m_rows.empty();
    };
    // Each deletion would notify; with controls disabled, the batch ends in one DataChanged.
    disableControls();
    try {
        for (const long row : rows) {
            if (row < 0 || gone[size_t(row)])
                continue; // no such record, or deleted already
            // The cursor is set before the deletion. On a failure it points at the record that
            // stayed, and closeGaps() leaves the cursor on it after removing the records already
            // deleted.
            cursor = row;
            applyDelete(readRecord(int(row)));
            gone[size_t(row)] = 1;
        }
    } catch (...) {
        closeGaps();
        enableControls();
        throw;
    }
    closeGaps();
    enableControls();
}

std::vector<long> Dataset::rowsOf(const std::vector<Bookmark> &bookmarks) const
{
    std::vector<std::pair<Bookmark, size_t>> wanted; // (bookmark, its place in bookmarks), by bookmark
    wanted.reserve(bookmarks.size());
    // Bookmark 0 is never looked up; its entry stays -1, as does that of a bookmark not found.
    for (size_t i = 0; i < bookmarks.size(); ++i)
        if (bookmarks[i] != 0)
            wanted.emplace_back(bookmarks[i], i);
    std::sort(wanted.begin(), wanted.end());
    std::vector<long> rows(bookmarks.size(), -1);
    if (wanted.empty())
        return rows;
    for (size_t row = 0, count = m_rows.size(); row < count; ++row) {
        const Bookmark id = m_rows.idAt(row);
        if (id < wanted.front().first || id > wanted.back().first)
            continue;
        // Equal bookmarks sort together, so a bookmark given twice gets its row in both places.
        // One pass over the rows with a binary search each costs about (rows + bookmarks) times
        // log(bookmarks).
        for (auto it = std::lower_bound(wanted.begin(), wanted.end(), std::make_pair(id, size_t(0)));
             it != wanted.end() && it->first == id; ++it)
            rows[it->second] = long(row);
    }
    return rows;
}

void Dataset::sortBy(const QStringList &fieldNames, const QList<bool> &descending)
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
    // The current record is found again by its bookmark, and the controls redraw once.
    sortRecords(fieldNames, descending, false);
    notify(DatasetEvent::DataChanged);
}

void Dataset::sortRecords(const QStringList &fieldNames, const QList<bool> &descending, bool keepPosition)
{
    struct Key {
        int column;
        bool desc;
        bool text;
    };
    recordCount(); // every record takes part, also those not known yet
    std::vector<Key> keys;
    // An unknown field name throws here, before any record is read or moved. A descending list
    // that is shorter than the names leaves the remaining keys ascending.
    for (int i = 0; i < fieldNames.size(); ++i) {
        const Field &f = fieldByName(fieldNames[i]);
        keys.push_back({f.index(), i < descending.size() && descending[i],
                        f.kind() == FieldKind::Text || f.kind() == FieldKind::Memo});
    }
    // The records are compared in place: every one is read and kept.
    keepEveryRecord();
    {
        const RecordWalk walk(*this);
        for (size_t r = 0; r < m_rows.size(); ++r)
            readRecord(int(r));
    }
    // Text keys are ordered by their GBK bytes, not by UTF-16 code units. The codec is looked up
    // once per process.
    static QTextCodec *gbk = QTextCodec::codecForName("GBK");
    // Read only: records keep the values they share. Taken after every record is in (reading
    // one may put every record in place anew).
    std::vector<const Row *> rows(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r)
        rows[r] = &m_rows[r];
    // Text keys are encoded once, not on every comparison.
    std::vector<std::vector<QByteArray>> encoded(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r)
        for (const Key &k : keys)
            encoded[r].push_back(k.text ? gbk->fromUnicode(rows[r]->values[size_t(k.column)].toString())
                                        : QByteArray());
    std::vector<size_t> order(m_rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto compare = [&](size_t a, size_t b) {
        for (size_t k = 0; k < keys.size(); ++k) {
            const QVariant &va = rows[a]->values[size_t(keys[k].column)];
            const QVariant &vb = rows[b]->values[size_t(keys[k].column)];
            int c;
            // Null sorts before any value when ascending: a null va against a value vb gives 0 - 1
            // = -1.
            if (va.isNull() || vb.isNull())
                c = int(!va.isNull()) - int(!vb.isNull());
            else if (keys[k].text)
                c = encoded[a][k] < encoded[b][k] ? -1 : (encoded[b][k] < encoded[a][k] ? 1 : 0);
            else
                c = QVariant::compare(va, vb) == QPartialOrdering::Less
                        ? -1
                        : (QVariant::compare(va, vb) == QPartialOrdering::Greater ? 1 : 0);
            // Currency values are compared by amount, whatever the general comparison gave for
            // them.
            if (va.metaType() == QMetaType::fromType<Currency>() && !va.isNull() && !vb.isNull())
                c = va.value<Currency>() < vb.value<Currency>()
                        ? -1
                        : (vb.value<Currency>() < va.value<Currency>() ? 1 : 0);
            if (c != 0)
                return keys[k].desc ? c > 0 : c < 0;
        }
        return false;
    };
    // The sort is stable, so records that tie on every key keep their previous order.
    std::stable_sort(order.begin(), order.end(), compare);
    // The bookmark is taken before the reorder. With keepPosition, the caller places the cursor
    // itself.
    const Bookmark current = keepPosition ? 0 : bookmark();
    rows.clear();
    m_rows.reorder(order);
    if (keepPosition)
        return;
    const int row = rowOf(current);
    m_current = row >= 0 ? row : (m_rows.empty() ? -1 : 0);
}

void Dataset::fillRecord(int row, RowValues values)
{
    // Values are padded with nulls, or cut, to the field count.
    if (values.size() != m_fields.size())
        values.resize(m_fields.size());
    m_rows[size_t(row)].values = std::move(values);
}

void Dataset::noteReadFailed(const DbError &error)
{
    // The stored error is what readRecord() rethrows. Reads stay held until they are resumed, and
    // ReadFailed still reaches the controls while they are disabled.
    m_readFailure = error;
    ++m_readFailures;
    m_readsHeld = true;
    notify(DatasetEvent::ReadFailed);
}

void Dataset::noteReadSucceeded()
{
    m_readFailure.reset();
    m_readFailures = 0;
    m_readsHeld = false;
}

// ---------------------------------------------------------------- MemTable

void MemTable::create(const std::vector<FieldDef> &defs)
{
    // Closing drops the rows first; the table then reopens empty with the new fields.
    close();
    setFieldDefs(defs);
    setRows({});
    setActive(true);
}

void MemTable::copyFrom(const Dataset &source)
{
    close();
    std::vector<FieldDef> defs;
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &f = source.field(i);
        // Only name, kind and size are copied. When they equal this table's current fields,
        // setFieldDefs() keeps those fields and their labels.
        defs.push_back({f.name(), f.kind(), f.size()});
    }
    setFieldDefs(defs);
    std::vector<Row> rows;
    rows.reserve(size_t(source.recordCount()));
    for (int r = 0; r < source.recordCount(); ++r) {
        Row row = makeRow();
        for (int c = 0; c < source.fieldCount(); ++c)
            row.values[size_t(c)] = source.value(r, c);
        rows.push_back(std::move(row));
    }
    setRows(std::move(rows));
    setActive(true);
}

void MemTable::close()
{
    if (isActive())
        setActive(false);
}

void MemTable::emptyTable()
{
    if (!isActive())
        return;
    // An open edit or insert is dropped first. The table reopens empty and raises Opened without a
    // Closed before it.
    cancel();
    setRows({});
    setActive(true);
}

void MemTable::appendRecord(const QVariantList &values)
{
    append();
    try {
        // Values past the field count are ignored, and fields with no value stay null.
        for (int i = 0; i < values.size() && i < fieldCount(); ++i)
            field(i).setValue(values[i]);
    } catch (...) {
        cancel(); // a value the table cannot hold leaves no half record
        throw;
    }
    // A post that refuses, for example over a required field, leaves the new record in Insert.
    post();
}

} // namespace qj::db
