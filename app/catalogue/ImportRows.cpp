#include "app/catalogue/ImportRows.h"

#include "lib/controls/CharacterLimit.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DbErrorBox.h"

#include <QDate>
#include <QHash>

#include <optional>

using qj::db::FieldKind;

QString ImportKeyField(const QString &table)
{
    return table.compare(QStringLiteral("BookInfoPre"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Name")
                                                                                  : QStringLiteral("Code");
}

namespace {

struct TargetColumn {
    QString name; // as the table spells it
    FieldKind kind;
    int size;
};

/// A Yes/No value as the staff type it in a sheet; nullopt when it is none.
std::optional<bool> yesNo(const QString &text)
{
    const QString s = text.trimmed().toLower();
    if (s == QLatin1String("1") || s == QLatin1String("-1") || s == QLatin1String("true") ||
        s == QStringLiteral("是") || s == QLatin1String("yes"))
        return true;
    if (s == QLatin1String("0") || s == QLatin1String("false") || s == QStringLiteral("否") ||
        s == QLatin1String("no"))
        return false;
    return std::nullopt;
}

/// A registration date: a day number of the sheet's calendar (day 0 is 1899-12-30) or a date
/// written "yyyy-MM-dd".
std::optional<QDate> registrationDate(const QString &text)
{
    bool isNumber = false;
    const int days = text.trimmed().toInt(&isNumber);
    if (isNumber)
        return days >= 0 && days < 2958466 ? std::optional<QDate>(QDate(1899, 12, 30).addDays(days))
                                           : std::nullopt;
    try {
        const QVariant d = qj::db::coerceToKind(text, FieldKind::Date);
        return d.isNull() ? std::nullopt : std::optional<QDate>(d.toDate());
    } catch (const qj::db::DbError &) {
        return std::nullopt;
    }
}

QString sourceText(const qj::db::Dataset &source, int row, int column)
{
    const QVariant v = source.value(row, column);
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return qj::db::coerceToKind(v, FieldKind::Text).toString();
}

/// A mapping row that writes a column of the table, with its source column (-1: none).
struct Writer {
    const ImportMapping *mapping;
    const TargetColumn *column;
    int sourceColumn;
};

/// A source row as the refusals name it: its number and the source's word for a row.
struct RowPlace {
    int number;
    QString word;
};

/// Refuses the import for a value: the row, the column (its caption, else its name) and the value.
[[noreturn]] void refuseValue(const RowPlace &at, const TargetColumn &column, const QString &caption,
                              const QString &value, const QString &why)
{
    throw ImportRefused(
        QStringLiteral("第 %1 %2，“%3”（%4）的值“%5”%6。没有导入任何数据。")
            .arg(at.number)
            .arg(at.word, caption.isEmpty() ? column.name : caption, column.name, value, why));
}

/// A cell's value for its column: the mapping's leading text + the source value, or its default
/// when that is blank; nothing when the default is blank too (the column keeps its value). Text
/// longer than its column is cut (counted in cut); a Yes/No, a registration date or a value of
/// another kind that does not convert refuses the import.
std::optional<QVariant> typedCell(const qj::db::Dataset &source, int row, const Writer &w, const RowPlace &at,
                                  int &cut)
{
    const ImportMapping &m = *w.mapping;
    QString value = w.sourceColumn >= 0 ? sourceText(source, row, w.sourceColumn) : QString();
    value = m.PreValue + value;
    if (value.trimmed().isEmpty())
        value = m.DefaultValue;
    if (value.trimmed().isEmpty())
        return std::nullopt;
    const TargetColumn &c = *w.column;
    switch (c.kind) {
    case FieldKind::Text:
        if (c.size > 0 && qj::controls::characterCount(value) > c.size) {
            value = qj::controls::leftCharacters(value, c.size);
            ++cut;
        }
        return value;
    case FieldKind::Memo:
        return value;
    case FieldKind::Boolean: {
        const std::optional<bool> b = yesNo(value);
        if (!b)
            refuseValue(at, c, m.CFieldName, value,
                        QStringLiteral("不是“是”或“否”（1/0、TRUE/FALSE、是/否）"));
        return *b;
    }
    case FieldKind::Date:
        if (c.name.compare(QStringLiteral("RegDate"), Qt::CaseInsensitive) == 0) {
            const std::optional<QDate> d = registrationDate(value);
            if (!d)
                refuseValue(at, c, m.CFieldName, value,
                            QStringLiteral("不是日期（年-月-日，或表格的日期序号）"));
            return *d;
        }
        [[fallthrough]];
    default:
        try {
            return qj::db::coerceToKind(value.trimmed(), c.kind);
        } catch (const qj::db::DbError &e) {
            refuseValue(at, c, m.CFieldName, value,
                        QStringLiteral("不能存入：") + QString::fromUtf8(e.what()));
        }
    }
}

/// The values a row writes, by column; a later mapping row of the same column wins.
struct ColumnValues {
    QStringList names;
    QVariantList values;

    void put(const QString &name, const QVariant &value)
    {
        const qsizetype at = names.indexOf(name);
        if (at >= 0) {
            values[at] = value;
        } else {
            names << name;
            values << value;
        }
    }
};

/// The table a row is written into, and how its rows are found.
struct TargetTable {
    QString name;
    const TargetColumn *keyColumn;
    bool byId; // found rows are known by their Id (the table has an AutoNumber Id)
};

enum class Written { Added, Updated };

/// Writes a row: the row found (its Id, or its key) is updated, its key left as it is; without
/// one the row is added. A refusal by the database refuses the import, naming the row and its key.
Written writeRow(qj::db::Connection &connection, const TargetTable &table, const QVariant &found,
                 const ColumnValues &row, const QString &key, const RowPlace &at)
{
    const bool exists = found.isValid() && !found.isNull();
    try {
        if (exists) {
            QStringList sets;
            QVariantList params;
            for (qsizetype i = 0; i < row.names.size(); ++i) {
                if (row.names[i] == table.keyColumn->name)
                    continue; // found by it: the key stays as it is
                sets << row.names[i] + QStringLiteral("=?");
                params << row.values[i];
            }
            if (!sets.isEmpty()) {
                params << found;
                connection.exec(QStringLiteral("update %1 set %2 where %3=?")
                                    .arg(table.name, sets.join(QStringLiteral(", ")),
                                         table.byId ? QStringLiteral("Id") : table.keyColumn->name),
                                params);
            }
            return Written::Updated;
        }
        connection.exec(
            QStringLiteral("insert into %1 (%2) values (%3)")
                .arg(table.name, row.names.join(QStringLiteral(", ")),
                     QStringList(row.names.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
            row.values);
        return Written::Added;
    } catch (const qj::db::DbError &e) {
        throw ImportRefused(QStringLiteral("第 %1 %2（%3“%4”）存盘失败：%5\n没有导入任何数据。")
                                .arg(at.number)
                                .arg(at.word, table.keyColumn->name, key, qj::ui::dbErrorText(e)),
                            e);
    }
}

} // namespace

ImportCounts ImportRows(qj::db::Connection &connection, const qj::db::Dataset &source,
                        const ImportRequest &request)
{
    // The table's own columns, kinds and lengths: a mapping row naming another column is left
    // out, and only the table's spelling of a name reaches the statements.
    qj::db::Query layout(connection);
    layout.open(QStringLiteral("select * from ") + request.table + QStringLiteral(" LIMIT 0"));
    QHash<QString, TargetColumn> columns; // lower-case name
    for (int i = 0; i < layout.fieldCount(); ++i) {
        const qj::db::Field &f = layout.field(i);
        columns.insert(f.name().toLower(), {f.name(), f.kind(), f.size()});
    }
    const TargetColumn *keyColumn =
        columns.contains(request.keyField.toLower()) ? &columns[request.keyField.toLower()] : nullptr;
    const bool byId =
        columns.contains(QStringLiteral("id")) && columns[QStringLiteral("id")].kind == FieldKind::AutoNumber;

    // The mapping rows that write, each with its source column.
    std::vector<Writer> writers;
    const Writer *keyWriter = nullptr;
    for (const ImportMapping &m : request.mapping) {
        const auto it = columns.constFind(m.FieldName.trimmed().toLower());
        if (it == columns.constEnd() || it->kind == FieldKind::AutoNumber || it->kind == FieldKind::Binary)
            continue;
        const qj::db::Field *from =
            m.SFieldName.trimmed().isEmpty() ? nullptr : source.findField(m.SFieldName.trimmed());
        writers.push_back({&m, &*it, from ? from->index() : -1});
    }
    for (const Writer &w : writers)
        if (keyColumn && w.column == keyColumn)
            keyWriter = &w;
    if (!keyColumn || !keyWriter || keyWriter->sourceColumn < 0) {
        const QString caption = keyWriter && !keyWriter->mapping->CFieldName.isEmpty()
                                    ? keyWriter->mapping->CFieldName
                                    : request.keyField;
        if (keyWriter && !keyWriter->mapping->SFieldName.trimmed().isEmpty())
            throw ImportRefused(QStringLiteral("“%1”的导入字段“%2”不在源数据中，没有导入任何数据。")
                                    .arg(caption, keyWriter->mapping->SFieldName.trimmed()));
        throw ImportRefused(
            QStringLiteral("请先为“%1”选择导入字段，导入时按它查找已有的记录。没有导入任何数据。")
                .arg(caption));
    }

    const TargetTable table{request.table, keyColumn, byId};
    const QString findSql =
        byId ? QStringLiteral("select Id from %1 where %2=? order by Id LIMIT 1")
                   .arg(table.name, keyColumn->name)
             : QStringLiteral("select count(*) from %1 where %2=?").arg(table.name, keyColumn->name);

    ImportCounts counts;
    qj::db::TransactionGuard transaction(connection);
    const int rows = source.recordCount();
    for (int row = 0; row < rows; ++row) {
        const RowPlace at{request.firstRowNumber + row, request.rowWord};

        // The key as it is written: leading text + the trimmed value, or the default.
        QString key = sourceText(source, row, keyWriter->sourceColumn).trimmed();
        key = key.isEmpty() ? keyWriter->mapping->DefaultValue.trimmed() : keyWriter->mapping->PreValue + key;
        if (key.trimmed().isEmpty()) {
            ++counts.skipped;
            if (request.progress)
                request.progress(row + 1, rows);
            continue;
        }
        // A key cut to its column would find, or become, another row's key: two rows of the
        // source would end as one record.
        if (keyColumn->kind == FieldKind::Text && keyColumn->size > 0 &&
            qj::controls::characterCount(key) > keyColumn->size)
            refuseValue(at, *keyColumn, keyWriter->mapping->CFieldName, key,
                        QStringLiteral("长于该列的 %1 个字；记录按它查找，不能截短").arg(keyColumn->size));

        QVariant found;
        if (byId) {
            found = connection.scalar(findSql, {key});
        } else if (connection.scalar(findSql, {key}).toInt() > 0) {
            found = key;
        }
        if (found.isValid() && !found.isNull() && !request.overwrite) {
            ++counts.skipped;
            if (request.progress)
                request.progress(row + 1, rows);
            continue;
        }

        ColumnValues values;
        for (const Writer &w : writers) {
            if (&w == keyWriter) {
                values.put(keyColumn->name, key);
                continue;
            }
            if (const std::optional<QVariant> typed = typedCell(source, row, w, at, counts.cut))
                values.put(w.column->name, *typed);
        }
        if (writeRow(connection, table, found, values, key, at) == Written::Added)
            ++counts.added;
        else
            ++counts.updated;
        if (request.progress)
            request.progress(row + 1, rows);
    }
    transaction.commit();
    return counts;
}
