/*
 * Loads outside files into in-memory tables and extends the query class. TXJADOQuery clears its
 * required-field set on each open. LoadFieldCaptions refills that set, and the captions, from
 * tDictDlt, and money fields are shown with two decimals. Both workbook loaders use readSheetRows,
 * which reads the file, parses the workbook, cuts the sheet at the header row and turns the cells
 * into variants. The loader taking a progress runs that on a worker thread through
 * besideTheEventLoop and fills the table back on the calling thread. The dBase loader maps each
 * field's type letter to a field kind.
 */
#include "platform/office/uXJADODB.h"

#include "platform/db/Dataset.h"
#include "platform/db/Money.h"
#include "platform/office/DbfReader.h"
#include "platform/office/ReadError.h"
#include "platform/office/ReadProgress.h"
#include "platform/office/SheetCells.h"
#include "platform/office/WorkbookReader.h"
#include "platform/ui/Prompt.h"

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>

#include <exception>
#include <optional>
#include <thread>

void TXJADOQuery::open()
{
    qj::db::Query::open();
    // The required marks belong to the previous result, so a reopen forgets them until
    // LoadFieldCaptions runs again.
    m_required.clear();
}

void TXJADOQuery::open(const QString &sql, const QVariantList &params)
{
    qj::db::Query::open(sql, params);
    m_required.clear();
}

void TXJADOQuery::LoadFieldCaptions()
{
    // On a closed query or with no dictionary name nothing changes, and m_required keeps what it
    // held.
    if (!isActive() || DictTableName.isEmpty())
        return;
    qj::db::Query dictionary(connection());
    try {
        dictionary.open(QStringLiteral("select * from tDictDlt where Tablename=?"), {DictTableName});
    } catch (const qj::db::DbError &) {
        // Any database error from the dictionary query is taken to mean the table is absent.
        return; // this database keeps no dictionary
    }
    for (dictionary.first(); !dictionary.eof(); dictionary.next()) {
        qj::db::Field *field = findField(dictionary.fieldByName(QStringLiteral("FieldName")).asString());
        // Dictionary rows naming fields that are not in this result are skipped.
        if (!field)
            continue;
        field->setDisplayLabel(dictionary.fieldByName(QStringLiteral("CFieldName")).asString());
        // Names are stored lower-case so isRequired ignores case; a later row for the same field
        // overrides an earlier one.
        if (dictionary.fieldByName(QStringLiteral("CanNull")).asBoolean())
            m_required.remove(field->name().toLower());
        else
            m_required.insert(field->name().toLower());
    }
}

QString TXJADOQuery::displayFormat(const QString &fieldName) const
{
    const qj::db::Field *field = findField(fieldName);
    return field && field->isMoney() ? QStringLiteral("0.00") : QString();
}

QString TXJADOQuery::displayText(int row, const QString &fieldName) const
{
    const QVariant v = value(row, fieldName);
    if (const qj::db::Field *field = findField(fieldName); field && field->isMoney())
        return qj::db::moneyText(v);
    return qj::db::coerceToKind(v, qj::db::FieldKind::Text).toString();
}

int GetSQLValues(qj::db::Connection &connection, const QString &sql, const QVariantList &params,
                 QVariant &values)
{
    TXJADOQuery query(connection);
    query.open(sql, params);
    // With no row, values is left as it was and 0 is returned, which callers can tell apart from
    // any column count.
    if (query.isEmpty())
        return 0;
    query.first();
    // Example: "select a, b" gives a list of two values and returns 2, while "select a" gives the
    // bare value and returns 1.
    if (query.fieldCount() == 1) {
        values = query.field(0).value();
    } else {
        QVariantList row;
        for (int i = 0; i < query.fieldCount(); ++i)
            row << query.field(i).value();
        values = row;
    }
    return query.fieldCount();
}

namespace {

QByteArray readWholeFile(const QString &fileName)
{
    QFile file(fileName);
    // A missing file is reported apart from one that cannot be opened; the latter carries the
    // system's error text.
    if (!file.exists())
        throw qj::office::ReadError(QStringLiteral("文件不存在"));
    if (!file.open(QIODevice::ReadOnly))
        throw qj::office::ReadError(QStringLiteral("无法打开文件：%1").arg(file.errorString()));
    return file.readAll();
}

/// Defines the table's fields and fills it with the rows, controls quiet meanwhile.
void fillTable(qj::db::MemTable &table, const std::vector<qj::db::FieldDef> &defs,
               const std::vector<QVariantList> &rows)
{
    // Controls stay disabled while appending, so they are not refreshed for each record; first()
    // puts the cursor on the first record before they are enabled again.
    table.create(defs);
    table.disableControls();
    for (const QVariantList &row : rows)
        table.appendRecord(row);
    table.first();
    table.enableControls();
}

void showFailure(QWidget *parent, const QString &lead, const QString &fileName, const QString &reason)
{
    qj::ui::message(parent, QGuiApplication::applicationDisplayName(),
                    lead + QLatin1Char('\n') + fileName + QStringLiteral("：") + reason,
                    qj::ui::PromptIcon::None);
}

} // namespace

namespace {

/// The rows of a workbook's sheet as the table takes them; everything the load does that needs
/// no window, so that it may run on a thread of its own.
struct SheetRows {
    std::vector<qj::db::FieldDef> defs;
    std::vector<QVariantList> rows;
};

SheetRows readSheetRows(const QString &fileName, int headerRow, qj::office::ReadProgress *progress)
{
    using qj::office::ReadProgress;
    // The header row is checked before the file is read, so a bad setting fails without any
    // reading.
    if (headerRow < 1 || headerRow > qj::office::SheetCells::MaxRows)
        throw qj::office::ReadError(QStringLiteral("开始行 %1 不在 1 到 %2 之间")
                                        .arg(headerRow)
                                        .arg(qj::office::SheetCells::MaxRows));
    qj::office::TextTable sheet;
    {
        QByteArray bytes;
        {
            // These Part ranges divide the progress out of 1000: 0–20 reading the file, 20–900
            // parsing the workbook, 900–950 cutting the sheet, 950–1000 building the rows.
            const ReadProgress::Part reading(progress, 0, 20);
            bytes = readWholeFile(fileName);
            qj::office::readStep(progress, 1, 1);
        }
        qj::office::SheetCells cells;
        {
            const ReadProgress::Part reading(progress, 20, 900);
            cells = qj::office::readWorkbook(bytes, progress);
        }
        // The raw bytes are freed once parsed, and the cells go when this block ends, so the zip,
        // the cells and the rows are never all held at once.
        bytes.clear();
        const ReadProgress::Part reading(progress, 900, 950);
        sheet = qj::office::sheetTable(cells, headerRow);
        qj::office::readStep(progress, 1, 1);
    }
    // A header row without names is an error, not an empty table.
    if (sheet.columns.isEmpty())
        throw qj::office::ReadError(QStringLiteral("第 %1 行没有列名").arg(headerRow));
    SheetRows result;
    for (const QString &name : sheet.columns)
        result.defs.push_back({name, qj::db::FieldKind::Text, 100});
    const ReadProgress::Part reading(progress, 950, 1000);
    result.rows.reserve(sheet.rows.size());
    for (std::vector<QString> &row : sheet.rows) {
        // Progress is counted once per 1024 rows: for 3000 rows, at 0, 1024 and 2048.
        if (result.rows.size() % 1024 == 0)
            qj::office::readStep(progress, qint64(result.rows.size()), qint64(sheet.rows.size()));
        QVariantList values;
        values.reserve(qsizetype(row.size()));
        for (QString &text : row)
            values << (text.isNull() ? QVariant() : QVariant(std::move(text)));
        result.rows.push_back(std::move(values));
    }
    qj::office::readStep(progress, 1, 1);
    return result;
}

/// Runs the work on a thread of its own while the calling thread's event loop turns, and gives
/// its result (or throws what it threw) there.
template <class Work>
auto besideTheEventLoop(Work work) -> decltype(work())
{
    // The result is optional because Work's result need not be default-constructible, and it is
    // set only on success.
    std::optional<decltype(work())> result;
    std::exception_ptr failure;
    QEventLoop loop;
    std::thread worker([&] {
        try {
            // Exceptions are caught on the worker and carried back as an exception_ptr; one
            // escaping a std::thread would end the program.
            result.emplace(work());
        } catch (...) {
            failure = std::current_exception();
        }
        // A queued call runs when the calling thread's loop processes it. So the quit takes effect
        // inside exec even if the worker finishes before exec starts.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    // The loop may have been ended from outside (the program quitting): the read ends first.
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    // Here the result holds a value, because failure stays empty only when the emplace succeeded.
    return std::move(*result);
}

} // namespace

bool LoadExcelToMemTable(const QString &fileName, int headerRow, qj::db::MemTable &table, QWidget *parent)
{
    // The table is closed first, so a failure leaves it closed whatever it held before.
    table.close();
    try {
        // Without a progress, the read runs on the calling thread, which handles no events until
        // it ends.
        const SheetRows sheet = readSheetRows(fileName, headerRow, nullptr);
        fillTable(table, sheet.defs, sheet.rows);
        return true;
    } catch (const qj::office::ReadError &e) {
        table.close();
        showFailure(parent, QStringLiteral("没有发现Excel,或是设置有误!"), fileName, e.reason());
        return false;
    }
}

bool LoadExcelToMemTable(const QString &fileName, int headerRow, qj::db::MemTable &table, QWidget *parent,
                         qj::office::ReadProgress &progress)
{
    table.close();
    try {
        const SheetRows sheet =
            besideTheEventLoop([&] { return readSheetRows(fileName, headerRow, &progress); });
        // A stop asked for while the last rows came in still stops it: nothing of it is kept.
        if (progress.isCancelled())
            return false;
        fillTable(table, sheet.defs, sheet.rows);
        return true;
    } catch (const qj::office::ReadCancelled &) {
        return false;
    } catch (const qj::office::ReadError &e) {
        table.close();
        showFailure(parent, QStringLiteral("没有发现Excel,或是设置有误!"), fileName, e.reason());
        return false;
    }
}

bool LoadTableToMemTable(const QString &fileName, qj::db::MemTable &table, QWidget *parent)
{
    table.close();
    try {
        const qj::office::DbfTable dbf = qj::office::readDbf(readWholeFile(fileName));
        std::vector<qj::db::FieldDef> defs;
        for (const qj::office::DbfField &f : dbf.fields) {
            qj::db::FieldDef def{f.name, qj::db::FieldKind::Text, f.width};
            switch (f.type) {
            case 'N':
                // Example: N width 9 with 0 decimals becomes Long, while width 10 with 0 decimals,
                // or width 8 with 2 decimals, becomes Double.
                def.kind =
                    f.decimals == 0 && f.width <= 9 ? qj::db::FieldKind::Long : qj::db::FieldKind::Double;
                break;
            case 'F':
                def.kind = qj::db::FieldKind::Double;
                break;
            case 'D':
                def.kind = qj::db::FieldKind::Date;
                break;
            case 'L':
                def.kind = qj::db::FieldKind::Boolean;
                break;
            case 'C':
                // C keeps the Text kind set when def was made.
                break;
            // Any other type letter, M included, becomes a memo field.
            default:
                def.kind = qj::db::FieldKind::Memo;
                break;
            }
            defs.push_back(def);
        }
        fillTable(table, defs, dbf.rows);
        return true;
    } catch (const qj::office::ReadError &e) {
        table.close();
        showFailure(parent, QStringLiteral("无法读取DBF表"), fileName, e.reason());
        return false;
    }
}
