// The record-structure framework on 100,000 materials named after the reference load's titles,
// each measurement beside a raw baseline of the same work in the same run:
//   type-ahead keystroke   TFrmIME's list for a typed code  vs the statement through the C API
//                          (goal: within 1.5x and under 10 ms)
//   "包含于" search         OpenWithCondition read to its end vs the raw statement (within 1.5x)
//   find-box keystroke     TFrmSelect locating as typed      vs a prefix scan of the same names
//                          (goal: under 50 ms)
//   SaveRecords            1,000 lines in one transaction    vs the same delete and inserts raw
//                          (within 1.5x)
//   LoadStructure          a structure of 100 sections        (goal: under 2 ms)
#include "app/shell/uPublic.h"
#include "bench/RawSql.h"
#include "bench/RefLoad.h"
#include "lib/controls/uXJEdits.h"
#include "lib/records/uDMDataBase.h"
#include "lib/records/uXJIME.h"
#include "lib/records/uXJRctStr.h"
#include "lib/records/uXJSelect.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace qj::records;

namespace {

constexpr int kMaterials = 100000;

// Builds one temporary records database and keeps two ways into it: the framework's connection
// with its module, and a plain SQLite handle on the same file for the raw baselines. It also keeps
// every generated name in insertion order, so names[i] belongs to the material coded from i.
struct Fixture {
    QTemporaryDir dir;
    QString path;
    qj::db::Connection connection;
    std::unique_ptr<TdmDatabase> dm;
    QStringList names;
    sqlite3 *raw = nullptr;

    // The whole 100,000-row load and the three structures are written here, so any change to the
    // schema or to a structure's sections changes what every benchmark below measures.
    Fixture()
    {
        // Set first, before any name codes are looked up in the loop below.
        qj::setProgramDir(QStringLiteral(KELPO_SOURCE_DIR "/resources"));
        path = dir.filePath(QStringLiteral("records.dat"));
        qj::db::createDatabase(path, {QStringLiteral(KELPO_SOURCE_DIR "/tests/records/data/records.sql")});
        connection.openUnchecked(qj::db::DatabaseTarget::file(path));
        // A fixed seed gives every run the same titles and names, so result counts and match
        // positions stay comparable between runs.
        std::mt19937 rng(20130318);
        // All 200,000 inserts and both index creations run under one guard and become visible
        // together at the commit below.
        qj::db::TransactionGuard guard(connection);
        for (int i = 0; i < kMaterials; ++i) {
            // The suffix is i % 97; for example, i = 150 appends "53", so one title can be
            // followed by many different numbers.
            const QString name = qj::bench::randomTitle(rng) + QString::number(i % 97);
            const NameCodes codes = LookupNameCodes(name);
            names << name;
            // The code is zero-padded to six digits and the price cycles through fifty values; for
            // example, i = 42 gives "M000042" at price 43.0.
            connection.exec(
                QStringLiteral("insert into tMaterial (ItemCode, ItemName, Unit, Price, PY, WB, WBH) "
                               "values (?, ?, '册', ?, ?, ?, ?)"),
                {QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')), name, 1.0 + i % 50, codes.py,
                 codes.wb, codes.wbh});
            // If the schema rejects a name already stored, "on conflict do nothing" skips the row
            // instead of failing the transaction, so this table can end up with fewer rows than
            // tMaterial.
            connection.exec(QStringLiteral("insert into tMaterialName (ItemName, PY, WB, WBH, OrderID) "
                                           "values (?, ?, ?, ?, ?) on conflict do nothing"),
                            {name, codes.py, codes.wb, codes.wbh, i});
        }
        // The PY indexes are built after the bulk insert rather than kept up row by row. The raw
        // type-ahead statement filters tMaterialName on a PY prefix.
        connection.execScript(QStringLiteral("create index tMaterialName_PY on tMaterialName (PY);"
                                             "create index tMaterial_PY on tMaterial (PY);"));
        guard.commit();
        // Both benchmark sides rely on dmDatabase. It points into this fixture and is cleared
        // again in the destructor.
        dm = std::make_unique<TdmDatabase>(connection);
        dmDatabase = dm.get();

        // Each of BMaterial's seven sections has a field name, a caption and visibility.
        // BM_ContainsSearch and BM_FindKeystroke load this structure.
        TXJRctStr material;
        material.MstTableName = QStringLiteral("tMaterial");
        material.SQLMstSQL =
            QStringLiteral("Select ItemCode, ItemName, Unit, Price, PY, WB, WBH from tMaterial");
        for (const char *f : {"ItemCode", "ItemName", "Unit", "Price", "PY", "WB", "WBH"}) {
            TMstSection *s = material.MstSections.Add();
            s->FieldName = QLatin1String(f);
            s->CFieldName = QLatin1String(f);
            s->Visible = true;
        }
        material.SaveStructure(QStringLiteral("BMaterial"));

        // BStock's sections carry field names only, in the same order as the six values each
        // appendRecord call passes in BM_SaveRecords1000.
        TXJRctStr stock;
        stock.MstTableName = QStringLiteral("tStock");
        stock.SQLMstSQL =
            QStringLiteral("Select BillNo, ItemIndex, ItemCode, ItemName, Qty, Price from tStock");
        for (const char *f : {"BillNo", "ItemIndex", "ItemCode", "ItemName", "Qty", "Price"}) {
            TMstSection *s = stock.MstSections.Add();
            s->FieldName = QLatin1String(f);
        }
        stock.SaveStructure(QStringLiteral("BStock"));

        // BWorker exists only to be loaded. Its hundred sections each carry an aliased field, a
        // caption, a lookup and an action type, and no statement of it is ever run here.
        TXJRctStr hundred;
        for (int i = 0; i < 100; ++i) {
            TMstSection *s = hundred.MstSections.Add();
            s->FieldName = QStringLiteral("字段%1 as 别名%1").arg(i);
            s->CFieldName = QStringLiteral("标题%1").arg(i);
            s->LookUp = QStringLiteral("tMaterial[ItemCode]");
            s->ActionType = QStringLiteral("BPYWB");
        }
        hundred.SaveStructure(QStringLiteral("BWorker"));
        // The raw handle is opened only after the commit, so the baselines read the fully loaded
        // file.
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~Fixture()
    {
        // The raw handle is closed first. The members are then destroyed in reverse order, so the
        // module goes before the connection it was built on, and the temporary folder is removed
        // last.
        sqlite3_close(raw);
        dmDatabase = nullptr;
    }
};

// As a function-local static, the fixture is built on the first call and shared by every
// benchmark. Each benchmark calls this before its loop, so the load is never timed.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The type-ahead cases cycle through these four codes, so consecutive keystrokes ask for different
// codes.
const QStringList kTyped = {QStringLiteral("zg"), QStringLiteral("ls"), QStringLiteral("x"),
                            QStringLiteral("wx")};

void BM_TypeAheadKeystroke(benchmark::State &state)
{
    fixture();
    TFrmIME dialog;
    dialog.setInputCode(QStringLiteral("IItemName"));
    int i = 0;
    for (auto _ : state) {
        // i++ % kTyped.size() walks 0, 1, 2, 3 and then starts again.
        dialog.EdtIME->setText(kTyped[i++ % kTyped.size()]); // runs the list's statement
        benchmark::DoNotOptimize(dialog.QryIME()->recordCount());
    }
}
BENCHMARK(BM_TypeAheadKeystroke)->Unit(benchmark::kMillisecond);

void BM_TypeAheadKeystroke_Raw(benchmark::State &state)
{
    sqlite3 *raw = fixture().raw;
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qj::bench::rawRows(raw,
                               QStringLiteral("select ItemName from tMaterialName where PY like ? escape "
                                              "'\\' order by OrderID,ItemName limit 20"),
                               {kTyped[i++ % kTyped.size()] + QLatin1Char('%')}));
}
BENCHMARK(BM_TypeAheadKeystroke_Raw)->Unit(benchmark::kMillisecond);

void BM_ContainsSearch(benchmark::State &state)
{
    fixture();
    TXJRctStr s;
    s.LoadStructure(QStringLiteral("BMaterial"));
    qj::db::Query q(fixture().connection);
    for (auto _ : state) {
        // A leading "%" in the pattern means no index can serve the match, so this case and its
        // raw twin both scan tMaterial's names.
        s.OpenWithCondition({QStringLiteral(" tMaterial.ItemName like ?"), {QStringLiteral("%历史%")}}, q);
        benchmark::DoNotOptimize(q.recordCount());
    }
}
BENCHMARK(BM_ContainsSearch)->Unit(benchmark::kMillisecond);

void BM_ContainsSearch_Raw(benchmark::State &state)
{
    sqlite3 *raw = fixture().raw;
    for (auto _ : state)
        benchmark::DoNotOptimize(qj::bench::rawRows(
            raw,
            QStringLiteral("Select ItemCode, ItemName, Unit, Price, PY, WB, WBH from tMaterial where "
                           "tMaterial.ItemName like ?"),
            {QStringLiteral("%历史%")}));
}
BENCHMARK(BM_ContainsSearch_Raw)->Unit(benchmark::kMillisecond);

void BM_FindKeystroke(benchmark::State &state)
{
    fixture();
    // The dialog is created with new and deleted after the loop. Its setup, which finds every
    // material, stays outside the timing.
    auto *dialog = new TFrmSelect(nullptr, nullptr, QStringLiteral("BMaterial"), QStringLiteral("ItemCode"));
    dialog->MMTCondition->LoadStructure(QStringLiteral("BMaterial"));
    dialog->BtnNextClick(); // every material, no condition
    dialog->selectSearchField(QStringLiteral("ItemName"));
    const QStringList typed = {QStringLiteral("中国"), QStringLiteral("现代汉语"),
                               QStringLiteral("没有这个")};
    int i = 0;
    for (auto _ : state) {
        dialog->EdtFind->setText(typed[i++ % typed.size()]);
        benchmark::DoNotOptimize(dialog->TblSelect->recNo());
    }
    delete dialog;
}
BENCHMARK(BM_FindKeystroke)->Unit(benchmark::kMillisecond);

void BM_FindKeystroke_Raw(benchmark::State &state)
{
    // The copy is sorted once before the loop, so only the scan is timed.
    const QStringList sorted = [] {
        QStringList s = fixture().names;
        s.sort();
        return s;
    }();
    const QStringList typed = {QStringLiteral("中国"), QStringLiteral("现代汉语"),
                               QStringLiteral("没有这个")};
    int i = 0;
    for (auto _ : state) {
        const QString &prefix = typed[i++ % typed.size()];
        int found = -1;
        // The scan is linear and stops at the first case-insensitive prefix match. A prefix that
        // matches nothing walks all 100,000 names.
        for (int r = 0; r < sorted.size(); ++r)
            if (sorted[r].startsWith(prefix, Qt::CaseInsensitive)) {
                found = r;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindKeystroke_Raw)->Unit(benchmark::kMillisecond);

void BM_SaveRecords1000(benchmark::State &state)
{
    fixture();
    TXJRctStr s;
    s.OpenStructure(QStringLiteral("BStock"), false);
    // The 1,000 lines are appended once, before timing, and every iteration saves the same lines
    // under BillNo B1.
    for (int i = 0; i < 1000; ++i)
        s.appendRecord({QStringLiteral("B1"), i + 1, QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')),
                        fixture().names[i], 2.0, 1.5});
    const qj::db::SqlCondition bill{QStringLiteral("BillNo=?"), {QStringLiteral("B1")}};
    for (auto _ : state)
        if (!s.SaveRecords(bill, false))
            state.SkipWithError("SaveRecords failed");
}
BENCHMARK(BM_SaveRecords1000)->Unit(benchmark::kMillisecond);

void BM_SaveRecords1000_Raw(benchmark::State &state)
{
    sqlite3 *raw = fixture().raw;
    for (auto _ : state) {
        qj::bench::rawExec(raw, QStringLiteral("begin"));
        // Bill B2 keeps the raw rows apart from the B1 lines the framework saves. Each iteration
        // deletes and rewrites the same 1,000 rows inside one transaction.
        qj::bench::rawExec(raw, QStringLiteral("delete from tStock where BillNo=?"), {QStringLiteral("B2")});
        sqlite3_stmt *insert = nullptr;
        // The insert is prepared once per iteration and reset after each step, so it can be bound
        // again for the next line.
        sqlite3_prepare_v2(
            raw,
            "insert into tStock (BillNo, ItemIndex, ItemCode, ItemName, Qty, Price) values (?,?,?,?,?,?)", -1,
            &insert, nullptr);
        for (int i = 0; i < 1000; ++i) {
            qj::bench::rawBind(insert, {QStringLiteral("B2"), i + 1,
                                        QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0')),
                                        fixture().names[i], 2.0, 1.5});
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        qj::bench::rawExec(raw, QStringLiteral("commit"));
    }
}
BENCHMARK(BM_SaveRecords1000_Raw)->Unit(benchmark::kMillisecond);

void BM_LoadStructure100Sections(benchmark::State &state)
{
    fixture();
    TXJRctStr s;
    for (auto _ : state) {
        // The same object is loaded again on each iteration, which times repeated loading of the
        // 100-section structure.
        s.LoadStructure(QStringLiteral("BWorker"));
        benchmark::DoNotOptimize(s.MstSections.Count());
    }
}
BENCHMARK(BM_LoadStructure100Sections)->Unit(benchmark::kMicrosecond);

} // namespace
