#include "LazyQuery.h"

#include "Connection.h"
#include "Query.h"
#include "Statement.h"
#include "StatementText.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

namespace qj::db {

namespace {

QString trimmedStatement(const QString &sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

bool isText(FieldKind kind) { return kind == FieldKind::Text || kind == FieldKind::Memo; }

} // namespace

LazyQuery::LazyQuery(Connection &connection)
    : m_connection(connection)
    , m_reader(std::make_unique<Query>(connection))
{
    setReadOnly(true);
    // A chunk is a bounded few rows: it comes from a server in one piece, where a row at a time
    // would copy the description of every column with every row.
    m_reader->setStreamed(false);
}

LazyQuery::~LazyQuery() = default;

void LazyQuery::setChunkSizes(int first, int largest)
{
    m_firstChunk = std::max(1, first);
    m_largestChunk = std::max(m_firstChunk, largest);
}

void LazyQuery::setResidentLimit(int rows)
{
    m_residentLimit = std::max(rows, int(4 * RowStore::BlockRows));
    letGo();
}

QString LazyQuery::baseWithoutLimit() const
{
    static const QRegularExpression limit(QStringLiteral("\\blimit\\s+\\d+\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = limit.match(outerLevel(m_sql));
    return m.hasMatch() ? m_sql.left(int(m.capturedStart())) : m_sql;
}

bool LazyQuery::sortsKeysFirst(int offset) const
{
    return offset > 0 && !m_orderField.isEmpty() && !m_tieField.isEmpty();
}

QString LazyQuery::sortedSql() const
{
    return QStringLiteral("select * from (") + sortedRows() + QStringLiteral(") q") + orderClause();
}

QString LazyQuery::chunkSql(int offset) const
{
    if (m_orderField.isEmpty())
        return baseWithoutLimit() + QStringLiteral(" limit ? offset ?");
    if (!sortsKeysFirst(offset))
        return sortedSql() + QStringLiteral(" limit ? offset ?");
    // Rows past the top of a sorted list: sorting whole rows to pass over hundreds of thousands
    // of them spills every row to disk (seconds at a million copies, for each jump); the keys
    // alone are sorted and passed over, and the chunk's rows are those of its keys. IN, not a
    // join: a tie that is not unique after all cannot repeat a row.
    return QStringLiteral("select * from (") + sortedRows() + QStringLiteral(") q where ") + m_tieField +
           QStringLiteral(" in (select ") + m_tieField + QStringLiteral(" from (") + sortedRows() +
           QStringLiteral(") s") + orderClause() + QStringLiteral(" limit ? offset ?)") + orderClause() +
           QStringLiteral(" limit ?");
}

QVariantList LazyQuery::chunkParams(int count, int offset) const
{
    const bool keysFirst = sortsKeysFirst(offset);
    QVariantList p = m_params;
    if (keysFirst)
        p << m_params; // the list's statement stands twice
    p << qint64(count) << qint64(offset);
    if (keysFirst)
        p << qint64(count); // the outer limit
    return p;
}

QString LazyQuery::sortedRows() const
{
    // The list's own statement, with its own limit, is the derived table that gets sorted. Its
    // own order only matters when it picks the rows (a limit of its own) or breaks the ties: with
    // neither, it is left out, as the server would otherwise read a million rows in that order
    // (serially, by the key's index) before sorting them by the column.
    return m_cap < 0 && !m_tieField.isEmpty() ? withoutOrder(m_sql) : m_sql;
}

QString LazyQuery::orderClause() const
{
    // Nulls first ascending and last descending, as SQLite orders them anyway; said in the
    // statement, so the server (which orders them the other way) needs no computed key: a
    // case expression over the column made its sort of a million rows twice as slow.
    QString sql = QStringLiteral(" order by ") + m_orderField;
    if (m_orderIsText)
        sql += QStringLiteral(" COLLATE GBK");
    sql += m_orderDescending ? QStringLiteral(" desc nulls last") : QStringLiteral(" nulls first");
    if (!m_tieField.isEmpty() && m_tieField.compare(m_orderField, Qt::CaseInsensitive) != 0)
        sql += QStringLiteral(", ") + m_tieField;
    return sql;
}

QString LazyQuery::pageWithTotalsSql() const
{
    static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (m_orderField.isEmpty() || m_totals.isEmpty() || m_cap >= 0 || !m_countSql.isEmpty() ||
        !where.match(outerLevel(m_sql)).hasMatch())
        return {};
    // The first page of a sorted list needs every one of its rows, and its count and totals
    // another pass over them all: a search for a common word while sorted read the table twice.
    // Kept once (up to the cap), the rows a search found give the page, the count and the
    // totals. Keeping rows costs more than reading them (about 2 microseconds a row on the
    // file), so a list read whole, unfiltered, is not kept. The totals' row leads, so a search
    // that finds nothing still gives its count and totals.
    QStringList totals{QStringLiteral("count(*) as lq_rows")};
    for (int i = 0; i < m_totals.size(); ++i)
        totals << m_totals[i] + QStringLiteral(" as lq_total%1").arg(i);
    return QStringLiteral("with k as materialized (select * from (") + sortedRows() +
           QStringLiteral(") q limit ?) select p.*, t.* from (select ") + totals.join(QStringLiteral(", ")) +
           QStringLiteral(" from k) t left join (select * from k") + orderClause() +
           QStringLiteral(" limit ?) p on 1=1") + orderClause();
}

void LazyQuery::setTotals(const QStringList &aggregates)
{
    m_totals = aggregates;
    m_totalValues.clear();
}

QString LazyQuery::totalledRows() const { return m_cap >= 0 ? m_sql : withoutOrder(m_sql); }

QVariant LazyQuery::learnTotals(bool withCount)
{
    QStringList columns = m_totals;
    if (withCount)
        columns.prepend(QStringLiteral("count(*)"));
    ++m_statements;
    Statement st(m_connection, QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                                   QStringLiteral(" from (") + totalledRows() + QStringLiteral(") q"));
    st.bind(m_params);
    std::vector<QVariant> values(size_t(columns.size()));
    if (st.step())
        for (int c = 0; c < columns.size(); ++c)
            values[size_t(c)] = st.value(c);
    const QVariant first = values.empty() ? QVariant() : values.front();
    if (withCount)
        values.erase(values.begin());
    m_totalValues = std::move(values);
    return first;
}

int LazyQuery::countRows()
{
    // A list showing totals with its count learns both in one pass over its rows.
    if (!m_totals.isEmpty() && m_countSql.isEmpty())
        return learnTotals(true).toInt();
    ++m_statements;
    if (!m_countSql.isEmpty() && m_cap < 0)
        return m_connection.scalar(m_countSql, m_params).toInt();
    // A statement with its own limit is counted up to that limit: opening "the first 1000" of a
    // million copies counts a thousand rows, not the million.
    QVariantList p = m_params;
    QString counted = withoutOrder(baseWithoutLimit());
    if (m_cap >= 0) {
        counted += QStringLiteral(" limit ?");
        p << qint64(m_cap);
    }
    const int n =
        m_connection.scalar(QStringLiteral("select count(*) from (") + counted + QStringLiteral(") q"), p)
            .toInt();
    return m_cap >= 0 ? std::min(n, m_cap) : n;
}

void LazyQuery::open(const QString &sql, const QVariantList &params)
{
    close();
    m_sql = trimmedStatement(sql);
    m_params = params;
    static const QRegularExpression limit(QStringLiteral("\\blimit\\s+(\\d+)\\s*$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = limit.match(outerLevel(m_sql));
    m_cap = m.hasMatch() ? m_sql.mid(int(m.capturedStart(1)), int(m.capturedLength(1))).toInt() : -1;
    openRows();
}

void LazyQuery::openRows(int knownCount)
{
    // The first chunk also gives the fields (names and kinds) of the result. A chunk that is not
    // full is the whole result; a full one leaves the count to be learnt when something needs
    // it (the first page of a million rows shows without counting them).
    const int first = m_cap >= 0 ? std::min(m_firstChunk, m_cap) : m_firstChunk;
    int got = 0;
    int extraColumns = 0; // the count and the totals after the list's own columns
    std::vector<QVariant> totals;
    const QString withTotals = knownCount < 0 ? pageWithTotalsSql() : QString();
    if (!withTotals.isEmpty()) {
        QVariantList p = m_params;
        p << qint64(kPageWithTotalsCap + 1) << qint64(first);
        ++m_statements;
        m_reader->open(withTotals, p);
        extraColumns = 1 + int(m_totals.size());
        const int columns = m_reader->fieldCount() - extraColumns;
        const int rows = m_reader->isEmpty() ? -1 : m_reader->value(0, columns).toInt();
        if (rows >= 0 && rows <= kPageWithTotalsCap) {
            knownCount = rows;
            got = std::min({m_reader->recordCount(), first, rows});
            for (int i = 1; i < extraColumns; ++i)
                totals.push_back(m_reader->value(0, columns + i));
        } else {
            // More rows than are kept: the page and the count each by a statement of theirs.
            m_reader->close();
            extraColumns = 0;
        }
    }
    if (extraColumns == 0) {
        ++m_statements;
        m_reader->open(chunkSql(0), chunkParams(first, 0));
        got = std::min(m_reader->recordCount(), first);
    }
    std::vector<FieldDef> defs;
    for (int c = 0; c < m_reader->fieldCount() - extraColumns; ++c) {
        const Field &f = m_reader->field(c);
        defs.push_back({f.name(), f.kind(), f.size()});
    }
    setFieldDefs(defs);
    setUnreadRows(got);
    setCountOpen(got == first && got != m_cap);
    if (got == first && knownCount >= got && got != m_cap) {
        addUnreadRows(knownCount - got);
        setCountOpen(false);
    }
    m_prefix = 0;
    m_fetched = 0;
    m_nextChunk = m_firstChunk;
    m_pending.clear();
    m_pendingDone = false;
    m_blockUse.clear();
    m_keepAll = false;
    for (int r = 0; r < got; ++r) {
        std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
        for (int c = 0; c < fieldCount(); ++c)
            values[size_t(c)] = m_reader->valueRef(r, c);
        fillRecord(r, std::move(values));
        ++m_fetched;
    }
    m_reader->close();
    held(0, got);
    if (!totals.empty())
        m_totalValues = std::move(totals);
    advancePrefix();
    if (m_firstChunk < m_largestChunk)
        m_nextChunk = std::min(m_largestChunk, m_firstChunk * 2);
    setActive(true);
}

void LazyQuery::learnRecordCount() const
{
    auto *self = const_cast<LazyQuery *>(this);
    const int known = knownRecordCount();
    // Rows deleted meanwhile by another copy leave the records known as they are.
    const int total = std::max(self->countRows(), known);
    self->addUnreadRows(total - known);
    self->setCountOpen(false);
}

int LazyQuery::readChunk(int offset, int count, bool appending)
{
    ++m_statements;
    m_reader->open(chunkSql(offset), chunkParams(count, offset));
    const int got = std::min(m_reader->recordCount(), count);
    const bool sameKinds = readerHasOwnKinds();
    const int columns = std::min(fieldCount(), m_reader->fieldCount());
    if (appending)
        addUnreadRows(got);
    for (int r = 0; r < got; ++r) {
        if (!appending && isRecordFilled(offset + r))
            continue; // a row already read (and perhaps edited) stays as it is
        std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = sameKinds ? m_reader->valueRef(r, c)
                                          : coerceToKind(m_reader->valueRef(r, c), field(c).kind());
        fillRecord(offset + r, std::move(values));
        ++m_fetched;
    }
    m_reader->close();
    held(offset, offset + got);
    return got;
}

void LazyQuery::appendChunk(int count)
{
    const int offset = knownRecordCount();
    if (m_cap >= 0)
        count = std::min(count, m_cap - offset);
    if (count <= 0) {
        setCountOpen(false);
        return;
    }
    const int got = readChunk(offset, count, true);
    advancePrefix();
    if (got < count || (m_cap >= 0 && offset + got >= m_cap))
        setCountOpen(false);
    // The grid takes the new records into its scroll bar.
    if (got > 0 || recordCountKnown())
        notify(DatasetEvent::DataChanged);
}

void LazyQuery::reopen()
{
    if (m_sql.isEmpty())
        return;
    const QString sql = m_sql;
    const QVariantList params = m_params;
    close();
    m_sql = sql;
    m_params = params;
    openRows();
}

void LazyQuery::close()
{
    m_stream.reset();
    if (isActive())
        setActive(false);
    m_totalValues.clear();
    m_prefix = 0;
    m_fetched = 0;
    m_pending.clear();
    m_pendingDone = false;
    m_blockUse.clear();
    m_keepAll = false;
}

void LazyQuery::orderBy(const QString &field, bool descending, const QString &tieField)
{
    const Field &f = fieldByName(field);
    m_orderField = f.name();
    m_orderDescending = descending;
    m_orderIsText = isText(f.kind());
    m_tieField = tieField.isEmpty() || !findField(tieField) ? QString() : findField(tieField)->name();
    if (!isActive())
        return;
    if (allFetched()) {
        // Every row is in: sorting them here gives the same order without reading them again.
        QStringList fields{m_orderField};
        QList<bool> desc{descending};
        if (!m_tieField.isEmpty() && m_tieField != m_orderField) {
            fields << m_tieField;
            desc << false;
        }
        sortBy(fields, desc);
        first();
        return;
    }
    // The same rows in another order: their count and totals, when known, hold as they were.
    const int count = recordCountKnown() ? knownRecordCount() : -1;
    std::vector<QVariant> totals = m_totalValues;
    close();
    m_totalValues = std::move(totals);
    openRows(count);
}

void LazyQuery::clearOrder()
{
    m_orderField.clear();
    m_tieField.clear();
    m_orderDescending = false;
}

void LazyQuery::fillEmpty(int from, int to)
{
    to = std::min(to, knownRecordCount());
    for (int r = from; r < to; ++r) {
        if (!isRecordFilled(r)) {
            fillRecord(r, std::vector<QVariant>());
            ++m_fetched;
        }
    }
    if (from < to)
        held(from, to);
}

void LazyQuery::held(int from, int to)
{
    if (from >= to)
        return;
    const size_t blocks = RowStore::blockOf(size_t(std::max(0, knownRecordCount() - 1))) + 1;
    if (m_blockUse.size() < blocks)
        m_blockUse.resize(blocks, 0);
    const quint64 now = ++m_useClock;
    for (size_t k = RowStore::blockOf(size_t(from)); k <= RowStore::blockOf(size_t(to - 1)) && k < blocks;
         ++k)
        m_blockUse[k] = now;
    letGo();
}

void LazyQuery::letGo()
{
    if (m_keepAll)
        return;
    // The blocks around the cursor hold the rows the grid shows; the block read last holds
    // the rows its reader is about to take.
    const long cursor = recNo() >= 0 ? long(RowStore::blockOf(size_t(recNo()))) : -10;
    while (m_fetched > m_residentLimit) {
        size_t oldest = m_blockUse.size();
        for (size_t k = 0; k < m_blockUse.size(); ++k) {
            const quint64 use = m_blockUse[k];
            if (use == 0 || use == m_useClock || std::abs(long(k) - cursor) <= 1)
                continue;
            if (oldest == m_blockUse.size() || use < m_blockUse[oldest])
                oldest = k;
        }
        if (oldest == m_blockUse.size())
            return;
        // Read again, when wanted, as a jump reads rows (the read-ahead's place stays).
        m_fetched -= int(releaseRecords(oldest));
        m_blockUse[oldest] = 0;
    }
}

void LazyQuery::advancePrefix()
{
    while (m_prefix < knownRecordCount() && isRecordFilled(m_prefix))
        ++m_prefix;
}

bool LazyQuery::readerHasOwnKinds() const
{
    if (m_reader->fieldCount() != fieldCount())
        return false;
    for (int c = 0; c < fieldCount(); ++c)
        if (m_reader->field(c).kind() != field(c).kind())
            return false;
    return true;
}

void LazyQuery::readInto(int offset, int count)
{
    count = std::min(count, knownRecordCount() - offset);
    if (count <= 0)
        return;
    const int got = readChunk(offset, count, false);
    fillEmpty(offset + got, offset + count);
    advancePrefix();
}

int LazyQuery::readPending(int count)
{
    const int offset = int(m_pending.size());
    QVariantList p = m_params;
    // The statement's own order: no sort in the database, the rows are sorted here once all in.
    const QString sql = baseWithoutLimit() + QStringLiteral(" limit ? offset ?");
    const int limit = std::min(count, recordCount() - offset);
    if (limit <= 0) {
        m_pendingDone = true;
        return 0;
    }
    p << qint64(limit) << qint64(offset);
    ++m_statements;
    m_reader->open(sql, p);
    const int got = std::min(m_reader->recordCount(), limit);
    const int columns = std::min(fieldCount(), m_reader->fieldCount());
    for (int r = 0; r < got; ++r) {
        std::vector<QVariant> values(static_cast<size_t>(fieldCount()));
        for (int c = 0; c < columns; ++c)
            values[size_t(c)] = coerceToKind(m_reader->value(r, c), field(c).kind());
        m_pending.push_back(std::move(values));
    }
    m_reader->close();
    if (got < limit || int(m_pending.size()) >= recordCount())
        m_pendingDone = true;
    return got;
}

void LazyQuery::completeSorted()
{
    while (!m_pendingDone)
        readPending(std::max(m_largestChunk, recordCount()));
    const int total = recordCount();
    for (int r = 0; r < total; ++r) {
        if (r < int(m_pending.size()))
            fillRecord(r, std::move(m_pending[size_t(r)]));
        else
            fillRecord(r, std::vector<QVariant>());
    }
    m_pending.clear();
    m_pending.shrink_to_fit();
    m_fetched = total;
    m_prefix = total;
    QStringList fields{m_orderField};
    QList<bool> desc{m_orderDescending};
    if (!m_tieField.isEmpty()) {
        fields << m_tieField;
        desc << false;
    }
    // The rows the database sorted for the first page stay where they are: the same order.
    sortRecords(fields, desc, true);
}

void LazyQuery::fetchSequential()
{
    // Rows known but not held (let go since) are read in their places; past them, with the
    // count not known, the next rows are added.
    if (recordCountKnown() || m_prefix < knownRecordCount())
        readInto(m_prefix, m_nextChunk);
    else
        appendChunk(m_nextChunk);
    m_nextChunk = std::min(m_largestChunk, m_nextChunk * 2);
}

void LazyQuery::fetchAround(int row)
{
    // A sorted list within the bound is read in its statement's own order and sorted here once;
    // a longer one reads each chunk sorted by the database, as an unsorted list reads it.
    if (!m_orderField.isEmpty() && recordCount() <= m_residentLimit) {
        completeSorted();
        return;
    }
    if (row >= m_prefix && row < m_prefix + m_nextChunk) {
        fetchSequential();
        return;
    }
    // A jump (Ctrl+End, the scroll-bar thumb): the block around the row only.
    const int block = std::max(2 * m_firstChunk, 1);
    const int start = row - row % block;
    readInto(start, block);
}

void LazyQuery::fetchRecord(int row) const
{
    auto *self = const_cast<LazyQuery *>(this);
    if (row < 0 || row >= knownRecordCount() || isRecordFilled(row))
        return;
    if (m_walks > 0) {
        // A walk reads every record or fails: its error goes to the walker.
        self->fetchForWalk(row);
        self->noteReadSucceeded();
        return;
    }
    // Reached from painting: a failed read leaves the rows empty and unread, and is told.
    if (readsHeld())
        return;
    try {
        self->fetchAround(row);
        self->noteReadSucceeded();
    } catch (const DbError &e) {
        self->noteReadFailed(e);
    } catch (const std::exception &e) {
        self->noteReadFailed(DbError(QString::fromUtf8(e.what())));
    }
}

bool LazyQuery::fetchNextChunk()
{
    // Not while a walk reads (an export showing its progress lets timers run): the walk reads
    // every row anyway, and a statement of its own beside the walk's would make a server read
    // the rest of the walk's rows into memory at once.
    if (allFetched() || readsHeld() || m_walks > 0)
        return false;
    try {
        if (!m_orderField.isEmpty()) {
            if (recordCount() > m_residentLimit)
                return false;
            if (!m_pendingDone)
                readPending(m_nextChunk);
            m_nextChunk = std::min(m_largestChunk, m_nextChunk * 2);
            if (m_pendingDone)
                completeSorted();
        } else {
            if (m_fetched + m_nextChunk > m_residentLimit)
                return false;
            fetchSequential();
        }
        noteReadSucceeded();
    } catch (const DbError &e) {
        noteReadFailed(e);
        return false;
    }
    return !allFetched();
}

void LazyQuery::fetchForWalk(int row)
{
    const bool sorted = !m_orderField.isEmpty();
    if (sorted && recordCount() <= m_residentLimit) {
        completeSorted();
        return;
    }
    walkProgressed(row);
    if (sorted) {
        // Every statement of a sorted list sorts all of its rows, wherever it starts: a walk reads
        // them by one statement, the list's own sorted statement, as they come. A row before that
        // statement's place, once it was opened (a walk ending on its first record, a grid
        // painting its top), is read as a jump reads it, its block alone; a walk that goes on
        // from there (a second pass) opens the statement again.
        if (!m_stream || row < m_streamNext) {
            if (m_streamRows > 0 && (m_lastJump < 0 || row < m_lastJump)) {
                const int block = std::max(2 * m_firstChunk, 1);
                m_lastJump = row - row % block;
                readInto(m_lastJump, block);
                return;
            }
            openSortedStream();
        }
    } else if (!m_stream || row < m_streamNext || row >= m_streamEnd || row - m_streamNext > m_largestChunk) {
        // Rows already held between the statement's place and the row are passed over as they
        // come; a longer jump starts a statement of its own there. The statement after one read
        // to its end reads twice as many rows.
        const bool follows = row == m_streamEnd && m_streamRows > 0;
        openStream(row, follows ? m_streamRows * 2 : 0);
    }
    // To the end of a block of the store: the blocks a walk has passed are let go whole.
    const int blockEnd = int((size_t(row + m_largestChunk) / RowStore::BlockRows + 1) * RowStore::BlockRows);
    const int end = std::min(m_streamEnd, blockEnd);
    std::vector<FieldKind> kinds;
    for (int c = 0; c < fieldCount(); ++c)
        kinds.push_back(field(c).kind());
    const size_t columns = kinds.size();
    const size_t blockValues = std::max<size_t>(2048, columns);
    std::shared_ptr<RowValues::Block> values;
    bool ended = false;
    try {
        while (m_streamNext < end) {
            if (!m_stream->step()) {
                ended = true;
                break;
            }
            const int r = m_streamNext++;
            if (r < row || isRecordFilled(r))
                continue; // a row held stays as it is
            if (!values || values->size() + columns > values->capacity()) {
                values = std::make_shared<RowValues::Block>();
                values->reserve(blockValues - blockValues % columns);
            }
            const size_t offset = values->size();
            m_stream->readRow(kinds, *values);
            fillRecord(r, RowValues(values, offset, columns));
            ++m_fetched;
        }
    } catch (...) {
        m_stream.reset();
        held(row, std::max(row + 1, m_streamNext));
        throw;
    }
    if (ended) {
        // The statement ended early: rows deleted meanwhile by another copy show empty.
        m_stream.reset();
        fillEmpty(row, end);
        m_streamEnd = end;
    }
    held(row, end);
    if (m_streamNext >= m_streamEnd)
        m_stream.reset();
}

void LazyQuery::openStream(int row, int rows)
{
    m_stream.reset();
    // The first statement of a walk reads a few chunks; each following one twice as many, up
    // to a quarter of a million rows: a walk that stops early (a search that finds) leaves
    // little unread, and a long one runs few statements, whose offsets add up to about the
    // rows walked.
    const int first = std::max(4 * m_largestChunk, int(RowStore::BlockRows));
    m_streamRows = std::clamp(rows, first, std::max(first, 1 << 18));
    const int count = std::min(m_streamRows, knownRecordCount() - row);
    ++m_statements;
    m_stream = std::make_unique<Statement>(m_connection, chunkSql(row));
    m_stream->bind(chunkParams(count, row));
    m_stream->streamRows();
    m_streamNext = row;
    m_streamEnd = row + count;
}

void LazyQuery::openSortedStream()
{
    m_stream.reset();
    // From the list's top, without a limit: the engine sorts the rows once and hands them on in
    // order (SQLite sorts a statement with a limit into an index of that many rows, several
    // times slower); the rows before the one asked for are stepped over.
    ++m_statements;
    m_stream = std::make_unique<Statement>(m_connection, sortedSql());
    m_stream->bind(m_params);
    m_stream->streamRows();
    m_streamNext = 0;
    m_streamEnd = knownRecordCount();
    m_streamRows = m_streamEnd;
    m_lastJump = -1;
}

void LazyQuery::endWalk() const
{
    if (--m_walks == 0) {
        m_stream.reset();
        m_streamRows = 0;
        m_lastJump = -1;
    }
}

QVariant LazyQuery::aggregate(const QString &expression) const
{
    auto *self = const_cast<LazyQuery *>(this);
    const int total = int(m_totals.indexOf(expression));
    if (total >= 0) {
        if (m_totalValues.empty())
            self->learnTotals(false);
        return size_t(total) < m_totalValues.size() ? m_totalValues[size_t(total)] : QVariant();
    }
    ++self->m_statements;
    return m_connection.scalar(QStringLiteral("select ") + expression + QStringLiteral(" from (") +
                                   totalledRows() + QStringLiteral(") q"),
                               m_params);
}

} // namespace qj::db
