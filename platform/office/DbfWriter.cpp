#include "platform/office/DbfWriter.h"

#include "platform/db/Dataset.h"
#include "platform/db/Money.h"
#include "platform/office/BufferedDbfFile.h"
#include "platform/office/ReplaceFile.h"
#include "platform/office/XlsxGrid.h"
#include "platform/text/GbkBytes.h"
#include "platform/ui/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <shapefil.h>
#include <type_traits>
#include <vector>

namespace qj::office {

namespace {

using qj::db::FieldKind;

/// The code page number that dBase keeps in its header for GBK (Chinese, code page 936).
const char *const GbkLanguageDriver = "LDID/122";

struct DbfColumn {
    int source = 0; // field index in the dataset
    FieldKind kind = FieldKind::Text;
    QByteArray name;
    DBFFieldType type = FTString;
    int width = 1;
    int decimals = 0;
    /// Money (Field::isMoney): the amount as shown, to the cent.
    bool money = false;
};

/// GBK bytes a text takes: one for ASCII, two for anything else (a character GBK lacks becomes a
/// one-byte "?", so this never counts short).
int gbkLength(const QString &text)
{
    int n = 0;
    for (const QChar ch : text)
        n += ch.unicode() < 0x80 ? 1 : 2;
    return n;
}

/// The value when it holds a T, read in place; nullptr when it is null or holds anything else.
/// The variant's own record is read directly: asking it through its methods costs a library call
/// each, for every cell of every record.
template <class T>
const T *heldAs(const QVariant &value)
{
    const QVariant::DataPtr &d = value.data_ptr();
    return !d.is_null && d.type() == QMetaType::fromType<T>() ? static_cast<const T *>(value.constData())
                                                              : nullptr;
}

/// A date as dBase keeps it, "yyyyMMdd", into buf (9 bytes with the closing zero), without the
/// date formatter: it is written for every record.
void dbfDate(const QDate &d, char *buf)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (y < 1 || y > 9999) { // written as the formatter writes such a year (a sign, more digits)
        const QByteArray text = d.toString(QStringLiteral("yyyyMMdd")).toLatin1().left(8);
        std::memcpy(buf, text.constData(), size_t(text.size()) + 1);
        return;
    }
    const int digits[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10, m / 10, m % 10, day / 10, day % 10};
    for (int i = 0; i < 8; ++i)
        buf[i] = char('0' + digits[i]);
    buf[8] = '\0';
}

/// The field's name as a dBase column name: at most 10 bytes, and not one taken before (letter
/// case aside), by a number in place of its end.
QByteArray columnName(const QString &fieldName, QSet<QByteArray> &taken)
{
    const QByteArray full = qj::text::encodeGbk(fieldName);
    QByteArray name = qj::text::gbkPrefix(full, XBASE_FLDNAME_LEN_WRITE);
    for (int n = 2; taken.contains(name.toUpper()); ++n) {
        const QByteArray suffix = '_' + QByteArray::number(n);
        name = qj::text::gbkPrefix(full, XBASE_FLDNAME_LEN_WRITE - int(suffix.size())) + suffix;
    }
    taken.insert(name.toUpper());
    return name;
}

/// Widens each text column to its longest value in GBK bytes (at most DbfMaxText). One pass
/// over the records, each record's text columns together: the records are read in the order
/// they are kept, not once per column.
void fitTextWidths(const qj::db::Dataset &dataset, std::vector<DbfColumn> &columns)
{
    std::vector<DbfColumn *> open; // text columns still short of the widest a column can be
    for (DbfColumn &c : columns)
        if (c.kind == FieldKind::Text)
            open.push_back(&c);
    const int rows = dataset.recordCount();
    for (int row = 0; row < rows && !open.empty(); ++row)
        for (size_t k = 0; k < open.size();) {
            DbfColumn &c = *open[k];
            const QVariant &v = dataset.valueRef(row, c.source);
            const QString *text = heldAs<QString>(v);
            c.width = std::min(std::max(c.width, gbkLength(text ? *text : v.toString())), DbfMaxText);
            if (c.width == DbfMaxText)
                open.erase(open.begin() + std::ptrdiff_t(k));
            else
                ++k;
        }
}

std::vector<DbfColumn> plan(const qj::db::Dataset &dataset)
{
    std::vector<DbfColumn> columns;
    QSet<QByteArray> taken;
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const qj::db::Field &f = dataset.field(i);
        DbfColumn c;
        c.source = i;
        c.kind = f.kind();
        c.money = f.isMoney();
        switch (f.kind()) {
        case FieldKind::Binary:
            continue;
        case FieldKind::Text:
            c.width = 1; // widened by fitTextWidths
            break;
        case FieldKind::Memo:
            c.width = DbfMaxText;
            break;
        case FieldKind::Long:
        case FieldKind::AutoNumber:
            c.type = FTInteger;
            c.width = 11;
            break;
        case FieldKind::Short:
            c.type = FTInteger;
            c.width = 6;
            break;
        case FieldKind::Double:
            c.type = FTDouble;
            c.width = 20;
            c.decimals = 6;
            break;
        case FieldKind::Currency:
            c.type = FTDouble;
            c.width = 20;
            c.decimals = 4;
            break;
        case FieldKind::Date:
            c.type = FTDate;
            c.width = 8;
            break;
        case FieldKind::Boolean:
            c.type = FTLogical;
            c.width = 1;
            break;
        }
        if (c.money) // the amounts shown, which add up to the totals shown
            c.decimals = 2;
        c.name = columnName(f.name(), taken);
        columns.push_back(c);
    }
    fitTextWidths(dataset, columns);
    return columns;
}

/// An empty cell as dBase programs leave one: blanks. shapelib's own null fills a number with
/// "*" and a date with "0", which other programs read as 0 and as a date that is none.
void writeEmpty(DBFHandle dbf, int row, int field, const DbfColumn &c)
{
    if (c.type == FTLogical) {
        DBFWriteNULLAttribute(dbf, row, field); // "?", dBase's own "not set"
        return;
    }
    char blank[] = "";
    DBFWriteAttributeDirectly(dbf, row, field, blank); // fills the cell's width with blanks
}

void writeText(DBFHandle dbf, int row, int field, const DbfColumn &c, const QString &text, QByteArray &bytes)
{
    qj::text::encodeGbk(text, bytes);
    if (bytes.size() > c.width)
        bytes.truncate(qj::text::gbkPrefixLength(bytes, c.width));
    DBFWriteStringAttribute(dbf, row, field, bytes.constData());
}

/// A number written as shapelib writes one ("%*.*f" at the column's width and decimals, cut to
/// the width when longer; a whole number as that double), its text made here: printf is most
/// of the cost of a record, and std::to_chars gives the same digits, rounded the same way.
template <class Number>
void writeNumber(DBFHandle dbf, int row, int field, const DbfColumn &c, Number x)
{
    char text[400]; // enough for any double in full, as shapelib's own room
    std::to_chars_result r{};
    if constexpr (std::is_integral_v<Number>)
        r = std::to_chars(text, text + sizeof text, x);
    else
        r = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, c.decimals);
    if (r.ec != std::errc()) { // cannot happen with that room; shapelib's own way if it did
        DBFWriteDoubleAttribute(dbf, row, field, double(x));
        return;
    }
    const int length = int(r.ptr - text);
    char cell[XBASE_FLD_MAX_WIDTH + 1];
    const int width = std::min(c.width, XBASE_FLD_MAX_WIDTH);
    if (length >= width) {
        std::memcpy(cell, text, size_t(width));
    } else {
        std::memset(cell, ' ', size_t(width - length));
        std::memcpy(cell + width - length, text, size_t(length));
    }
    cell[width] = '\0';
    DBFWriteAttributeDirectly(dbf, row, field, cell);
}

/// Money as every grid, printout and export shows it: the amount to the cent, rounded once from
/// the value kept (shownMoney), so that the column adds up to the totals shown.
void writeMoney(DBFHandle dbf, int row, int field, const DbfColumn &c, const QVariant &value)
{
    const QByteArray text = qj::db::shownMoney(value).toString(c.decimals).toLatin1();
    const int width = std::min(c.width, XBASE_FLD_MAX_WIDTH);
    QByteArray cell = text.size() >= width ? text.left(width) : text.rightJustified(width, ' ');
    DBFWriteAttributeDirectly(dbf, row, field, cell.data());
}

/// Any value, converted to the column's kind.
void writeConverted(DBFHandle dbf, int row, int field, const DbfColumn &c, const QVariant &value,
                    QByteArray &bytes)
{
    if (!value.isValid() || value.isNull()) {
        writeEmpty(dbf, row, field, c);
        return;
    }
    if (c.money) {
        writeMoney(dbf, row, field, c, value);
        return;
    }
    switch (c.kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        writeText(dbf, row, field, c, value.toString(), bytes);
        break;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        writeNumber(dbf, row, field, c, value.toInt());
        break;
    case FieldKind::Double:
        writeNumber(dbf, row, field, c, value.toDouble());
        break;
    case FieldKind::Currency: // money: written as shown, before this switch
        break;
    case FieldKind::Date: {
        const QDate d = value.toDate();
        if (!d.isValid()) {
            writeEmpty(dbf, row, field, c);
            break;
        }
        char text[9];
        dbfDate(d, text);
        DBFWriteAttributeDirectly(dbf, row, field, text);
        break;
    }
    case FieldKind::Boolean:
        DBFWriteLogicalAttribute(dbf, row, field, value.toBool() ? 'T' : 'F');
        break;
    case FieldKind::Binary:
        break;
    }
}

/// A value held as the column's kind is written as it is held (nearly every one); any other is
/// converted.
void writeCell(DBFHandle dbf, int row, int field, const DbfColumn &c, const QVariant &value,
               QByteArray &bytes)
{
    switch (c.kind) {
    case FieldKind::Text:
    case FieldKind::Memo:
        if (const QString *text = heldAs<QString>(value)) {
            writeText(dbf, row, field, c, *text, bytes);
            return;
        }
        break;
    case FieldKind::Long:
    case FieldKind::Short:
    case FieldKind::AutoNumber:
        if (const int *n = heldAs<int>(value)) {
            writeNumber(dbf, row, field, c, *n);
            return;
        }
        break;
    case FieldKind::Double:
        if (const double *x = heldAs<double>(value); x && !c.money) {
            writeNumber(dbf, row, field, c, *x);
            return;
        }
        break;
    case FieldKind::Date:
        if (const QDate *d = heldAs<QDate>(value); d && d->isValid()) {
            char text[9];
            dbfDate(*d, text);
            DBFWriteAttributeDirectly(dbf, row, field, text);
            return;
        }
        break;
    default:
        break;
    }
    writeConverted(dbf, row, field, c, value, bytes);
}

/// The table written at path; messages name target, the file the operator knows.
void writeTable(const QString &path, const QString &target, const qj::db::Dataset &dataset)
{
    const std::vector<DbfColumn> columns = plan(dataset);
    SAHooks hooks = bufferedDbfHooks();
    DBFHandle dbf = DBFCreateLL(QFile::encodeName(path).constData(), GbkLanguageDriver, &hooks);
    if (!dbf)
        throw OfficeError(QStringLiteral("无法创建文件“%1”").arg(QDir::toNativeSeparators(target)));
    bool failed = false;
    watchDbfWrites(dbf, failed);
    // The header's date of last change is the day of writing (shapelib would put a fixed one).
    const QDate today = qj::clockToday();
    DBFSetLastModifiedDate(dbf, today.year() - 1900, today.month(), today.day());
    for (const DbfColumn &c : columns)
        if (DBFAddField(dbf, c.name.constData(), c.type, c.width, c.decimals) < 0) {
            DBFClose(dbf);
            throw OfficeError(QStringLiteral("无法建立字段“%1”").arg(dataset.field(c.source).name()));
        }
    const int rows = dataset.recordCount();
    QByteArray bytes; // room kept from cell to cell: writing a cell allocates nothing
    for (int row = 0; row < rows; ++row)
        for (size_t f = 0; f < columns.size(); ++f)
            writeCell(dbf, row, int(f), columns[f], dataset.valueRef(row, columns[f].source), bytes);
    const qint64 expected = qint64(dbf->nHeaderLength) + qint64(dbf->nRecordLength) * rows;
    DBFClose(dbf);
    // shapelib reports no failed write (a full disk): the file calls do, and the size must hold
    // every record.
    if (failed || QFileInfo(path).size() < expected)
        throw OfficeError(QStringLiteral("无法写入文件“%1”").arg(QDir::toNativeSeparators(target)));
}

} // namespace

void writeDatasetDbf(const QString &path, const qj::db::Dataset &dataset)
{
    // shapelib puts ".dbf" in place of any extension, so the table is made under a temporary
    // name ending in ".dbf" and then takes the name the operator gave.
    replaceFile(
        path, [&](const QString &temp) { writeTable(temp, path, dataset); }, QStringLiteral(".dbf"));
}

} // namespace qj::office
