// Acquisition over the reference load with 100,000 pre-catalogue records (the descriptions of
// the catalogue's copies, with spell codes) and 5,000 discards added: the pre-catalogue list
// opened (its first 1000 rows), a quick search by title part, "批量删除" of a 10,000-row search,
// one "转库", and the discard list opened. Each case runs beside the same statements through the
// SQLite C API, read into the same C++ types. Goals: opening under 100 ms; the title search
// within 1.5x of its statements and under 300 ms; the bulk delete under 1 s; a move under 20 ms;
// the discard list under 200 ms.
#include "AppLoad.h"
#include "RawSql.h"
#include "RefLoad.h"

#include "app/bases/uBaseCond.h"
#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QToolButton>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using qj::bench::rawExec;
using qj::bench::rawRows;
using qj::bench::rawScalar;

namespace {

constexpr int kBulk = 10000; // rows of the search "批量删除" deletes

/// The reference load with the pre-catalogue and the discards, made once beside it.
QString acquisitionDatabase()
{
    return qj::bench::derivedDatabase(
        QStringLiteral("kelpo-refload-acquisition.dat"), [](qj::db::Connection &c) {
            // The catalogue's descriptions, each with the spell codes of its title.
            c.exec(QStringLiteral(
                "insert into BookinfoPre (Name, Scode, SortCode, SortNum, Publisher, Writer, BookPrice,"
                " BookIsbn, RegDate, Islimit) select Name, Scode, SortCode, SortNum, Publisher, Writer,"
                " BookPrice, BookIsbn, RegDate, IsLimit from Bookinfo order by Id"));
            qj::bench::writeTitleSpellCodes(c, QStringLiteral("BookinfoPre"));
            // 5,000 copies in stock discarded, a reader responsible for every other one.
            c.exec(QStringLiteral(
                "insert into BookReject (Code, RCode, RejectDate, Finesum, Remarks)"
                " select Code, CASE WHEN Id % 2 = 0 THEN 'R' || substr('00000' || (Id % 10000 + 1), -6)"
                " ELSE '' END, RegDate, BookPrice, '破损' from Bookinfo where IsOut<>'外借'"
                " and Id % 19 in (3, 7) order by Id limit 5000"));
            c.exec(QStringLiteral(
                "update Bookinfo set IsOut='报废' where Code in (select Code from BookReject)"));
        });
}

TDMData &dataModule() { return qj::bench::openDataModule(acquisitionDatabase()); }

sqlite3 *rawDb() { return dataModule().ADOConnection1.handle(); }

/// Answers every question with OK and every input box with the text set last.
class Answers : public qj::ui::PromptResponder {
public:
    Answers() { m_previous = qj::ui::setResponder(this); }
    ~Answers() override { qj::ui::setResponder(m_previous); }
    QString text;
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &) override
    {
        return {QMessageBox::Ok, text, true};
    }

private:
    qj::ui::PromptResponder *m_previous = nullptr;
};

/// What the list does for a statement: count its rows (without the order, as the list counts),
/// read the first page, sum the prices.
void rawListQuery(const QString &table, const QString &where, const QString &order,
                  const QVariantList &values)
{
    const QString sql = QStringLiteral("select * from ") + table + where;
    rawScalar(rawDb(), QStringLiteral("select count(*) from (") + sql + QStringLiteral(") q"), values);
    rawRows(rawDb(), sql + order + QStringLiteral(" limit 100 offset 0"), values);
    rawScalar(rawDb(), QStringLiteral("select sum(BookPrice) from (") + sql + order + QStringLiteral(") q"),
              values);
}

const QString kFirstRows = QStringLiteral(" order by Id limit 1000");

// ---- the pre-catalogue list -------------------------------------------------------------------

void PreListOpened(benchmark::State &state)
{
    dataModule();
    for (auto _ : state) {
        TFrmBookPreData w(DMData->ADOConnection1);
        w.show(); // layout, the first 1000 rows counted, the first page read, the prices summed
        state.counters["rows"] = w.EditQty->text().toInt();
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(PreListOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawPreListOpened(benchmark::State &state)
{
    dataModule();
    for (auto _ : state)
        rawListQuery(QStringLiteral("BookinfoPre"), {}, kFirstRows, {});
}
BENCHMARK(RawPreListOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

const QString kTitlePart = QStringLiteral("概论");

void PreTitleSearch(benchmark::State &state)
{
    dataModule();
    TFrmBookPreData w(DMData->ADOConnection1);
    w.show();
    w.Editcode->setText(kTitlePart);
    for (auto _ : state) {
        w.SbtFindClick();
        benchmark::DoNotOptimize(w.EditPrice->text());
    }
    state.counters["rows"] = w.EditQty->text().toInt();
}
BENCHMARK(PreTitleSearch)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawPreTitleSearch(benchmark::State &state)
{
    dataModule();
    const qj::db::SqlCondition c = TitleOrCallNumberCondition(kTitlePart);
    for (auto _ : state)
        rawListQuery(QStringLiteral("BookinfoPre"), c.whereClause(), QStringLiteral(" order by Id"),
                     c.values);
}
BENCHMARK(RawPreTitleSearch)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- "批量删除" of a search -----------------------------------------------------------------

/// Adds the rows the search finds ("待删" in the title), 10,000 of them.
void addRowsToDelete()
{
    rawExec(rawDb(),
            QStringLiteral("insert into BookinfoPre (Name, SortCode, Scode, SortNum, BookPrice, Py)"
                           " with recursive n(i) as (select 1 union all select i + 1 from n where i < ?)"
                           " select '待删' || i, 'Z', 'Z/' || i, i, 1.5, 'ds' from n"),
            {kBulk});
}

void PreBulkDelete(benchmark::State &state)
{
    dataModule();
    Answers answers;
    TFrmBookPreData w(DMData->ADOConnection1);
    w.show();
    w.Editcode->setText(QStringLiteral("待删"));
    for (auto _ : state) {
        state.PauseTiming();
        addRowsToDelete();
        w.SbtFindClick();
        state.counters["rows"] = w.EditQty->text().toInt();
        state.ResumeTiming();
        w.BtDelAll->click(); // the question answered, the rows deleted, the list again
    }
}
BENCHMARK(PreBulkDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

void RawPreBulkDelete(benchmark::State &state)
{
    dataModule();
    const qj::db::SqlCondition c = TitleOrCallNumberCondition(QStringLiteral("待删"));
    for (auto _ : state) {
        state.PauseTiming();
        addRowsToDelete();
        state.ResumeTiming();
        rawExec(rawDb(), QStringLiteral("delete from BookinfoPre") + c.whereClause(), c.values);
        rawListQuery(QStringLiteral("BookinfoPre"), c.whereClause(), QStringLiteral(" order by Id"),
                     c.values);
    }
}
BENCHMARK(RawPreBulkDelete)->Unit(benchmark::kMillisecond)->Iterations(5);

// ---- "转库" ---------------------------------------------------------------------------------------

void removeMoved() { rawExec(rawDb(), QStringLiteral("delete from Bookinfo where Code like 'ZK%'")); }

void PreMovedToCatalogue(benchmark::State &state)
{
    dataModule();
    Answers answers;
    TFrmBookPreData w(DMData->ADOConnection1);
    w.show();
    w.LocateKey(QStringLiteral("Id"), QStringLiteral("500"));
    w.ChkZk->setChecked(true); // the list stays as it is: each move the same work
    int n = 0;
    for (auto _ : state) {
        answers.text = QStringLiteral("ZK%1").arg(++n, 6, 10, QLatin1Char('0'));
        w.Btzk->click(); // the barcode asked and checked, the copy appended, the list again
    }
    removeMoved();
}
BENCHMARK(PreMovedToCatalogue)->Unit(benchmark::kMillisecond)->Iterations(20);

void RawPreMovedToCatalogue(benchmark::State &state)
{
    dataModule();
    const QStringList columns = CatalogueProfile::books().copiedColumns;
    const QString list = columns.join(QStringLiteral(", "));
    int n = 0;
    for (auto _ : state) {
        const QString code = QStringLiteral("ZK%1").arg(++n, 6, 10, QLatin1Char('0'));
        rawScalar(rawDb(), QStringLiteral("select count(*) from Bookinfo where Code=?"), {code});
        rawScalar(rawDb(), QStringLiteral("select Name from BookinfoPre where Id=?"), {500});
        rawExec(rawDb(), QStringLiteral("begin"));
        rawExec(rawDb(),
                QStringLiteral("insert into Bookinfo (Code, ") + list +
                    QStringLiteral(", Py, Wb, Wbh, IsOut) select ?, ") + list +
                    QStringLiteral(", ?, ?, ?, ? from BookinfoPre where Id=?"),
                {code, QStringLiteral("zglgl"), QStringLiteral("kwyy"), QStringLiteral("snhs"), QString(""),
                 500});
        rawExec(rawDb(), QStringLiteral("commit"));
        rawListQuery(QStringLiteral("BookinfoPre"), {}, kFirstRows, {});
    }
    removeMoved();
}
BENCHMARK(RawPreMovedToCatalogue)->Unit(benchmark::kMillisecond)->Iterations(20);

// ---- the discard list -------------------------------------------------------------------------

void DiscardListOpened(benchmark::State &state)
{
    dataModule();
    for (auto _ : state) {
        TFrmBookRejectData w(DMData->ADOConnection1);
        w.show(); // layout, the discards counted, the first page read
        state.counters["rows"] = w.ADOqData->recordCount();
        state.PauseTiming();
        w.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(DiscardListOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawDiscardListOpened(benchmark::State &state)
{
    dataModule();
    const QString sql = QStringLiteral("select * from QryReject");
    for (auto _ : state) {
        rawScalar(rawDb(), QStringLiteral("select count(*) from (") + sql + QStringLiteral(") q"));
        rawRows(rawDb(), sql + QStringLiteral(" order by Code limit 100 offset 0"));
    }
}
BENCHMARK(RawDiscardListOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
