#pragma once
// Client-side datasets: a table of typed rows with a cursor, fields by name (case-insensitive),
// bookmarks, in-memory editing and observers. Query fills one from SQL; MemTable is one in memory.
#include "platform/db/Currency.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qj::db {

enum class FieldKind { Text, Memo, Date, Long, Short, Double, Currency, Boolean, AutoNumber, Binary };

/// The kind of a column from its declared type in the schema ("VARCHAR(30)" is Text of 30,
/// "TEXT" Memo, "DATE", "LONG", "SMALLINT", "DOUBLE", "CURRENCY", "BOOLEAN", "INTEGER" for the
/// AutoNumber key, "BLOB"); size receives the text length.
FieldKind fieldKindFromDeclType(const QString &declType, int *size = nullptr);
QString fieldKindName(FieldKind kind);
/// Converts a value to the kind's C++ form (QString, QDate, int, double, Currency, bool,
/// QByteArray); a null or empty value for a non-text kind gives a null QVariant. A value that is
/// no value of the kind ("2013/5/6" for a date, "1-2" for a number) raises DbError: it is never
/// turned into null or 0 silently. Dates are written 'yyyy-MM-dd'.
QVariant coerceToKind(const QVariant &value, FieldKind kind);

class Dataset;

class Field {
public:
    Field(Dataset *dataset, int index, const QString &name, FieldKind kind, int size);

    QString name() const { return m_name; }
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }
    int index() const { return m_index; }
    Dataset *dataset() const { return m_dataset; }
    /// Whether the field holds money, which shows and adds up to the cent: a Currency field, or
    /// a Double one of a money name (isMoneyName).
    bool isMoney() const { return m_money; }

    /// The value in the current record (null when the dataset is empty).
    QVariant value() const;
    /// Sets the value, converted to the field's kind; a value the field cannot hold raises
    /// DbError (the field's label and the reason) and leaves the record as it was.
    void setValue(const QVariant &value);
    bool isNull() const;
    void clear() { setValue(QVariant()); }

    /// What a field does with text the operator typed or chose (a record structure's lookups).
    using SetTextHandler = std::function<void(Field &field, const QString &text)>;
    /// Text the operator typed or chose: every editor writes it here, so a field's set-text
    /// handler sees it whichever control it came from; without a handler it is the value. The
    /// text is a copy: a handler that refreshes the editor it came from cannot change it midway.
    void setText(QString text);
    void setOnSetText(SetTextHandler handler) { m_onSetText = std::move(handler); }
    bool hasSetTextHandler() const { return bool(m_onSetText); }

    QString asString() const;
    int asInteger() const;
    double asDouble() const;
    Currency asCurrency() const;
    bool asBoolean() const;
    QDate asDate() const;
    QByteArray asBytes() const;

    // Presentation, set by column layouts and read by grids.
    QString displayLabel() const { return m_displayLabel.isEmpty() ? m_name : m_displayLabel; }
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    int displayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int width) { m_displayWidth = width; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    /// A required field refuses to be posted empty (null, or empty text).
    bool isRequired() const { return m_required; }
    void setRequired(bool required) { m_required = required; }

private:
    Dataset *m_dataset;
    int m_index;
    QString m_name;
    FieldKind m_kind;
    int m_size;
    bool m_money;
    QString m_displayLabel;
    int m_displayWidth = 0;
    bool m_visible = true;
    bool m_readOnly = false;
    bool m_required = false;
    SetTextHandler m_onSetText;
};

/// What a dataset tells its observers (the data sources of grids and edits).
/// UpdateRecord is told at the start of post(), even while controls are disabled, so a control
/// holding text not yet written (a grid's cell editor) can write it into the record first.
/// ReadFailed is told, also while controls are disabled, when a read the dataset made by itself
/// failed (see Dataset::readFailure()): the view that showed the records says so to the operator.
enum class DatasetEvent {
    Opened,
    Closed,
    RecordMoved,
    DataChanged,
    RecordChanged,
    StateChanged,
    LayoutChanged,
    UpdateRecord,
    ReadFailed
};

/// An observer hears the dataset's events and, last, its death notice: a dataset tells every
/// observer still attached when it is destroyed, so an observer that outlives it (a table model
/// whose window destroys its datasets first) drops its pointer instead of keeping a dangling one.
/// No window has to detach its models in any order.
class DatasetObserver {
public:
    virtual ~DatasetObserver() = default;
    virtual void datasetEvent(Dataset &dataset, DatasetEvent event) = 0;
    /// The dataset is being destroyed: forget it. Only its address may be compared; nothing of
    /// it may be read, and the observer is already off its list (no removeObserver).
    virtual void datasetDestroyed(Dataset &dataset) = 0;
};

struct FieldDef {
    QString name;
    FieldKind kind = FieldKind::Text;
    int size = 0;
};

class Dataset {
public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Bookmark = quint64; // stable for the life of a row; 0 is no row

    virtual ~Dataset();
    Dataset(const Dataset &) = delete;
    Dataset &operator=(const Dataset &) = delete;

    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int index) { return *m_fields[size_t(index)]; }
    const Field &field(int index) const { return *m_fields[size_t(index)]; }
    /// The field of that name, any letter case; nullptr when there is none.
    Field *findField(const QString &name) const;
    /// The field of that name; throws DbError when there is none.
    Field &fieldByName(const QString &name) const;
    /// The field, checked to be of the expected kind: a window binding a Currency field to a
    /// Double column fails here (DbError), as it would on opening its data.
    Field &typedField(const QString &name, FieldKind expected) const;
    QStringList fieldNames() const;

    /// Every record of the dataset. A list that reads its records as they are needed (LazyQuery)
    /// may not know its count yet: asking for it learns it (one count in the database).
    int recordCount() const
    {
        if (m_countOpen)
            learnRecordCount();
        return int(m_rows.size());
    }
    /// The records known so far, without asking the database: all of them once the count is
    /// known. A grid paints and scrolls through these, and hears DataChanged when more arrive.
    int knownRecordCount() const { return int(m_rows.size()); }
    bool recordCountKnown() const { return !m_countOpen; }
    bool isEmpty() const { return m_rows.empty(); }
    /// The current record, 0-based; -1 when the dataset is empty.
    int recNo() const { return m_current; }
    void setRecNo(int row);
    void first();
    void last();
    void next();
    void moveBy(int distance);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    /// Direct access to any record without moving the cursor (grids paint this way).
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString &fieldName) const;
    /// The same value without a copy, for loops over many records (exports): the reference
    /// holds until the dataset next changes.
    const QVariant &valueRef(int row, int column) const;

    Bookmark bookmark() const;
    Bookmark bookmarkAt(int row) const;
    bool bookmarkValid(Bookmark bookmark) const { return rowOf(bookmark) >= 0; }
    bool gotoBookmark(Bookmark bookmark);
    int rowOf(Bookmark bookmark) const;
    /// The bookmark the next record made will get: every record made so far has a smaller one
    /// (bookmarks only grow), so a selection of "every record" is told apart from the later ones.
    Bookmark nextBookmark() const { return m_nextId; }

    /// Moves to the first record whose field equals value (text: without case, or as a prefix
    /// with partial); false, without moving, when none does.
    bool locate(const QString &fieldName, const QVariant &value, bool caseInsensitive = true,
                bool partial = false);

    // Editing. Query writes posts and deletes through to its update table; MemTable keeps them.
    void edit();
    void insert(); // a new record before the current one
    void append(); // a new record at the end
    void post();
    void cancel();
    void remove(); // deletes the current record
    /// Deletes the records of these bookmarks one after the other, in this order, as
    /// gotoBookmark() and remove() for each would (a bookmark of no record is passed over), with
    /// one pass over the records to find them and one to close the gaps, where each remove()
    /// would search the records and move every one after it. The observers hear of the deletes
    /// once, at the end. A delete that fails leaves those before it done and the cursor on its
    /// record, and its error goes on to the caller.
    void removeRecords(const std::vector<Bookmark> &bookmarks);
    bool isModified() const { return m_modified; }
    /// A read-only dataset refuses edit, insert, append and remove (DbError); controls ask
    /// canModify() before offering them.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    bool canModify() const { return isActive() && !m_readOnly; }

    /// Sorts the records (the cursor follows its record). Text compares in GBK byte order, so
    /// Chinese sorts as the library's staff expect; nulls come first.
    void sortBy(const QStringList &fieldNames, const QList<bool> &descending = {});

    /// A read the dataset made by itself that failed: a record read the first time it was
    /// painted, or the read-ahead of idle time (a lazy list's; a walk's reads throw instead).
    /// Nothing of it is kept as read: the records show empty and are read again later. The
    /// failure stands until a read succeeds; nullptr while reads go well. Observers hear
    /// ReadFailed at each failed read.
    const DbError *readFailure() const { return m_readFailure ? &*m_readFailure : nullptr; }
    /// The reads failed in a row so far (1: the first of this failure, the one to tell).
    int readFailures() const { return m_readFailures; }
    /// After a failed read the dataset tries none of its own again until a view lets it
    /// (resumeReads()), so that painting forty empty rows tries once rather than forty times.
    bool readsHeld() const { return m_readsHeld; }
    void resumeReads() { m_readsHeld = false; }

    /// Told as a walk reads records not held yet, a block at a time (a lazy list's walk): the row
    /// it reads from. A long export shows its progress by it; the observer must not read the
    /// dataset. Empty (the default): nobody is told.
    void setWalkProgress(std::function<void(int row)> observer) { m_walkProgress = std::move(observer); }

    /// Observers are told every event and, at the dataset's end, datasetDestroyed().
    void addObserver(DatasetObserver *observer);
    void removeObserver(DatasetObserver *observer);
    /// While disabled (counted), observers hear nothing; enabling tells them DataChanged.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

protected:
    Dataset() = default;
    using Row = StoredRow;
    friend class RecordWalk;

    void setFieldDefs(const std::vector<FieldDef> &defs);
    void setRows(std::vector<Row> rows);
    /// count records still to be read (see fetchRecord); they take no memory until read.
    void setUnreadRows(int count);
    /// One record more after the last: a query's rows go straight into the dataset's blocks.
    void appendRow(RowValues values) { m_rows.append(std::move(values), m_nextId); }
    /// count more records still to be read, after the last one.
    void addUnreadRows(int count);
    /// Whether more records than those known may follow (the count not learnt yet): then
    /// recordCount() calls learnRecordCount() first.
    void setCountOpen(bool open) { m_countOpen = open; }
    /// Learns the count of records: adds the ones still to be read and calls setCountOpen(false).
    virtual void learnRecordCount() const {}
    Row makeRow() const;
    void setActive(bool active);
    void notify(DatasetEvent event);
    const RowStore &rows() const { return m_rows; }

    // Write-through hooks, called inside post() and remove() before the change is kept; a throw
    // leaves the dataset as it was.
    virtual void applyInsert(Row &row) { (void)row; }
    virtual void applyUpdate(const Row &before, Row &after)
    {
        (void)before;
        (void)after;
    }
    virtual void applyDelete(const Row &row) { (void)row; }

    // Records read later (LazyQuery): a record of setUnreadRows() (or one given to setRows()
    // without values) is filled by fetchRecord() the first time anything reads it; fetchRecord
    // fills it (and usually its neighbours) with fillRecord().
    // A record fetchRecord() could not read stays unread: reading its values gives nulls.
    virtual void fetchRecord(int row) const { (void)row; }
    /// Fills the record (values in field order; a slice of a shared block, or its own).
    void fillRecord(int row, RowValues values);
    void fillRecord(int row, std::vector<QVariant> values) { fillRecord(row, RowValues(std::move(values))); }
    bool isRecordFilled(int row) const { return m_rows.hasValues(size_t(row)) || m_fields.empty(); }
    /// Lets the values of the records of a block of the store go (RowStore::releaseBlock):
    /// they are records still to be read again. Answers how many held values.
    size_t releaseRecords(size_t block) { return m_rows.releaseBlock(block); }
    /// Every record is about to be read at once and kept in place (a sort in memory): a dataset
    /// that lets records go keeps them all from now on.
    virtual void keepEveryRecord() {}
    /// A walk of the records begins (counted; see RecordWalk) and ends.
    virtual void beginWalk() const {}
    virtual void endWalk() const {}
    /// A walk reads on from the row (see setWalkProgress).
    void walkProgressed(int row) const
    {
        if (m_walkProgress)
            m_walkProgress(row);
    }
    /// A read of the dataset's own failed (told to the observers, ReadFailed), or succeeded
    /// (which ends a failure).
    void noteReadFailed(const DbError &error);
    void noteReadSucceeded();
    /// sortBy without telling the observers; with keepPosition the cursor stays at its place
    /// in the list instead of following its record.
    void sortRecords(const QStringList &fieldNames, const QList<bool> &descending, bool keepPosition);

private:
    friend class Field;
    /// The record, filled first when it is one still to be read; its values are empty when it
    /// could not be read.
    const Row &filledRow(int row) const
    {
        if (!m_rows.hasValues(size_t(row)) && !m_fields.empty())
            fetchRecord(row); // may put every record in place anew (a sorted list)
        return m_rows[size_t(row)];
    }
    /// A value of the record, null when the record could not be read.
    const QVariant &filledValue(int row, int column) const;
    /// The record read in full for a change or a sort; throws DbError when it cannot be read.
    const Row &readRecord(int row) const;
    QVariant currentValue(int column) const;
    void setCurrentValue(int column, const QVariant &value);
    void moveTo(int row, bool notifyObservers = true);
    /// The row of each bookmark (-1: none), in one pass over the records.
    std::vector<long> rowsOf(const std::vector<Bookmark> &bookmarks) const;
    void beginInsert(int at);
    /// Throws DbError naming the first required field the record being posted leaves empty.
    void checkRequired() const;

    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // lower-case name -> index
    RowStore m_rows;
    Row m_editBuffer; // the record being edited or inserted
    int m_insertAt = -1;
    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    Bookmark m_nextId = 1;
    std::vector<DatasetObserver *> m_observers;
    int m_disableCount = 0;
    bool m_readOnly = false;
    bool m_countOpen = false;
    std::optional<DbError> m_readFailure;
    int m_readFailures = 0;
    bool m_readsHeld = false;
    std::function<void(int)> m_walkProgress;
};

/// Reading every record of a dataset in order, as an export, a search or a total does. While a
/// walk lives, a dataset that reads its records as they are needed (LazyQuery) reads them in
/// one pass, as they come, and keeps only a bounded number of them, where one record asked for
/// at a time would run a statement for each chunk; a read that fails throws DbError to the
/// walker rather than leaving records empty. Its read stays open only while the walk lives:
/// hold one for the loop, never across the event loop. Walks may nest.
class RecordWalk {
public:
    explicit RecordWalk(const Dataset *dataset)
        : m_dataset(dataset)
    {
        if (m_dataset)
            m_dataset->beginWalk();
    }
    explicit RecordWalk(const Dataset &dataset)
        : RecordWalk(&dataset)
    {
    }
    ~RecordWalk()
    {
        if (m_dataset)
            m_dataset->endWalk();
    }
    RecordWalk(const RecordWalk &) = delete;
    RecordWalk &operator=(const RecordWalk &) = delete;

private:
    const Dataset *m_dataset;
};

/// An in-memory dataset with the same field model.
class MemTable : public Dataset {
public:
    MemTable() = default;
    explicit MemTable(const std::vector<FieldDef> &defs) { create(defs); }
    /// Defines the fields and opens the table empty.
    void create(const std::vector<FieldDef> &defs);
    /// Copies the fields and records of another dataset and opens.
    void copyFrom(const Dataset &source);
    void close();
    void emptyTable();
    /// Appends a whole record (values in field order, coerced to each field's kind).
    void appendRecord(const QVariantList &values);
};

} // namespace qj::db
