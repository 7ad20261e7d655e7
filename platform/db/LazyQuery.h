#pragma once
// A query that reads its rows a chunk at a time, so that a list of 100,000 copies shows its first
// page at once. Each chunk is read by a statement of its own, run to its end before the chunk is
// handed back: no read stays open while the operator looks at the list, so another copy of the
// program on the same database can always save.
//
// An open reads the first chunk and nothing else: the count of a million-row list is not taken
// at open. (A sorted search with totals is the exception: its first page needs every row it
// finds anyway, so the same statement counts and totals them; see setTotals.) The grid paints
// and scrolls through the records known (knownRecordCount()), which grow as chunks are read
// (fetchNextChunk(), idle time; DataChanged tells the grid); the count is learnt when the last
// chunk comes back short, or with one count in the database the first time anything asks
// recordCount() (going to the last record, a jump past the records known, a
// report, an export, a window's "共计" shown after the first page). Once the count is known, a
// record not yet read is read the first time anything reads its values.
//
// A list holds a bounded number of records (setResidentLimit()), whatever its length: past the
// bound, the records read longest ago are let go (never those around the cursor, which the grid
// shows), and a record let go is read again, by its chunk's statement, when it is wanted. The
// read-ahead of idle time stops at the bound. Whatever reads every record in order (an export, a
// search, a total) does so inside a RecordWalk: the walk reads them with one statement as they
// come (a few, growing, for a long list in its own order; one for a sorted list, whose every
// statement sorts it whole), where one record asked for at a time would run a statement for each
// chunk, and keeps only the bound of them.
//
// A read the list makes by itself (a record painted, the read-ahead) that fails is kept as read
// nowhere: the rows show empty, the failure is told once to the observers
// (Dataset::readFailure(), DatasetEvent::ReadFailed), and no read is tried again until a view
// resumes them (Dataset::resumeReads()), which reads the rows anew when it next paints them.
//
// The statement must be a SELECT whose ORDER BY makes the order total (it ends on a unique
// column), with at most a trailing "limit n" of its own: chunk k is the same statement with
// "limit ? offset ?" added, and only a total order gives every chunk its own rows.
#include "platform/db/Dataset.h"

#include <QString>
#include <QVariantList>

#include <memory>

namespace qj::db {

class Connection;
class Query;
class Statement;

class LazyQuery : public Dataset {
public:
    explicit LazyQuery(Connection &connection);
    ~LazyQuery() override;
    Connection &connection() const { return m_connection; }

    /// Rows read by the first statement of an open, and the most read by a later one (chunks
    /// read in a row double from the first size up to the largest).
    void setChunkSizes(int first, int largest);

    /// A statement that counts the rows of the list's statement more cheaply, with the same
    /// parameters: a list that joins each loan with its book and reader is counted on the loans
    /// alone. It holds for every later open until set again; empty (the default): the list's
    /// own statement is counted.
    void setCountSql(const QString &sql) { m_countSql = sql; }
    /// The aggregates a window shows with the list's count ("sum(BookPrice)"; program text, never
    /// typed text): the count statement computes them in the same pass over the rows, and they
    /// are kept while the rows stay the same (a sort keeps them; an open or a reopen does not).
    /// A sorted search learns them, and its count, with its first page.
    /// With a count statement of its own (setCountSql) they are learnt by one statement of theirs.
    void setTotals(const QStringList &aggregates);

    /// Reads the first chunk of the statement (the count is learnt later). Throws DbError.
    void open(const QString &sql, const QVariantList &params = {});
    /// Opens the same statement again, in the same order (after the list's rows changed).
    void reopen();
    void close();
    QString sql() const { return m_sql; }
    QVariantList params() const { return m_params; }

    /// Shows the rows sorted by one of their fields, as Dataset::sortBy would sort them: text in
    /// GBK byte order, nulls first ascending and last descending; rows that tie keep the order of
    /// tieField (ascending; a unique field). The list is read again unless every row is already
    /// in, and the cursor goes to the first row. The order holds for every later open until
    /// clearOrder().
    void orderBy(const QString &field, bool descending, const QString &tieField = {});
    void clearOrder();
    bool orderDescending() const { return m_orderDescending; }

    /// The most records the list holds at once (at least four blocks of RowStore); those read
    /// longest ago are let go past it. The default keeps a list of the catalogue's 35 columns
    /// within some 40 MB.
    void setResidentLimit(int rows);
    /// Records held now (read and not let go), and whether every record is held.
    int fetchedCount() const { return m_fetched; }
    bool allFetched() const { return !isActive() || (recordCountKnown() && m_fetched >= knownRecordCount()); }
    /// Reads the next chunk of the records still to be read (idle time), as far as the bound;
    /// false once every record is in, the bound is reached (a sorted list longer than the bound
    /// reads none ahead: each of its chunks sorts the whole list), or a read failed (told to the
    /// observers as a failed paint is, not thrown).
    bool fetchNextChunk();

    /// One aggregate over all rows of the statement, computed by the database without reading
    /// the rows (e.g. "sum(BookPrice)"); expression is program text, never typed text. One of
    /// setTotals() is answered from the pass that learnt them, when it has been made.
    QVariant aggregate(const QString &expression) const;

    /// The statements run so far by this query (counts, chunks, aggregates): tests check that
    /// an open reads one chunk, not the table.
    int statementsRun() const { return m_statements; }

    static constexpr int kDefaultResidentLimit = 16384;

protected:
    void fetchRecord(int row) const override;
    void learnRecordCount() const override;
    void keepEveryRecord() override { m_keepAll = true; }
    void beginWalk() const override { ++m_walks; }
    void endWalk() const override;

private:
    /// A sorted list's statement: every row of the list, in the shown order.
    QString sortedSql() const;
    /// The statement of count rows from offset on, and its values.
    QString chunkSql(int offset) const;
    QVariantList chunkParams(int count, int offset) const;
    /// Whether that chunk sorts the keys alone and joins its rows back (a sorted list with a
    /// unique tie, past its top).
    bool sortsKeysFirst(int offset) const;
    /// The statement whose rows a sorted list sorts (the derived table of its chunks).
    QString sortedRows() const;
    /// " order by ..." of a sorted list, over the names of its own columns.
    QString orderClause() const;
    /// A sorted search (a statement with a WHERE) with totals whose count is not known: the
    /// first page, the count and the totals in one statement over at most kPageWithTotalsCap
    /// rows; empty for any other list.
    QString pageWithTotalsSql() const;
    QString baseWithoutLimit() const;
    /// The statement's rows for a count or an aggregate: without its order, unless its own limit
    /// takes the first rows of that order.
    QString totalledRows() const;
    int countRows();
    /// One statement computing the totals (after the count when withCount), kept as learnt.
    /// Answers its first value.
    QVariant learnTotals(bool withCount);
    /// Reads count rows from offset of the shown order into the records not yet filled; the
    /// rows a shorter result leaves out (deleted meanwhile by another copy) are filled empty.
    void readInto(int offset, int count);
    /// The chunk just read has the kinds of the list's fields (its values need no conversion).
    bool readerHasOwnKinds() const;
    /// Reads the rows of the statement's own order from offset into the pending rows of a sort.
    int readPending(int count);
    void fetchAround(int row);
    /// Count not known yet: reads the next count rows after the records known and adds them.
    void appendChunk(int count);
    /// Reads count rows from offset with the chunk statement into the store (appending: as new
    /// rows past the known ones; else into unread places, rows already read kept). Rows read.
    int readChunk(int offset, int count, bool appending);
    void fetchSequential();
    /// A walk's read: the records from row on, from the walk's statement (opened at row unless
    /// it is just before it); throws DbError.
    void fetchForWalk(int row);
    void openStream(int row, int rows);
    /// A sorted list's walk: its sorted statement, from its first row to its last.
    void openSortedStream();
    /// The records [from, to) were read: their blocks are the newest, and the records held
    /// past the bound are let go.
    void held(int from, int to);
    void letGo();
    /// Sorted list: puts every pending row in place and sorts them all.
    void completeSorted();
    void advancePrefix();
    void fillEmpty(int from, int to);
    /// Reads the first chunk; a count known of the same rows (knownCount >= 0) is kept.
    void openRows(int knownCount = -1);

    /// The most rows a sorted list's first statement keeps to give its page, count and totals
    /// together (a few megabytes); a list with more reads them by separate statements.
    static constexpr int kPageWithTotalsCap = 50000;

    Connection &m_connection;
    std::unique_ptr<Query> m_reader;
    QString m_sql;
    QVariantList m_params;
    int m_cap = -1; // the statement's own "limit n"; -1 none
    QString m_countSql;
    QStringList m_totals;
    std::vector<QVariant> m_totalValues; // of m_totals, once learnt for the rows of this open
    QString m_orderField;
    bool m_orderDescending = false;
    QString m_tieField;
    bool m_orderIsText = false;
    int m_firstChunk = 100;
    int m_largestChunk = 4000;
    int m_nextChunk = 100;
    int m_prefix = 0;                             // records before it are all filled
    int m_fetched = 0;                            // records filled
    std::vector<std::vector<QVariant>> m_pending; // a sorted list's rows in the statement's order
    bool m_pendingDone = false;
    int m_statements = 0;
    int m_residentLimit = kDefaultResidentLimit;
    std::vector<quint64> m_blockUse; // per block of the store: when its records were read; 0 none held
    quint64 m_useClock = 0;
    bool m_keepAll = false; // records moved in memory (a sort): none is let go
    mutable int m_walks = 0;
    mutable std::unique_ptr<Statement> m_stream; // a walk's statement, reading from m_streamNext
    int m_streamNext = 0;
    int m_streamEnd = 0;          // the row after the last its statement gives
    mutable int m_streamRows = 0; // the rows of its statement (they double as a walk goes on)
    mutable int m_lastJump = -1;  // a sorted list's walk: the block read last behind its statement
};

} // namespace qj::db
