// The book catalogue over the reference load (100,000 copies), its titles given their spell codes
// and a classification of 5,302 classes in three levels added: the list opened (first 1000 rows)
// and all rows with their totals; quick searches by title part, spell-code start, ISBN and class; a
// title click on a found set and a search while the list is sorted; the class tree shown and a
// class opened; 100 copies of one title catalogued with "保存增加(&A)" and copying. The list's cases
// are timed to the moment the operator has the rows and the totals under them ("共计", "价格合计"), the
// window's idle-time work included, and count the rows the list holds (rows, the "共计" shown) and
// the statements it ran; each runs beside the same work through the SQLite C API: the first page
// read in the list's order and the rows counted and their prices summed, read into the same C++
// types; the opening runs beside a second twin too, those statements' rows shown in a plain Qt
// window of the list's widgets (a table view over a model of the rows), the floor any window
// showing them pays. Goals: within 1.3x of the raw statements; opening under 100 ms, all rows with
// totals under 1 s, a quick search under 300 ms (ISBN under 20 ms), the tree under 200 ms, opening
// a class under 20 ms, the 100 copies under 2 s. The list, its searches and cataloguing run at the
// load's size and at ten times it (the last argument: 1 or 10): opening, the ISBN and cataloguing
// flat (at most 1.3x), searches no worse than their raw statement; a search while sorted by title
// as quick as the same search unsorted (and every copy found while sorted, more rows than a sorted
// page keeps to give its totals with it, no slower than its raw statements).
// The list and its searches run on the server too (cases named .../server/...), on the server
// copy of the same database, beside the same statements through libpq; read real time there.
#include "AppLoad.h"
#include "RawPq.h"
#include "RawSql.h"
#include "RefLoad.h"
#include "ServerLoad.h"

#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookDataEdit.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kCopies = 100; // copies catalogued per iteration

int g_times = 1; // the multiple of the load the running benchmark works on

void sizeFrom(const benchmark::State &state, int argument = 0) { g_times = int(state.range(argument)); }

/// The reference load with spell codes and a classification, made once beside it.
QString catalogueDatabase()
{
    return qj::bench::derivedDatabase(
        QStringLiteral("kelpo-refload-catalogue.dat"),
        [](qj::db::Connection &c) {
            qj::bench::writeTitleSpellCodes(c, QStringLiteral("Bookinfo"));
            // Three levels under the 22 top classes: 15 classes each, 15 below each of those.
            qj::db::Query tops(c);
            tops.open(QStringLiteral("select sKey, SortCode from Type where ParentKey='00' order by sKey"));
            for (tops.first(); !tops.eof(); tops.next()) {
                const QString key = tops.fieldByName(QStringLiteral("sKey")).asString();
                const QString code = tops.fieldByName(QStringLiteral("SortCode")).asString();
                for (int i = 0; i < 15; ++i) {
                    const QString childKey = key + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
                    const QString childCode = code + QString::number(i + 1);
                    c.exec(
                        QStringLiteral("insert into Type(sKey,SortCode,SortName,ParentKey) values(?,?,?,?)"),
                        {childKey, childCode, QStringLiteral("第%1类").arg(i + 1), key});
                    for (int j = 0; j < 15; ++j)
                        c.exec(QStringLiteral(
                                   "insert into Type(sKey,SortCode,SortName,ParentKey) values(?,?,?,?)"),
                               {childKey + QStringLiteral("%1").arg(j, 4, 10, QLatin1Char('0')),
                                childCode + QLatin1Char('.') + QString::number(j + 1),
                                QStringLiteral("第%1小类").arg(j + 1), childKey});
                }
            }
            // Each copy in a class of the third level.
            c.exec(QStringLiteral(
                "update Bookinfo set SortCode = SortCode || (Id % 15 + 1) || '.' || ((Id / 15) % 15 + 1)"));
        },
        qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(g_times)));
}

using qj::bench::Engine;
Engine g_engine = Engine::File; // the engine of the running case

TDMData &dataModule()
{
    return qj::bench::openDataModule(qj::bench::targetOn(g_engine, catalogueDatabase()));
}

sqlite3 *rawDb() { return dataModule().ADOConnection1.handle(); }

int rawRows(const QString &sql, const QVariantList &values = {})
{
    return qj::bench::rawRows(rawDb(), sql, values);
}
QVariant rawScalar(const QString &sql, const QVariantList &values = {})
{
    return qj::bench::rawScalar(rawDb(), sql, values);
}
void rawExec(const QString &sql, const QVariantList &values = {})
{
    qj::bench::rawExec(rawDb(), sql, values);
}

/// What the list shows for a statement: its first page in the order given, then its rows
/// counted and their prices summed. Answers the count.
void rawListQuery(benchmark::State &state, const QString &where, const QString &order,
                  const QVariantList &values)
{
    int rows = 0;
    const QString sql = QStringLiteral("select * from Bookinfo") + where;
    if (g_engine == Engine::Server) {
        const QString server = dataModule().ADOConnection1.target().server;
        for (auto _ : state)
            rows = qj::bench::pqListQuery(server, sql, order, values);
    } else {
        for (auto _ : state)
            rows = qj::bench::rawListQuery(rawDb(), sql, order, values);
    }
    state.counters["rows"] = rows;
}

/// The rows the list shows it holds ("共计").
int shownRows(const TFrmBookData &w) { return w.EditQty->text().toInt(); }

const QString kOrder = QStringLiteral(" order by Id");

// ---- opening the list -------------------------------------------------------------------------

void ListOpened(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    int statements = 0, rows = 0;
    for (auto _ : state) {
        auto w = std::make_unique<TFrmBookData>();
        w->setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
        w->show();                   // layout, the first page of the first 1000 rows
        // The rows counted and their prices summed, shown after the page; the list goes on reading
        // the rest of its thousand in idle time, which the operator does not wait for.
        while (w->EditQty->text().isEmpty())
            QCoreApplication::processEvents();
        statements = w->ADOqData->statementsRun();
        rows = shownRows(*w);
        benchmark::DoNotOptimize(w->EditPrice->text());
        state.PauseTiming();
        w.reset(); // closing it is not opening it
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["statements"] = statements;
}
template <int Iterations>
void atBothSizes(benchmark::internal::Benchmark *b)
{
    b->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(Iterations);
}
[[maybe_unused]] const int listOpened =
    qj::bench::onBothEngines("ListOpened", g_engine, ListOpened, atBothSizes<10>);

void RawListOpened(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    // The first thousand: the first page read, the thousand counted and summed.
    rawListQuery(state, {}, kOrder + QStringLiteral(" limit 1000"), {});
}
[[maybe_unused]] const int rawListOpened =
    qj::bench::onBothEngines("RawListOpened", g_engine, RawListOpened, atBothSizes<10>);

/// The first page's rows for a plain table view, in as many columns as the list shows.
class PageModel : public QAbstractTableModel {
public:
    PageModel(qj::bench::RawTable rows, int columns, QObject *parent)
        : QAbstractTableModel(parent)
        , m_rows(std::move(rows))
        , m_columns(m_rows.empty() ? 0 : std::min(columns, int(m_rows.front().size())))
    {
    }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : m_columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? m_rows[size_t(index.row())][size_t(index.column())] : QVariant();
    }

private:
    qj::bench::RawTable m_rows;
    int m_columns;
};

/// The catalogue list's widgets as plain Qt builds them, with no layer of ours: its title, a
/// tool bar of eight buttons (one hidden), the quick-search row, a table view and the totals row.
struct PlainList {
    std::unique_ptr<QDialog> window = std::make_unique<QDialog>();
    QTableView *table = nullptr;
    QLineEdit *count = nullptr;
    QLineEdit *price = nullptr;

    PlainList()
    {
        QDialog *w = window.get();
        w->resize(900, 560);
        auto *layout = new QVBoxLayout(w);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        auto *top = new QWidget(w);
        auto *topLayout = new QVBoxLayout(top);
        auto *title = new QLabel(QStringLiteral("图书编目"), top);
        QFont titleFont(QStringLiteral("宋体"), 14);
        titleFont.setBold(true);
        title->setFont(titleFont);
        title->setAlignment(Qt::AlignCenter);
        topLayout->addWidget(title);
        auto *tools = new QWidget(top);
        auto *toolsLayout = new QHBoxLayout(tools);
        for (const char *caption : {" 帮助(F1)", " 新增(&A)", " 修改(&M)", " 删除(&D)", " 查询(&F)",
                                    "打印(&P)", "界面(&I)", "关闭(E)"}) {
            auto *b = new QToolButton(tools);
            b->setText(QString::fromUtf8(caption));
            b->setToolTip(QString::fromUtf8(caption));
            toolsLayout->addWidget(b);
        }
        toolsLayout->itemAt(0)->widget()->setVisible(false);
        toolsLayout->addStretch(1);
        topLayout->addWidget(tools);
        layout->addWidget(top);
        auto *quick = new QWidget(w);
        auto *quickLayout = new QHBoxLayout(quick);
        for (const char *label : {"条码/书名：", "ISBN号：", "分类号:"}) {
            quickLayout->addWidget(new QLabel(QString::fromUtf8(label), quick));
            quickLayout->addWidget(new QLineEdit(quick));
        }
        quickLayout->addWidget(new QToolButton(quick));
        quickLayout->addWidget(new QToolButton(quick));
        quickLayout->addStretch(1);
        layout->addWidget(quick);
        table = new QTableView(w);
        layout->addWidget(table, 1);
        auto *totals = new QWidget(w);
        auto *totalsLayout = new QHBoxLayout(totals);
        count = new QLineEdit(totals);
        price = new QLineEdit(totals);
        totalsLayout->addWidget(new QLabel(QStringLiteral("共计:"), totals));
        totalsLayout->addWidget(count);
        totalsLayout->addWidget(new QLabel(QStringLiteral("本"), totals));
        totalsLayout->addWidget(new QLabel(QStringLiteral("价格合计:"), totals));
        totalsLayout->addWidget(price);
        totalsLayout->addWidget(new QLabel(QStringLiteral("元"), totals));
        totalsLayout->addStretch(1);
        totalsLayout->addWidget(new QToolButton(totals));
        layout->addWidget(totals);
    }
};

/// The floor any window showing these rows pays: the raw statements' rows in a plain Qt window of
/// the list's widgets, timed as the list is, from making the window to its totals shown.
void RawWindowListOpened(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    const qj::bench::ListStatements s = qj::bench::listStatements(QStringLiteral("select * from Bookinfo"),
                                                                  kOrder + QStringLiteral(" limit 1000"));
    const QString server = dataModule().ADOConnection1.target().server;
    const auto table = [&](const QString &sql) {
        return g_engine == Engine::Server ? qj::bench::pqTable(server, sql)
                                          : qj::bench::rawTable(rawDb(), sql);
    };
    // The list's layout shows 29 of the 35 columns.
    const int shown =
        dataModule()
            .ADOConnection1
            .scalar(QStringLiteral("select count(*) from TableStructure where TableCode=? and IsVisible=?"),
                    {QStringLiteral("BookData"), true})
            .toInt();
    int rows = 0;
    for (auto _ : state) {
        PlainList w;
        w.window->setUpdatesEnabled(false); // painting left out, as for the list
        w.window->show();
        w.table->setModel(new PageModel(table(s.page), shown, w.window.get()));
        QCoreApplication::processEvents();
        const qj::bench::RawTable totals = table(s.totals);
        w.count->setText(totals.front().front().toString());
        w.price->setText(QString::number(totals.front().back().toDouble(), 'f', 2));
        rows = w.count->text().toInt();
        state.PauseTiming();
        w.window.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
[[maybe_unused]] const int rawWindowListOpened =
    qj::bench::onBothEngines("RawWindowListOpened", g_engine, RawWindowListOpened, atBothSizes<10>);

// ---- searches of an open list -----------------------------------------------------------------

enum class Search { All, Title, SpellCode, Isbn, Class };

/// An ISBN a copy of the load carries, typed as its bare ISBN-13.
QString sampleIsbn()
{
    return dataModule()
        .ADOConnection1.scalar(QStringLiteral("select BookIsbn from Bookinfo where Id=50000"))
        .toString();
}

void fill(TFrmBookData &w, Search search)
{
    w.Editcode->clear();
    w.EditIsbn->clear();
    w.EditSort->clear();
    switch (search) {
    case Search::All:
        break;
    case Search::Title:
        w.Editcode->setText(QStringLiteral("概论"));
        break;
    case Search::SpellCode:
        w.Editcode->setText(QStringLiteral("zg"));
        break;
    case Search::Isbn:
        w.EditIsbn->setText(sampleIsbn());
        break;
    case Search::Class:
        w.EditSort->setText(QStringLiteral("I3."));
        break;
    }
}

qj::db::SqlCondition conditionOf(Search search)
{
    switch (search) {
    case Search::All:
        return {};
    case Search::Title:
        return CodeOrNameCondition(QStringLiteral("概论"));
    case Search::SpellCode:
        return CodeOrNameCondition(QStringLiteral("zg"));
    case Search::Isbn:
        return IsbnCondition(sampleIsbn());
    case Search::Class:
        return ContainsCondition(QStringLiteral("SortCode"), QStringLiteral("I3."));
    }
    return {};
}

/// Times the search typed in the window, to its rows and totals shown, and counts what it shows.
void timeSearch(benchmark::State &state, TFrmBookData &w)
{
    int statements = 0;
    for (auto _ : state) {
        const int before = w.ADOqData->statementsRun();
        w.SbtFindClick();               // the first page read
        qj::bench::untilTotalsShown(w); // the rows found counted, their prices summed
        statements = w.ADOqData->statementsRun() - before;
        benchmark::DoNotOptimize(w.EditPrice->text());
    }
    state.counters["rows"] = shownRows(w);
    state.counters["statements"] = statements;
}

void ListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    dataModule();
    const auto search = Search(state.range(0));
    TFrmBookData w;
    w.setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
    w.show();
    fill(w, search);
    timeSearch(state, w);
}

void RawListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    dataModule();
    const qj::db::SqlCondition c = conditionOf(Search(state.range(0)));
    rawListQuery(state, c.whereClause(), kOrder, c.values);
}

// 0 all rows, 1 title part, 2 spell-code start, 3 ISBN, 4 class part
void searchCases(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1, 2, 3, 4}, {1, 10}})->Iterations(10);
}
[[maybe_unused]] const int listSearch =
    qj::bench::onBothEngines("ListSearch", g_engine, ListSearch, searchCases);
[[maybe_unused]] const int rawListSearch =
    qj::bench::onBothEngines("RawListSearch", g_engine, RawListSearch, searchCases);

// ---- a found set sorted by title --------------------------------------------------------------

// A word of many titles: 2,767 copies at the load's size, 27,731 at ten times it.
const QString kCommonWord = QStringLiteral("数据库");
const QString kByTitle = QStringLiteral(" order by Name COLLATE GBK nulls first, Id");

void clickTitle(TFrmBookData &w)
{
    w.DBGrid1->OnTitleClick(w.DBGrid1->FindColumnByFieldName(QStringLiteral("Name")));
}

/// A title click on the copies a search found: they show sorted by title (ascending and
/// descending in turn), their totals unchanged.
void FoundSetTitleClick(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    TFrmBookData w;
    w.show();
    w.Editcode->setText(kCommonWord);
    w.SbtFindClick();
    qj::bench::untilTotalsShown(w);
    int statements = 0;
    for (auto _ : state) {
        const int before = w.ADOqData->statementsRun();
        clickTitle(w);
        qj::bench::untilTotalsShown(w);
        statements = w.ADOqData->statementsRun() - before;
        benchmark::DoNotOptimize(w.currentValue(QStringLiteral("Code")));
    }
    state.counters["rows"] = shownRows(w);
    state.counters["statements"] = statements;
}
[[maybe_unused]] const int foundSetTitleClick =
    qj::bench::onBothEngines("FoundSetTitleClick", g_engine, FoundSetTitleClick, atBothSizes<5>);

/// Baseline: the found rows sorted by title, the first page read.
void RawFoundSetOrderBy(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    const qj::db::SqlCondition c = CodeOrNameCondition(kCommonWord);
    const QString sql =
        QStringLiteral("select * from Bookinfo") + c.whereClause() + kByTitle + QStringLiteral(" limit 100");
    int rows = 0;
    if (g_engine == Engine::Server) {
        const QString server = dataModule().ADOConnection1.target().server;
        for (auto _ : state)
            rows = qj::bench::pqRows(server, sql, c.values);
    } else {
        for (auto _ : state)
            rows = rawRows(sql, c.values);
    }
    state.counters["rows"] = rows;
}
[[maybe_unused]] const int rawFoundSetOrderBy =
    qj::bench::onBothEngines("RawFoundSetOrderBy", g_engine, RawFoundSetOrderBy, atBothSizes<5>);

/// The quick search for a text (empty: every copy), the list unsorted (0) or sorted by title (1):
/// from the click to the rows and their totals shown.
void searchTyped(benchmark::State &state, const QString &text)
{
    sizeFrom(state, 1);
    dataModule();
    TFrmBookData w;
    w.show();
    qj::bench::untilTotalsShown(w);
    if (state.range(0) == 1) {
        clickTitle(w);
        qj::bench::untilTotalsShown(w);
    }
    w.Editcode->setText(text);
    timeSearch(state, w);
}

/// Baseline: the first page in the list's order (by Id, or by title), the rows counted and summed.
void rawSearchTyped(benchmark::State &state, const qj::db::SqlCondition &c)
{
    sizeFrom(state, 1);
    dataModule();
    rawListQuery(state, c.whereClause(), state.range(0) == 1 ? kByTitle : kOrder, c.values);
}

void SearchWhileSorted(benchmark::State &state) { searchTyped(state, kCommonWord); }
void RawSearchWhileSorted(benchmark::State &state)
{
    rawSearchTyped(state, CodeOrNameCondition(kCommonWord));
}
/// Every copy found (the quick-search box left empty): more rows than a sorted list keeps to
/// give its page and totals in one statement.
void AllWhileSorted(benchmark::State &state) { searchTyped(state, {}); }
void RawAllWhileSorted(benchmark::State &state) { rawSearchTyped(state, {}); }

void sortedOrNot(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->ArgsProduct({{0, 1}, {1, 10}})->Iterations(5);
}
[[maybe_unused]] const int searchWhileSorted =
    qj::bench::onBothEngines("SearchWhileSorted", g_engine, SearchWhileSorted, sortedOrNot);
[[maybe_unused]] const int rawSearchWhileSorted =
    qj::bench::onBothEngines("RawSearchWhileSorted", g_engine, RawSearchWhileSorted, sortedOrNot);
[[maybe_unused]] const int allWhileSorted =
    qj::bench::onBothEngines("AllWhileSorted", g_engine, AllWhileSorted, sortedOrNot);
[[maybe_unused]] const int rawAllWhileSorted =
    qj::bench::onBothEngines("RawAllWhileSorted", g_engine, RawAllWhileSorted, sortedOrNot);

// ---- the class tree ---------------------------------------------------------------------------

void TreeShown(benchmark::State &state)
{
    g_times = 1; // the classes are the same at every size
    dataModule();
    for (auto _ : state) {
        TFrmSortSet tree;
        tree.show(); // the top two levels, the top classes in the grid
        state.counters["nodes"] = tree.rootNode()->childCount();
        state.PauseTiming();
        tree.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(TreeShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawTreeShown(benchmark::State &state)
{
    g_times = 1; // the classes are the same at every size
    dataModule();
    for (auto _ : state) {
        rawRows(QStringLiteral("select * from Type where ParentKey=? or length(ParentKey)=? order by sKey"),
                {QStringLiteral("00"), 4});
        rawRows(QStringLiteral("select * from Type where ParentKey=? order by sKey"), {QStringLiteral("00")});
    }
}
BENCHMARK(RawTreeShown)->Unit(benchmark::kMillisecond)->Iterations(10);

void ClassOpened(benchmark::State &state)
{
    g_times = 1; // the classes are the same at every size
    dataModule();
    for (auto _ : state) {
        state.PauseTiming();
        auto tree = std::make_unique<TFrmSortSet>();
        tree->show();
        QTreeWidgetItem *node = tree->nodeOf(QStringLiteral("0009"));
        state.ResumeTiming();
        node->setExpanded(true); // the 225 classes two levels below "I" are read
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ClassOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawClassOpened(benchmark::State &state)
{
    g_times = 1; // the classes are the same at every size
    dataModule();
    for (auto _ : state)
        rawRows(
            QStringLiteral("select * from Type where ParentKey in (select sKey from Type where ParentKey=?) "
                           "order by sKey"),
            {QStringLiteral("0009")});
}
BENCHMARK(RawClassOpened)->Unit(benchmark::kMillisecond)->Iterations(10);

// ---- cataloguing ------------------------------------------------------------------------------

void removeCatalogued()
{
    dataModule().ADOConnection1.exec(QStringLiteral("delete from Bookinfo where Code like 'BENCH%'"));
}

void HundredCopiesCatalogued(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    for (auto _ : state) {
        state.PauseTiming();
        removeCatalogued();
        TFrmBookDataEdit d;
        d.EditMode = 1;
        d.show();
        d.ChkCopy->setChecked(true);
        qj::db::Dataset &row = *d.AdoqEdit;
        row.fieldByName(QStringLiteral("Name")).setValue(QStringLiteral("计算机网络教程"));
        row.fieldByName(QStringLiteral("SortCode")).setValue(QStringLiteral("T3.7"));
        row.fieldByName(QStringLiteral("BookIsbn")).setValue(QStringLiteral("9787500099999"));
        row.fieldByName(QStringLiteral("BookPrice")).setValue(45.5);
        d.CheckClass();
        state.ResumeTiming();
        for (int i = 0; i < kCopies; ++i) {
            row.fieldByName(QStringLiteral("Code"))
                .setValue(QStringLiteral("BENCH%1").arg(i, 4, 10, QLatin1Char('0')));
            d.CheckBarcode(); // as leaving the barcode does
            d.BtSaveAdd->click();
        }
        state.PauseTiming();
        d.hide();
        state.ResumeTiming();
    }
    removeCatalogued();
}
BENCHMARK(HundredCopiesCatalogued)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawHundredCopiesCatalogued(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    for (auto _ : state) {
        state.PauseTiming();
        removeCatalogued();
        state.ResumeTiming();
        qint64 previous = 0;
        for (int i = 0; i < kCopies; ++i) {
            const QString code = QStringLiteral("BENCH%1").arg(i, 4, 10, QLatin1Char('0'));
            rawScalar(QStringLiteral("select count(*) from Bookinfo where Code=?"), {code});
            rawExec(QStringLiteral("begin"));
            rawExec(QStringLiteral("update BookShort set BeBuy=BeBuy+1 where Name=? or BookIsbn=?"),
                    {QStringLiteral("计算机网络教程"), QStringLiteral("9787500099999")});
            rawExec(QStringLiteral(
                        "insert into Bookinfo(Code,Name,SortCode,BookIsbn,BookPrice,RegDate,Py,Wb,Wbh) "
                        "values(?,?,?,?,?,?,?,?,?)"),
                    {code, QStringLiteral("计算机网络教程"), QStringLiteral("T3.7"),
                     QStringLiteral("9787500099999"), 45.5, QDate(2013, 5, 20), QStringLiteral("jsjwljc"),
                     QStringLiteral("syllfwf"), QStringLiteral("hhnsnhs")});
            previous = sqlite3_last_insert_rowid(rawDb());
            rawExec(QStringLiteral("commit"));
            rawRows(QStringLiteral("select * from Bookinfo where Id=?"), {previous});
        }
    }
    removeCatalogued();
}
BENCHMARK(RawHundredCopiesCatalogued)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
