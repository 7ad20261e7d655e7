/*
 * Manages record structures: the field sections, the search sections and the master statements,
 * read from and written to the tRctStr table through a stream. A structure is loaded by code.
 * OpenStructure then opens the master statement empty, copies its field definitions into this
 * in-memory dataset, and routes each field's typed text to OnXJSetText. SetFieldText carries out
 * the section lookups: a typed key fetches columns from the lookup table, fills the sections keyed
 * on it, and follows further keys. The class also observes its own dataset events to apply
 * defaults on insert and renumber the item field after a delete. WriteRecords writes the rows
 * back, either replacing every row of a condition or updating one row matched by its address and
 * stored values.
 */
#include "uXJRctStr.h"

#include "MasterSql.h"
#include "uDMDataBase.h"
#include "uXJstream.h"

#include "lib/grid/uXJDBGrid.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/Clock.h"
#include "platform/ui/ProgramLog.h"

namespace qj::records {

using qj::db::Field;
using qj::db::FieldKind;

// Selects what GetMstSQL returns: 0 gives the stored SQL statement, 1 the generated one, and any
// other value none. With none, LoadForUse refuses the structure.
int RctStrMode = 0;

// A function-local static, so one hook is shared by every structure. It is empty until installed,
// and SetFieldText checks it before calling.
TSelectItemName &SelectItemNameHook()
{
    static TSelectItemName hook;
    return hook;
}

namespace {
// The separator needs its blanks: "CName as Client" splits into the column and its name, but
// "CName AS Client" does not.
const QString kAs = QStringLiteral(" as ");
const QString kRctTable = QStringLiteral("tRctStr");
// A key no document has: opens a structure's table empty on a bill's own key.
const QString kNoKey = QStringLiteral("zz90zz2121zzzzzzzz");

void sayUnreadable(const QString &code, const QString &reason)
{
    ShowFrameworkMessage(QStringLiteral("数据结构 %1 读不出: %2").arg(code, reason));
}

// Fields of these kinds take typed text directly and are never looked up.
bool isNumeric(FieldKind kind)
{
    return kind == FieldKind::Long || kind == FieldKind::Short || kind == FieldKind::Double ||
           kind == FieldKind::Currency || kind == FieldKind::AutoNumber;
}
} // namespace

// ---- sections ----

void TMstSection::Assign(const TMstSection &source)
{
    setPublishedProperties(*this, publishedProperties(source), QStringLiteral("TMstSection"));
}

QString TMstSection::GetSectionFieldName() const
{
    const int at = FieldName.indexOf(kAs);
    // Example: "CName as Client" gives "Client"; a name without " as " is returned whole.
    return at >= 0 ? FieldName.mid(at + kAs.size()) : FieldName;
}

QString TMstSection::SourceColumn() const
{
    const int at = FieldName.indexOf(kAs);
    // With an alias the column is cut just past the blank before " as ", so "CName as Client"
    // gives "CName " with its blank.
    if (at >= 0)
        return FieldName.left(at + 1);
    const int open = LookUp.indexOf(QLatin1Char('['));
    if (open >= 0) {
        const int close = LookUp.indexOf(QLatin1Char(']'), open);
        // LookUp "tClient[CCode]" gives "CCode". A missing "]" takes everything after "[".
        return LookUp.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    return FieldName;
}

QString TMstSection::GetSectionLookupTable() const
{
    const int open = LookUp.indexOf(QLatin1Char('['));
    // "tClient[CCode]" gives "tClient"; a LookUp without "[" is the table name itself.
    return open >= 0 ? LookUp.left(open) : LookUp;
}

void TFindsection::Assign(const TFindsection &source)
{
    setPublishedProperties(*this, publishedProperties(source), QStringLiteral("TFindsection"));
}

void TMstSections::Exchange(int a, int b)
{
    // Indexes that are out of range or equal are ignored.
    if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b)
        return;
    std::swap(m_items[size_t(a)], m_items[size_t(b)]);
}

// ---- the structure ----

void registerRecordClasses()
{
    // Initialised once per process, so creating many structures registers the class only once.
    static const bool done = [] {
        registerComponentClass(QStringLiteral("TXJRctStr"),
                               [](QObject *owner) { return new TXJRctStr(owner); });
        return true;
    }();
    (void)done;
}

TXJRctStr::TXJRctStr(QObject *owner)
    : TXJComponent(owner)
    , MstSections(this)
    , FindSections(this)
{
    registerRecordClasses();
    // The structure watches its own dataset events; datasetEvent drives afterInsert and
    // afterDelete.
    addObserver(this);
}

TXJRctStr::~TXJRctStr() { removeObserver(this); }

void TXJRctStr::datasetEvent(qj::db::Dataset &, qj::db::DatasetEvent event)
{
    using qj::db::DatasetEvent;
    // An insert is seen as a state change into Insert. A delete is seen as a data change in Browse
    // that leaves one record fewer than last counted. Example: with 5 rows, a delete reports 4 = 5
    // − 1 and afterDelete runs; an append in Browse does not match.
    if (event == DatasetEvent::StateChanged || event == DatasetEvent::Opened ||
        event == DatasetEvent::Closed) {
        const State was = m_seenState;
        m_seenState = state();
        if (event == DatasetEvent::StateChanged && state() == State::Insert && was != State::Insert)
            afterInsert();
    } else if (event == DatasetEvent::DataChanged && state() == State::Browse &&
               m_seenState == State::Browse && recordCount() == m_seenCount - 1) {
        afterDelete();
    }
    // The count is refreshed after every event so the next comparison sees the latest size.
    m_seenCount = recordCount();
}

QString TXJRctStr::GetMstSQL() const
{
    switch (RctStrMode) {
    case 0:
        return SQLMstSQL;
    case 1:
        return GenMstSQL;
    default:
        return {};
    }
}

QStringList TXJRctStr::collectionNames() const
{
    return {QStringLiteral("MstSections"), QStringLiteral("FindSections")};
}

QList<QObject *> TXJRctStr::collectionItems(const QString &collection) const
{
    if (collection == QLatin1String("MstSections"))
        return MstSections.objects();
    if (collection == QLatin1String("FindSections"))
        return FindSections.objects();
    return {};
}

void TXJRctStr::clearCollection(const QString &collection)
{
    if (collection == QLatin1String("MstSections"))
        MstSections.Clear();
    else if (collection == QLatin1String("FindSections"))
        FindSections.Clear();
}

QObject *TXJRctStr::addCollectionItem(const QString &collection)
{
    if (collection == QLatin1String("MstSections"))
        return MstSections.Add();
    if (collection == QLatin1String("FindSections"))
        return FindSections.Add();
    return nullptr;
}

void TXJRctStr::Clear()
{
    MstSections.Clear();
    FindSections.Clear();
    MstTableName.clear();
    MstCondition.clear();
    GenCondition.clear();
    m_storedMstSQL.clear();
    GenMstSQL.clear();
}

// Returns an empty string on success, otherwise the reason. damaged is set only when the stream
// fails to decode. A missing row reads "没有这个结构"; a row with null RctData reads "结构是空的".
QString TXJRctStr::readStructure(const QString &code, bool &damaged)
{
    qj::db::Query &query = dmDatabase->ScratchQuery;
    query.close();
    query.open(QStringLiteral("select * from %1 where RctCode=?").arg(kRctTable), {code});
    try {
        if (ReadFromDataSet(query))
            return {};
    } catch (const StreamError &e) {
        damaged = true;
        // The operator reads the reason; the decoder's own words are kept in the log.
        qj::ui::writeLog(QStringLiteral("数据结构 %1 读不出: %2").arg(code, e.reason()) +
                         (e.detail().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(e.detail())));
        return e.reason();
    }
    return query.isEmpty() ? QStringLiteral("没有这个结构") : QStringLiteral("结构是空的");
}

bool TXJRctStr::LoadStructure(const QString &code)
{
    if (!dmDatabase)
        return false;
    bool damaged = false;
    const QString why = readStructure(code, damaged);
    // Only a damaged structure is reported here; a missing or empty one just returns false.
    if (damaged)
        sayUnreadable(code, why);
    return why.isEmpty();
}

bool TXJRctStr::LoadForUse(const QString &code)
{
    if (!dmDatabase)
        return false;
    bool damaged = false;
    QString why = readStructure(code, damaged);
    // Without its statement nothing can be opened on the structure.
    if (why.isEmpty() && GetMstSQL().trimmed().isEmpty())
        why = QStringLiteral("没有主表查询语句");
    if (why.isEmpty())
        return true;
    // After any failure the structure is cleared and the reason is shown.
    Clear();
    sayUnreadable(code, why);
    return false;
}

void TXJRctStr::SaveStructure(const QString &code)
{
    if (!dmDatabase)
        return;
    qj::db::Query &query = dmDatabase->ScratchQuery;
    query.close();
    query.setUpdateTable(kRctTable, {QStringLiteral("RctCode")});
    query.open(QStringLiteral("select * from %1 where RctCode=?").arg(kRctTable), {code});
    // Only an existing row is rewritten; a code with no row in tRctStr is not created.
    if (!query.isEmpty())
        WriteToDataSet(query, query.fieldByName(QStringLiteral("RctName")).asString());
    // The update table is reset so the shared ScratchQuery does not write back on later use.
    query.setUpdateTable(QString(), {});
}

bool TXJRctStr::ReadFromDataSet(qj::db::Dataset &dataset)
{
    // Cleared first, so a missing row or null data returns false with the structure empty, and a
    // decode error leaves it empty before the error is rethrown.
    Clear();
    if (dataset.isEmpty())
        return false;
    Field &data = dataset.fieldByName(QStringLiteral("RctData"));
    if (data.isNull())
        return false;
    TXJStream stream(this);
    stream.DataSet = &dataset;
    stream.FieldName = QStringLiteral("RctData");
    stream.setStreamWindow(this);
    // The copy the stream makes only carries the content here; it does not stay.
    stream.OnReadComponent = [this](QObject *owner, TXJComponent *component) {
        AssignStructure(owner, component);
        delete component;
    };
    try {
        stream.ReadFromDataSet();
    } catch (const StreamError &) {
        Clear();
        throw;
    }
    return true;
}

void TXJRctStr::WriteToDataSet(qj::db::Dataset &dataset, const QString &)
{
    // The second parameter is not used.
    if (dataset.state() != qj::db::Dataset::State::Edit && dataset.state() != qj::db::Dataset::State::Insert)
        dataset.edit();
    TXJStream stream(this);
    stream.DataSet = &dataset;
    stream.FieldName = QStringLiteral("RctData");
    stream.ClearComponents();
    stream.AddComponent(this);
    stream.WriteToDataSet();
    dataset.post();
}

void TXJRctStr::AssignStructure(QObject *, TXJComponent *component)
{
    auto *source = qobject_cast<TXJRctStr *>(component);
    if (!source || source == this)
        return;
    MstSections.AssignSections(source->MstSections);
    FindSections.AssignSections(source->FindSections);
    MstTableName = source->MstTableName;
    MstCondition = source->MstCondition;
    GenCondition = source->GenCondition;
    // Taken through the source's GetMstSQL, so under RctStrMode 1 this holds the generated
    // statement.
    m_storedMstSQL = source->GetMstSQL();
    GenMstSQL = source->GenMstSQL;
    SQLMstSQL = source->SQLMstSQL;
    ConditionRemark = source->ConditionRemark;
}

int TXJRctStr::FindMstSection(const TMstSections &sections, const QString &name)
{
    // Matches on the name after " as ", ignoring case, and returns the first match or -1.
    for (int i = 0; i < sections.Count(); ++i)
        if (sections[i]->GetSectionFieldName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TMstSection *TXJRctStr::sectionOf(const QString &fieldName) const
{
    const int i = FindMstSection(MstSections, fieldName);
    return i < 0 ? nullptr : MstSections[i];
}

bool TXJRctStr::OpenEmpty(const QString &code, qj::db::Query &dataset)
{
    dataset.close();
    if (!LoadForUse(code))
        return false;
    const QString master = GetMstSQL(); // a mode without a master statement stops above
    QString key;
    // In mode 1 the key is BillNo when a section has it. Otherwise the master statement is opened
    // once to find the first text or memo column.
    if (RctStrMode == 1) {
        if (FindMstSection(MstSections, QStringLiteral("BillNo")) >= 0) {
            key = QStringLiteral("BillNo");
        } else {
            dataset.open(master);
            for (int i = 0; i < dataset.fieldCount() && key.isEmpty(); ++i)
                if (dataset.field(i).kind() == FieldKind::Text || dataset.field(i).kind() == FieldKind::Memo)
                    key = dataset.field(i).name();
            dataset.close();
        }
    }
    if (RctStrMode == 0)
        dataset.setSql(withCondition(master, QString(), 0));
    else
        dataset.setSql(key.isEmpty() ? master : withCondition(master, key + QStringLiteral("=?")));
    // The key is bound to kNoKey so the query returns its fields with no rows. Without a key in
    // mode 1, the master statement opens unfiltered.
    dataset.setParams(key.isEmpty() ? QVariantList() : QVariantList{kNoKey});
    dataset.open();
    return true;
}

void TXJRctStr::OpenStructure(const QString &code, bool numbered)
{
    if (!dmDatabase)
        return;
    if (code.isEmpty()) {
        ShowFrameworkMessage(QStringLiteral("RctStr 不能为空"));
        return;
    }
    qj::db::Query &query = dmDatabase->RecordQuery;
    if (!OpenEmpty(code, query))
        return;
    close();
    std::vector<qj::db::FieldDef> defs;
    for (int i = 0; i < query.fieldCount(); ++i)
        defs.push_back({query.field(i).name(), query.field(i).kind(), query.field(i).size()});
    // numbered sets ItemField to "itemindex"; otherwise the earlier ItemField is kept.
    ItemField = numbered ? QStringLiteral("itemindex") : ItemField;
    create(defs);
    for (int i = 0; i < fieldCount(); ++i) {
        Field &f = field(i);
        // Section i labels field i, so labels match only when the statement lists its columns in
        // section order. Fields past the last section keep their defaults.
        if (i < MstSections.Count()) {
            const TMstSection *section = MstSections[i];
            f.setDisplayLabel(section->CFieldName);
            f.setRequired(!section->CanNull);
        }
        // Every editor writes typed text through the field, so it reaches the owner's handler
        // (and with it the lookups) from a grid, a vertical grid or an edit alike.
        f.setOnSetText([this](Field &typed, const QString &text) {
            if (OnXJSetText)
                OnXJSetText(typed, text);
            else
                typed.setValue(text);
        });
    }
}

bool TXJRctStr::isRequired(const QString &fieldName) const
{
    const Field *f = findField(fieldName);
    return f && f->isRequired();
}

bool TXJRctStr::hasSetTextHandler(const Field &f) const { return OnXJSetText && f.hasSetTextHandler(); }

void TXJRctStr::OpenWithCondition(const qj::db::SqlCondition &condition, qj::db::Query &dataset, int top)
{
    // A top of 0 or less is passed on as -1.
    const QString sql = withCondition(GetMstSQL(), condition.text, top > 0 ? top : -1);
    dataset.close();
    dataset.open(sql, condition.values);
}

bool TXJRctStr::SaveRecords(const qj::db::SqlCondition &condition, bool single)
{
    if (!dmDatabase || !isActive())
        return false;
    if (state() == State::Edit || state() == State::Insert)
        post();
    qj::db::TransactionGuard transaction = dmDatabase->Transaction();
    try {
        WriteRecords(condition, single);
        transaction.commit();
        return true;
    } catch (...) {
        // Any error becomes false; the reason is not reported to the caller.
        return false; // the transaction rolls back as it goes
    }
}

void TXJRctStr::WriteRecords(const qj::db::SqlCondition &condition, bool single)
{
    if (!dmDatabase || !isActive())
        throw qj::db::DbError(QStringLiteral("没有要保存的记录"));
    if (state() == State::Edit || state() == State::Insert)
        post();
    qj::db::Connection &c = dmDatabase->MainConnection;
    // Without single, the condition's rows are deleted first and every row is inserted again. With
    // an empty condition nothing is deleted and the rows are only added.
    if (!single && !condition.isEmpty())
        c.exec(QStringLiteral("delete from %1 where %2").arg(MstTableName, condition.text), condition.values);
    const QStringList tableColumns = c.tableColumns(MstTableName);
    if (tableColumns.isEmpty())
        throw qj::db::DbError(QStringLiteral("表 %1 不存在").arg(MstTableName));
    QList<int> written;
    QStringList names;
    for (int i = 0; i < fieldCount(); ++i)
        if (tableColumns.contains(field(i).name().toLower()) && field(i).kind() != FieldKind::AutoNumber) {
            written << i;
            names << c.quoteIdentifier(field(i).name());
        }
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(MstTableName, names.join(QLatin1Char(',')),
                                    QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(',')));
    auto rowValues = [&](int row) {
        QVariantList values;
        for (int i : written)
            values << value(row, i);
        return values;
    };
    if (single) {
        if (recNo() < 0)
            throw qj::db::DbError(QStringLiteral("没有要保存的记录"));
        // Only the first row found is replaced. The structure knows no key of its table, and
        // rows may be alike in every column: the row is named by its address, read in this
        // transaction, and by everything it held then, so that exactly that row changes, and
        // none at all when it was changed or removed meanwhile. What it held is compared as
        // the engine holds it (quote(): exact text of the stored value), not as the fields read
        // it back: a price of many digits or a date written with a time or without its zeros
        // reads back otherwise than it is stored, and would not be found again.
        qj::db::Query first(c);
        QStringList held;
        for (const QString &column : tableColumns)
            held << QStringLiteral("quote(%1)").arg(c.quoteIdentifier(column));
        // Without a condition no row is sought and the record is inserted.
        if (!condition.isEmpty())
            first.open(QStringLiteral("select %1 as qj_row, %2 from %3 where %4 limit 1")
                           .arg(c.rowAddress(), held.join(QLatin1Char(',')), MstTableName, condition.text),
                       condition.values);
        if (first.isActive() && !first.isEmpty()) {
            QStringList sets;
            for (const QString &n : names)
                sets << n + QStringLiteral("=?");
            QStringList where{c.rowAddress() + QStringLiteral("=?")};
            QVariantList whereValues{first.field(0).value()};
            for (int i = 0; i < held.size(); ++i) {
                where << held[i] + QStringLiteral("=?");
                whereValues << first.field(i + 1).value();
            }
            // Exactly one changed row counts as success; 0 means the row was changed or removed
            // meanwhile.
            if (c.exec(
                    QStringLiteral("update %1 set %2 where %3")
                        .arg(MstTableName, sets.join(QLatin1Char(',')), where.join(QStringLiteral(" and "))),
                    rowValues(recNo()) + whereValues) != 1)
                throw qj::db::DbError(QStringLiteral("表 %1 中要保存的记录已被改动或删除").arg(MstTableName));
        } else {
            c.exec(insert, rowValues(recNo()));
        }
    } else {
        for (int row = 0; row < recordCount(); ++row)
            c.exec(insert, rowValues(row));
    }
}

void TXJRctStr::setText(Field &f, const QString &text) { f.setText(text); }

void TXJRctStr::SetFieldText(Field &changed, const QString &text)
{
    if (isNumeric(changed.kind())) {
        changed.setValue(text);
        return;
    }
    const TMstSection *own = sectionOf(changed.name());
    if (!own) {
        changed.setValue(text);
        return;
    }
    const QString lookupTable = own->GetSectionLookupTable();
    const bool action = !own->ActionType.isEmpty();
    // A lookup runs when the section's lookup table differs from its own table, or when it has an
    // action and the text changed.
    const bool lookup =
        (!lookupTable.isEmpty() && lookupTable.compare(own->TableName, Qt::CaseInsensitive) != 0) ||
        (action && text != changed.asString());
    // A section with an action whose text is unchanged is left as is, without even setting the
    // value.
    if (action && text == changed.asString())
        return;
    if (!lookup || lookupTable.isEmpty()) {
        changed.setValue(text);
        return;
    }
    // Each other section whose key is this field contributes the column it is filled from.
    QStringList columns;
    QList<const TMstSection *> contributors;
    for (int i = 0; i < MstSections.Count(); ++i) {
        const TMstSection *s = MstSections[i];
        if (s == own || s->LookupKey.isEmpty())
            continue;
        const int open = s->LookupKey.indexOf(QLatin1Char('['));
        if (open >= 0) {
            if (s->LookupKey.left(open).trimmed().compare(changed.name(), Qt::CaseInsensitive) == 0) {
                const int close = s->LookupKey.indexOf(QLatin1Char(']'), open);
                // A key such as "ItemCode[ItemName]" makes that section take column ItemName when
                // ItemCode is typed. A key without brackets uses the section's own source column.
                columns << s->LookupKey.mid(open + 1, close < 0 ? -1 : close - open - 1);
                contributors << s;
            }
        } else if (s->LookupKey.compare(changed.name(), Qt::CaseInsensitive) == 0) {
            columns << s->SourceColumn();
            contributors << s;
        }
    }
    if (columns.isEmpty()) {
        changed.setValue(text);
        return;
    }
    QVariant values;
    // Worked example: ItemCode with LookUp "tMaterial[ItemCode]" and ItemName keyed on it. Typing
    // "A1" runs "select ItemName from tMaterial where ItemCode =?" with "A1", and a count of 1
    // puts that value into ItemName.
    const int count = GetSQLValues(dmDatabase->MainConnection,
                                   QStringLiteral("select %1 from %2 where %3 =?")
                                       .arg(columns.join(QLatin1Char(',')), lookupTable, own->SourceColumn()),
                                   {text.trimmed()}, values);
    const QString changedName = changed.name();
    // The typed field is marked as being set until this function returns by any path; the guard
    // below unmarks it.
    m_settingFields.insert(changedName.toLower());
    struct Done {
        QSet<QString> &set;
        QString name;
        ~Done() { set.remove(name); }
    } done{m_settingFields, changedName.toLower()};
    for (int k = 0; k < contributors.size(); ++k) {
        Field *target = findField(contributors[k]->GetSectionFieldName());
        if (!target)
            continue;
        if (count == 1) {
            target->setValue(values);
        } else if (count > 1) {
            // A count above 1 gives a list, read in contributor order.
            target->setValue(values.toList().value(k));
        } else if (text.isEmpty()) {
            target->clear();
        } else if (changedName.compare(QLatin1String("ItemCode"), Qt::CaseInsensitive) == 0 ||
                   changedName.compare(QLatin1String("CCode"), Qt::CaseInsensitive) == 0 ||
                   changedName.compare(QLatin1String("SCode"), Qt::CaseInsensitive) == 0) {
            // An unknown item, client or supplier code is kept, and the picker hook is offered the
            // code; the remaining contributors are not touched.
            changed.setValue(text);
            if (SelectItemNameHook())
                SelectItemNameHook()(text, QString(), &changed);
            return;
        } else if (changedName.compare(QLatin1String("SItemCode"), Qt::CaseInsensitive) == 0) {
            changed.setValue(text);
            return;
        } else {
            target->clear();
        }
        // The field just filled may be the key of further lookups; a field already on the way
        // (a loop of keys) is not entered again.
        if (hasSetTextHandler(*target) &&
            target->name().compare(QLatin1String("ItemName"), Qt::CaseInsensitive) != 0 &&
            !m_settingFields.contains(target->name().toLower()))
            target->setText(target->asString());
        // With several values, the loop stops after as many contributors as there are values.
        // Example: count 2 with 3 contributors stops at k = 1 and leaves the third alone.
        if (count > 0 && k + 1 >= count && count > 1)
            break;
    }
    changed.setValue(text);
}

void TXJRctStr::ApplyDefaults()
{
    for (int i = 0; i < fieldCount(); ++i) {
        Field &f = field(i);
        // Auto-number, binary and memo fields get no defaults.
        if (f.kind() == FieldKind::AutoNumber || f.kind() == FieldKind::Binary || f.kind() == FieldKind::Memo)
            continue;
        const TMstSection *section = sectionOf(f.name());
        if (!section)
            continue;
        if (f.kind() == FieldKind::Boolean)
            f.setValue(false);
        QString def = section->DefaultValue;
        if (def.isEmpty())
            continue;
        // Quotes are stripped: "'1'" becomes "1", which for a Boolean means true.
        def = def.remove(QLatin1Char('\'')).trimmed();
        if (f.kind() == FieldKind::Boolean) {
            f.setValue(def == QLatin1String("1") ||
                       def.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
            continue;
        }
        if (f.kind() == FieldKind::Date && def == QStringLiteral("系统时间"))
            f.setValue(qj::clockToday());
        else
            f.setValue(def);
        // The default is passed through the field's text handler again, so defaults that are keys
        // also fill their lookups.
        if (hasSetTextHandler(f))
            f.setText(f.asString());
    }
}

void TXJRctStr::afterInsert()
{
    ApplyDefaults();
    if (AfterInsert)
        AfterInsert();
    // The new row's item number is the record count after the insert, so a third row gets 3
    // wherever it was inserted.
    if (!ItemField.isEmpty())
        if (Field *item = findField(ItemField))
            item->setValue(recordCount());
}

void TXJRctStr::afterDelete()
{
    if (AfterDelete)
        AfterDelete();
    if (!ItemField.isEmpty())
        renumber();
}

void TXJRctStr::renumber()
{
    Field *item = findField(ItemField);
    if (!item)
        return;
    const int at = recNo();
    disableControls();
    for (int row = 0; row < recordCount(); ++row) {
        // Only rows whose number differs from their position are edited. The current position is
        // restored afterwards.
        if (value(row, item->index()).toInt() == row + 1)
            continue;
        setRecNo(row);
        edit();
        item->setValue(row + 1);
        post();
    }
    if (at >= 0)
        setRecNo(at);
    enableControls();
}

void TXJRctStr::BuildGridColumns(TXJDBGrid &grid, TXJRctStr *structure)
{
    TXJRctStr &s = structure ? *structure : *this;
    TXJDBGridColumns &columns = grid.Columns();
    columns.BeginUpdate();
    columns.Clear();
    qj::db::Dataset *data = grid.Dataset();
    for (int i = 0; i < s.MstSections.Count(); ++i) {
        const TMstSection *section = s.MstSections[i];
        // Sections whose right field is withheld from the user get no column.
        if (!section->RightField.trimmed().isEmpty() && dmDatabase &&
            dmDatabase->FieldRights.isWithheld(section->RightField))
            continue;
        const QString name = section->GetSectionFieldName();
        Field *f = data ? data->findField(name) : nullptr;
        if (!f) {
            ShowFrameworkMessage(name + QStringLiteral("不存在!!"));
            continue;
        }
        const bool itemName = name.compare(QLatin1String("ItemName"), Qt::CaseInsensitive) == 0;
        if (section->Visible) {
            TXJColumn *column = columns.Add();
            column->SetFieldName(name);
            column->Title()->SetCaption(section->CFieldName);
            column->SetReadOnly(section->IsReadOnly);
            if (itemName)
                column->SetIMEControl(true);
            // A required section gets a navy title. The field is marked required below even when
            // its column is hidden.
            if (!section->CanNull)
                column->Title()->SetFontColor(QColor(0, 0, 128));
            if (section->displaySize > 0)
                column->SetWidth(section->displaySize);
            const bool modifiable = !column->ReadOnly() && !s.isReadOnly();
            // The ellipsis appears on editable columns that have an action, on editable date
            // columns, and on memo columns even when they are read-only.
            if ((modifiable && !section->ActionType.isEmpty()) ||
                (modifiable && f->kind() == FieldKind::Date) || f->kind() == FieldKind::Memo)
                column->SetButtonStyle(TXJColumnButtonStyle::cbsEllipsis);
            // An ItemName column stays editable whatever its section says; it was already given
            // IME control above.
            if (itemName)
                column->SetReadOnly(false);
            if (name.compare(QLatin1String("ItemIndex"), Qt::CaseInsensitive) == 0) {
                column->SetAlignment(Qt::AlignCenter);
                QFont font = column->Font();
                font.setPointSize(12);
                font.setBold(true);
                column->SetFont(font);
                column->SetReadOnly(true);
            }
        }
        if (!section->CanNull)
            f->setRequired(true);
    }
    columns.EndUpdate();
    if (columns.Count() > 0) {
        TXJColumn *last = columns.Items(columns.Count() - 1);
        last->SetWidth(last->Width() - 1);
        last->SetWidth(last->Width() + 1);
    }
}

} // namespace qj::records
