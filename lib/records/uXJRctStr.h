#pragma once
// TXJRctStr: an in-memory table that carries a record structure (the fields of one master
// table with captions, defaults, lookups and flags, the master SQL, the search conditions and
// the table edited rows go back to). Structures are kept in tRctStr.RctData under a code.
#include "XJComponent.h"

#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

class TXJDBGrid;

namespace qj::records {

class TMstSection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QString CFieldName MEMBER CFieldName)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString LookUp MEMBER LookUp)
    Q_PROPERTY(QString DefaultValue MEMBER DefaultValue)
    Q_PROPERTY(bool IsReadOnly MEMBER IsReadOnly)
    Q_PROPERTY(bool CanNull MEMBER CanNull)
    Q_PROPERTY(QString MaxValue MEMBER MaxValue)
    Q_PROPERTY(QString MinValue MEMBER MinValue)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(QString LookupKey MEMBER LookupKey)
    Q_PROPERTY(QString ActionType MEMBER ActionType)
    Q_PROPERTY(int displaySize MEMBER displaySize)
    Q_PROPERTY(QString RightField MEMBER RightField)
    Q_PROPERTY(QString DBControl MEMBER DBControl)
public:
    QString FieldName;
    QString CFieldName;
    QString TableName;
    QString LookUp;
    QString DefaultValue;
    bool IsReadOnly = false;
    bool CanNull = true;
    QString MaxValue;
    QString MinValue;
    bool Visible = false;
    QString LookupKey;
    QString ActionType;
    int displaySize = 0;
    QString RightField;
    QString DBControl;

    void Assign(const TMstSection &source);
    /// The dataset's name of the field: the alias after " as ", or FieldName.
    QString GetSectionFieldName() const;
    /// The column a lookup matches: the expression before " as " (with its blank), else the
    /// bracketed column of LookUp, else FieldName.
    QString SourceColumn() const;
    /// LookUp up to its first "[".
    QString GetSectionLookupTable() const;
};

class TFindsection : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString FieldName MEMBER FieldName)
    Q_PROPERTY(QString CFieldName MEMBER CFieldName)
    Q_PROPERTY(QString TableName MEMBER TableName)
    Q_PROPERTY(QString OperateChar MEMBER OperateChar)
    Q_PROPERTY(QString logicChar MEMBER logicChar)
    Q_PROPERTY(QString FieldValue MEMBER FieldValue)
    Q_PROPERTY(QString FieldType MEMBER FieldType)
    Q_PROPERTY(QString InPutType MEMBER InPutType)
public:
    QString FieldName;
    QString CFieldName;
    QString TableName;
    QString OperateChar;
    QString logicChar;
    QString FieldValue;
    QString FieldType;
    QString InPutType;

    void Assign(const TFindsection &source);
};

/// An owned list of sections (TMstSections, TFindsections: one engine).
template <class Item>
class TSectionCollection {
public:
    explicit TSectionCollection(QObject *owner)
        : m_owner(owner)
    {
    }
    QObject *GetOwner() const { return m_owner; }
    int Count() const { return int(m_items.size()); }
    Item *Add()
    {
        m_items.push_back(std::make_unique<Item>());
        return m_items.back().get();
    }
    void Delete(int index) { m_items.erase(m_items.begin() + index); }
    Item *GetItem(int index) const { return m_items.at(size_t(index)).get(); }
    Item *operator[](int index) const { return GetItem(index); }
    void Clear() { m_items.clear(); }
    /// Becomes a copy of source's items.
    void AssignSections(const TSectionCollection &source)
    {
        if (&source == this)
            return;
        Clear();
        for (int i = 0; i < source.Count(); ++i)
            Add()->Assign(*source.GetItem(i));
    }
    QList<QObject *> objects() const
    {
        QList<QObject *> out;
        for (const auto &item : m_items)
            out.append(item.get());
        return out;
    }

protected:
    QObject *m_owner;
    std::vector<std::unique_ptr<Item>> m_items;
};

class TMstSections : public TSectionCollection<TMstSection> {
public:
    using TSectionCollection::TSectionCollection;
    /// Swaps two sections; nothing when either index is negative.
    void Exchange(int a, int b);
};

class TFindsections : public TSectionCollection<TFindsection> {
public:
    using TSectionCollection::TSectionCollection;
};

/// The library-wide structure mode: 0 uses SQLMstSQL, 1 GenMstSQL.
extern int RctStrMode;

/// The part-name dialog for a code that matches no part: (text, model, field). Empty until
/// the material dialogs install it.
using TSelectItemName = std::function<void(const QString &text, const QString &model, qj::db::Field *field)>;
TSelectItemName &SelectItemNameHook();

class TXJRctStr : public TXJComponent, public qj::db::MemTable, private qj::db::DatasetObserver {
    Q_OBJECT
    Q_PROPERTY(QString MstTableName MEMBER MstTableName)
    Q_PROPERTY(QString MstCondition MEMBER MstCondition)
    Q_PROPERTY(QString GenCondition MEMBER GenCondition)
    Q_PROPERTY(QString MstSQL READ GetMstSQL WRITE setMstSQL)
    Q_PROPERTY(QString SQLMstSQL MEMBER SQLMstSQL)
    Q_PROPERTY(QString GenMstSQL MEMBER GenMstSQL)
    Q_PROPERTY(QString ItemField MEMBER ItemField)
    Q_PROPERTY(QString ConditionRemark MEMBER ConditionRemark)
public:
    using TXJGetTextEvent = std::function<void(qj::db::Field &field, QString &text, bool displayText)>;
    using TXJSetTextEvent = std::function<void(qj::db::Field &field, const QString &text)>;

    explicit TXJRctStr(QObject *owner = nullptr);
    ~TXJRctStr() override;
    QString className() const override { return QStringLiteral("TXJRctStr"); }

    TXJGetTextEvent OnXJGetText;
    TXJSetTextEvent OnXJSetText;
    std::function<void()> AfterInsert;
    std::function<void()> AfterDelete;

    TMstSections MstSections;
    TFindsections FindSections;
    QString MstTableName;
    QString MstCondition;
    QString GenCondition;
    QString SQLMstSQL;
    QString GenMstSQL;
    QString ItemField;
    QString ConditionRemark;
    /// The master SQL of the current structure mode (empty for a mode other than 0 and 1).
    QString GetMstSQL() const;
    void setMstSQL(const QString &sql) { m_storedMstSQL = sql; }
    QString storedMstSQL() const { return m_storedMstSQL; }

    QStringList collectionNames() const override;
    QList<QObject *> collectionItems(const QString &collection) const override;
    void clearCollection(const QString &collection) override;
    QObject *addCollectionItem(const QString &collection) override;

    /// Empties both collections and the table name, conditions and stored master SQLs.
    void Clear();
    /// Reads the structure of a code. A missing row or an empty blob gives an empty structure
    /// and false; a blob that cannot be read is named with its code through the prompt seam and
    /// gives an empty structure and false too.
    bool LoadStructure(const QString &code);
    /// Reads the structure of a code that a table or a search is to be opened on. A code without
    /// a row, a row with nothing stored, a blob that cannot be read and a structure without a
    /// master statement for the structure mode are each named in one message ("数据结构 … 读不出:
    /// …"), and give an empty structure and false.
    bool LoadForUse(const QString &code);
    /// Writes the structure into the row of a code; a code without a row is left alone.
    void SaveStructure(const QString &code);
    /// The structure from the RctData field of the dataset's current row; throws StreamError
    /// (the structure left empty) for bytes that cannot be read.
    bool ReadFromDataSet(qj::db::Dataset &dataset);
    void WriteToDataSet(qj::db::Dataset &dataset, const QString &name = {});
    /// Copies another structure's sections, find sections, table, conditions and SQLs.
    void AssignStructure(QObject *owner, TXJComponent *source);
    static int FindMstSection(const TMstSections &sections, const QString &name);
    /// The section of a dataset field, or nullptr.
    TMstSection *sectionOf(const QString &fieldName) const;

    void OpenStructure(const QString &code, bool numbered);
    /// Opens dataset on the code's master statement without rows; false, dataset closed and the
    /// structure named in a message, when the structure cannot be used (LoadForUse).
    bool OpenEmpty(const QString &code, qj::db::Query &dataset);
    /// The master SQL narrowed by condition (bound values) and, when top > 0, at most top rows.
    void OpenWithCondition(const qj::db::SqlCondition &condition, qj::db::Query &dataset, int top = 0);
    /// Writes the structure's records to MstTableName in one transaction: single replaces (or
    /// inserts) the row the condition finds with the current record; otherwise the rows the
    /// condition finds are deleted and every record inserted. False, nothing kept, on any error.
    bool SaveRecords(const qj::db::SqlCondition &condition, bool single);
    /// The writing of SaveRecords inside the caller's transaction (a dialog that writes other
    /// tables with the records); throws DbError.
    void WriteRecords(const qj::db::SqlCondition &condition, bool single);
    /// The text typed into a field, with its lookups (dependent fields filled from the lookup
    /// table, cascading).
    void SetFieldText(qj::db::Field &field, const QString &text);
    /// A field's text as typed by the operator: through OnXJSetText once OpenStructure has put it
    /// in place as the field's set-text handler, else straight into the field.
    void setText(qj::db::Field &field, const QString &text);
    void ApplyDefaults();
    void BuildGridColumns(TXJDBGrid &grid, TXJRctStr *structure = nullptr);

    /// Whether the field is required (its section's CanNull is false): a post leaving it empty
    /// is refused.
    bool isRequired(const QString &fieldName) const;

private:
    // A new record gets its defaults and line number, a removed one renumbers the rest. The
    // table tells its observers of both (while its controls are enabled), so the structure
    // watches itself rather than each control calling it.
    void datasetEvent(qj::db::Dataset &dataset, qj::db::DatasetEvent event) override;
    // It watches only itself, and takes itself off its list before it dies.
    void datasetDestroyed(qj::db::Dataset &) override {}
    /// Reads the code's row into the structure: the reason it could not, or an empty text;
    /// damaged tells a blob that was there but could not be read.
    QString readStructure(const QString &code, bool &damaged);
    void afterInsert();
    void afterDelete();
    void renumber();
    State m_seenState = State::Inactive;
    int m_seenCount = 0;
    /// Whether typed text of the field goes through OnXJSetText (installed by OpenStructure).
    bool hasSetTextHandler(const qj::db::Field &f) const;
    QString m_storedMstSQL;
    QSet<QString> m_settingFields; // fields whose lookups are running (stops a cycle of keys)
};

/// Registers the framework's classes for reading (done by TXJRctStr's constructor too).
void registerRecordClasses();

} // namespace qj::records
