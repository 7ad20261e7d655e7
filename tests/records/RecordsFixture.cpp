/*
 * Prepares a records database for tests and defines the document structures the record tests use.
 * The constructor loads tests/records/data/records.sql into the test connection. On a file
 * database the script runs directly. On a server it is first built as a file database, then its
 * generated schema is replayed and its rows are copied. The constructor then publishes a
 * TdmDatabase as the global dmDatabase, and the destructor clears that global and RctStrMode.
 * addSection and addFindSection append one column or search description. Each describe method
 * starts by calling Clear on a TXJRctStr, and storeStructures saves the four results under
 * "BMaterial", "BStock", "BWorker" and "EMaterial".
 */
#include "RecordsFixture.h"

#include "platform/db/ServerSchema.h"

#include <QFile>
#include <QTemporaryDir>

namespace qj::test {

namespace {
// KELPO_SOURCE_DIR is joined by literal concatenation, so the script is read from the source tree.
QString fixtureScript() { return QStringLiteral(KELPO_SOURCE_DIR "/tests/records/data/records.sql"); }
} // namespace

RecordsDatabase::RecordsDatabase()
{
    // The dialogs' window geometry and the program's log are written in the test's own folder.
    m_db.useAsProgramDir();
    qj::db::Connection &c = m_db.connection();
    // A file database runs the whole script in one execScript call.
    if (!c.isServer()) {
        QFile f(fixtureScript());
        f.open(QIODevice::ReadOnly);
        c.execScript(QString::fromUtf8(f.readAll()));
    } else {
        // The same tables on the server: made as a file first, then written from its catalogue.
        QTemporaryDir dir;
        // model is declared after dir, so it closes before the temporary folder and records.dat
        // are removed.
        const QString path = dir.filePath(QStringLiteral("records.dat"));
        qj::db::createDatabase(path, {fixtureScript()});
        qj::db::Connection model;
        model.openUnchecked(qj::db::DatabaseTarget::file(path));
        // Statements starting with CREATE EXTENSION or CREATE FUNCTION are skipped. Every other
        // statement runs on its own.
        for (const QString &statement : qj::db::serverSchemaStatements(model))
            if (!statement.startsWith(QLatin1String("CREATE EXTENSION")) &&
                !statement.startsWith(QLatin1String("CREATE FUNCTION")))
                c.execScript(statement);
        // Rows are copied only after all tables exist on the server.
        qj::db::copyRows(model, c);
    }
    // m_dm uses the same connection, and the global lets code such as HostWindow reach
    // RecordQuery. The destructor clears it before m_dm is destroyed.
    m_dm = std::make_unique<qj::records::TdmDatabase>(c);
    qj::records::dmDatabase = m_dm.get();
}

RecordsDatabase::~RecordsDatabase()
{
    qj::records::dmDatabase = nullptr;
    // Reset to 0, so a mode set by one test does not carry over to the next.
    qj::records::RctStrMode = 0;
}

// Every section starts visible. Callers hide it or set CanNull, DefaultValue or IsReadOnly through
// the returned pointer.
qj::records::TMstSection *addSection(qj::records::TXJRctStr &s, const QString &field, const QString &caption,
                                     const QString &table, const QString &lookUp, const QString &lookupKey,
                                     const QString &action)
{
    auto *section = s.MstSections.Add();
    section->FieldName = field;
    section->CFieldName = caption;
    section->TableName = table;
    section->LookUp = lookUp;
    section->LookupKey = lookupKey;
    section->ActionType = action;
    section->Visible = true;
    return section;
}

// The caller's text is stored as given: operator, field type and input type.
qj::records::TFindsection *addFindSection(qj::records::TXJRctStr &s, const QString &field,
                                          const QString &caption, const QString &table, const QString &op,
                                          const QString &type, const QString &inputType)
{
    auto *find = s.FindSections.Add();
    find->FieldName = field;
    find->CFieldName = caption;
    find->TableName = table;
    find->OperateChar = op;
    find->FieldType = type;
    find->InPutType = inputType;
    return find;
}

void RecordsDatabase::describeMaterial(qj::records::TXJRctStr &s)
{
    s.Clear();
    s.MstTableName = QStringLiteral("tMaterial");
    s.SQLMstSQL = QStringLiteral("Select ItemCode, ItemName, Model, Unit, Price, MaxQty, IsStop, InDate, "
                                 "LevelCode, PY, WB, WBH from tMaterial");
    s.GenMstSQL = s.SQLMstSQL;
    // ItemCode and ItemName are the only material sections marked CanNull false.
    addSection(s, QStringLiteral("ItemCode"), QStringLiteral("编号"), QStringLiteral("tMaterial"))->CanNull =
        false;
    addSection(s, QStringLiteral("ItemName"), QStringLiteral("名称"), QStringLiteral("tMaterial"))->CanNull =
        false;
    addSection(s, QStringLiteral("Model"), QStringLiteral("规格"), QStringLiteral("tMaterial"));
    // DefaultValue is kept as the text written here: quoted strings such as '个' and 'True', a bare
    // number, or 系统时间.
    addSection(s, QStringLiteral("Unit"), QStringLiteral("单位"), QStringLiteral("tMaterial"))->DefaultValue =
        QStringLiteral("'个'");
    addSection(s, QStringLiteral("Price"), QStringLiteral("单价"), QStringLiteral("tMaterial"))
        ->DefaultValue = QStringLiteral("0");
    addSection(s, QStringLiteral("MaxQty"), QStringLiteral("最大量"), QStringLiteral("tMaterial"));
    addSection(s, QStringLiteral("IsStop"), QStringLiteral("停用"), QStringLiteral("tMaterial"));
    addSection(s, QStringLiteral("InDate"), QStringLiteral("建档日期"), QStringLiteral("tMaterial"))
        ->DefaultValue = QStringLiteral("系统时间");
    addSection(s, QStringLiteral("LevelCode"), QStringLiteral("类别"), QStringLiteral("tMaterial"));
    // PY, WB and WBH are hidden, and each is captioned with its own field name.
    for (const char *code : {"PY", "WB", "WBH"})
        addSection(s, QLatin1String(code), QLatin1String(code), QStringLiteral("tMaterial"))->Visible = false;
    // The only search field: ItemName, with operator 包含于 and input type BPYWB.
    addFindSection(s, QStringLiteral("ItemName"), QStringLiteral("名称"), QStringLiteral("tMaterial"),
                   QStringLiteral("包含于"), QStringLiteral("Varchar"), QStringLiteral("BPYWB"));
}

void RecordsDatabase::describeStock(qj::records::TXJRctStr &s)
{
    s.Clear();
    s.MstTableName = QStringLiteral("tStock");
    s.SQLMstSQL = QStringLiteral("Select BillNo, ItemIndex, ItemCode, ItemName, Model, Qty, Price, SCode, "
                                 "SName, Phone, Checked, BillDate, Remark from tStock");
    s.GenMstSQL = s.SQLMstSQL;
    const QString t = QStringLiteral("tStock");
    addSection(s, QStringLiteral("BillNo"), QStringLiteral("单号"), t)->Visible = false;
    addSection(s, QStringLiteral("ItemIndex"), QStringLiteral("序"), t);
    // The action "BMaterial" names the structure that storeStructures saves from describeMaterial.
    auto *code = addSection(s, QStringLiteral("ItemCode"), QStringLiteral("编号"), t,
                            QStringLiteral("tMaterial"), {}, QStringLiteral("BMaterial"));
    code->CanNull = false;
    // ItemName, Model and Price take ItemCode as their LookupKey. Price adds a bracketed column,
    // as SName and Phone do below.
    addSection(s, QStringLiteral("ItemName"), QStringLiteral("名称"), t, {}, QStringLiteral("ItemCode"));
    addSection(s, QStringLiteral("Model"), QStringLiteral("规格"), t, {}, QStringLiteral("ItemCode"))
        ->IsReadOnly = true;
    addSection(s, QStringLiteral("Qty"), QStringLiteral("数量"), t)->DefaultValue = QStringLiteral("1");
    addSection(s, QStringLiteral("Price"), QStringLiteral("单价"), t, {}, QStringLiteral("ItemCode[Price]"));
    addSection(s, QStringLiteral("SCode"), QStringLiteral("供应商"), t, QStringLiteral("tSupplier"), {},
               QStringLiteral("BSupplier"));
    addSection(s, QStringLiteral("SName"), QStringLiteral("供应商名称"), t,
               QStringLiteral("tSupplier[SName]"), QStringLiteral("SCode"));
    addSection(s, QStringLiteral("Phone"), QStringLiteral("电话"), t, {}, QStringLiteral("SName[Phone]"));
    addSection(s, QStringLiteral("Checked"), QStringLiteral("验收"), t)->DefaultValue =
        QStringLiteral("'True'");
    addSection(s, QStringLiteral("BillDate"), QStringLiteral("日期"), t)->DefaultValue =
        QStringLiteral("系统时间");
    addSection(s, QStringLiteral("Remark"), QStringLiteral("备注"), t);
}

void RecordsDatabase::describeWorker(qj::records::TXJRctStr &s)
{
    s.Clear();
    s.MstTableName = QStringLiteral("tWorker");
    s.SQLMstSQL = QStringLiteral("Select Code, Name from tWorker");
    s.GenMstSQL = s.SQLMstSQL;
    addSection(s, QStringLiteral("Code"), QStringLiteral("编号"), QStringLiteral("tWorker"));
    addSection(s, QStringLiteral("Name"), QStringLiteral("姓名"), QStringLiteral("tWorker"));
}

void RecordsDatabase::describeNewMaterial(qj::records::TXJRctStr &s)
{
    s.Clear();
    s.MstTableName = QStringLiteral("tMaterial");
    s.SQLMstSQL = QStringLiteral("Select ItemCode, PartsCode, ItemName, Model, Unit, Price, MaxQty, IsStop, "
                                 "LevelCode, PY, WB, WBH from tMaterial");
    s.GenMstSQL = s.SQLMstSQL;
    const QString t = QStringLiteral("tMaterial");
    // grid is stored as the section's DBControl. PY and WB have an empty name and WBH has
    // "Missing". Only LevelCode is read-only.
    struct Row {
        const char *field, *caption, *grid;
        bool readOnly;
    };
    const Row rows[] = {
        {"ItemCode", "编号", "DBVBase", false},
        {"PartsCode", "零件号", "DBVBase", false},
        {"ItemName", "名称", "DBVBase", false},
        {"Model", "车型", "DBVBase", false},
        {"Unit", "单位", "Base2", false},
        {"Price", "单价", "Base2", false},
        {"MaxQty", "最大量", "Base2", false},
        {"IsStop", "停用", "Base2", false},
        {"LevelCode", "类别", "dbvPlus", true},
        {"PY", "PY", "", false},
        {"WB", "WB", "", false},
        {"WBH", "WBH", "Missing", false},
    };
    for (const Row &r : rows) {
        auto *section = addSection(s, QLatin1String(r.field), QString::fromUtf8(r.caption), t);
        section->DBControl = QLatin1String(r.grid);
        section->IsReadOnly = r.readOnly;
    }
    // Index 3 is Model in the rows above, so reordering them moves this button.
    s.MstSections[3]->ActionType = QStringLiteral("BMaterial"); // the model row has a button
}

void RecordsDatabase::storeStructures()
{
    // One structure object is reused for all four saves. Each describe call starts with Clear, so
    // no sections carry over between them.
    qj::records::TXJRctStr s;
    describeMaterial(s);
    s.SaveStructure(QStringLiteral("BMaterial"));
    describeStock(s);
    s.SaveStructure(QStringLiteral("BStock"));
    describeWorker(s);
    s.SaveStructure(QStringLiteral("BWorker"));
    describeNewMaterial(s);
    s.SaveStructure(QStringLiteral("EMaterial"));
}

} // namespace qj::test
