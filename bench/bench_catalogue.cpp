// The book catalogue over the reference load (100,000 copies), its titles given their spell codes
// and a classification of 5,302 classes in three levels added: the list opened (first 1000 rows)
// and all rows with their totals; quick searches by title part, spell-code start, ISBN and class; a
// title click on a found set and a search while the list is sorted; the class tree shown and a
// class opened; 100 copies of one title catalogued with "保存增加(&A)" and copying. The list's cases
// are timed to the moment the operator has the rows and the totals under them ("共计", "价格合计"), the
// window's idle-time work included, and count the rows the list holds (rows, the "共计" shown) and
// the statements it ran; each runs beside the same work through the SQLite C API: the statements
// the list runs for it, as many and in the same order (its first page, its count and its price
// total; a sorted search's one statement giving all three; a title click's sorted page), each
// prepared once and kept as the layer keeps its own, read into the same C++ types and counting
// the same rows and statements. A layer case then runs its step once more with its statements
// traced and holds them beside its twin's (counter same_statements, 1 when the same; file
// only). The opening runs beside a second twin too, those statements' rows shown in a plain Qt
// window of the list's widgets (a table view over a model of the rows), the floor any window
// showing them pays. Goals: within 1.3x of the raw statements; opening under 100 ms, all rows with
// totals under 1 s, a quick search under 300 ms (ISBN under 20 ms), the tree under 200 ms, opening
// a class under 20 ms, the 100 copies under 2 s. The list, its searches and cataloguing run at the
// load's size and at ten times it (the last argument: 1 or 10): opening, the ISBN and cataloguing
// flat (at most 1.3x), searches no worse than their raw statement; a search while sorted by title
// as quick as the same search unsorted (and every copy found while sorted, more rows than a sorted
// page keeps to give its totals with it, no slower than its raw statements).
// The list and its searches run on the server too (cases named .../server/...), on the server
// copy of the same database, beside the same statements through libpq (prepared once, run by
// name, on a session set as the layer sets its own); read real time there.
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
#include <cstdio>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <utility>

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

// The file's raw statements are kept prepared for the run, as the layer keeps its own.
int rawRows(const QString &sql, const QVariantList &values = {})
{
    return qj::bench::keptStatements(rawDb()).rows(sql, values);
}
QVariant rawScalar(const QString &sql, const QVariantList &values = {})
{
    return qj::bench::keptStatements(rawDb()).scalar(sql, values);
}
void rawExec(const QString &sql, const QVariantList &values = {})
{
    qj::bench::keptStatements(rawDb()).exec(sql, values);
}

using qj::bench::ListShown;
using qj::bench::ListSort;
using qj::bench::RunStatement;

/// The raw twins' way to the running case's engine: the SQLite C API or libpq, each statement
/// prepared the first time it runs and kept for the run, as the layer keeps its own.
RunStatement rawRun()
{
    if (g_engine == Engine::Server) {
        qj::bench::PqStatements &kept =
            qj::bench::keptPqStatements(dataModule().ADOConnection1.target().server);
        return [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
    }
    qj::bench::RawStatements &kept = qj::bench::keptStatements(rawDb());
    return [&kept](const QString &sql, const QVariantList &values) { return kept.table(sql, values); };
}

/// What the list shows for a statement, as it runs it (its first page, its count and its price
/// total; sorted when sort names a column), timed; counts the rows shown ("共计") and the
/// statements.
void rawListQuery(benchmark::State &state, const QString &statement, const QVariantList &values,
                  const ListSort &sort = {})
{
    const RunStatement run = rawRun();
    ListShown shown;
    for (auto _ : state) {
        shown = qj::bench::showList(run, statement, values, sort);
        benchmark::DoNotOptimize(shown.total);
    }
    state.counters["rows"] = shown.rows;
    state.counters["statements"] = shown.statements;
}

/// After a layer case's timed steps, on the file: one more step with the statements it runs
/// traced, held beside the statements its raw twin runs for the same step (rawStep, through
/// the runner it is given). Counter same_statements: 1 when they are the same statements in the
/// same order, 0 (and both lists on stderr) when not. The server runs the same statements,
/// turned into its SQL, on both sides.
void checkSameStatements(benchmark::State &state, const std::function<void()> &layerStep,
                         const std::function<void(const RunStatement &)> &rawStep)
{
    if (g_engine != Engine::File)
        return;
    QStringList layer, raw;
    {
        const qj::bench::StatementTrace trace(rawDb());
        layerStep();
        layer = trace.statements();
    }
    const RunStatement run = rawRun();
    rawStep([&](const QString &sql, const QVariantList &values) {
        raw << sql;
        return run(sql, values);
    });
    state.counters["same_statements"] = layer == raw ? 1 : 0;
    if (layer != raw)
        std::fprintf(stderr, "the layer ran\n  %s\nits raw twin\n  %s\n",
                     layer.join(QStringLiteral("\n  ")).toUtf8().constData(),
                     raw.join(QStringLiteral("\n  ")).toUtf8().constData());
}

/// The rows the list shows it holds ("共计").
int shownRows(const TFrmBookData &w) { return w.EditQty->text().toInt(); }

const QString kSelect = QStringLiteral("select * from Bookinfo");
const QString kOrder = QStringLiteral(" order by Id");

// ---- opening the list -------------------------------------------------------------------------

void ListOpened(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    int statements = 0, rows = 0;
    for (auto _ : state) {
        auto w = std::make_unique<TFrmBookData>(DMData->ADOConnection1);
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
    rawListQuery(state, kSelect + kOrder + QStringLiteral(" limit 1000"), {});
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
    const RunStatement engine = rawRun();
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
        // The list's statements: the page shown as it comes, then the totals.
        bool pageShown = false;
        const auto run = [&](const QString &sql, const QVariantList &values) {
            qj::bench::RawTable read = engine(sql, values);
            if (!std::exchange(pageShown, true)) {
                w.table->setModel(new PageModel(read, shown, w.window.get()));
                QCoreApplication::processEvents();
            }
            return read;
        };
        const ListShown list = qj::bench::showList(run, kSelect + kOrder + QStringLiteral(" limit 1000"), {});
        w.count->setText(QString::number(list.rows));
        w.price->setText(QString::number(list.total.toDouble(), 'f', 2));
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

/// Times the search typed in the window, to its rows and totals shown, and counts what it shows;
/// then holds the statements of one more search beside those its raw twin runs for the list's
/// statement (select, where and order) and values, sorted when sort names a column.
void timeSearch(benchmark::State &state, TFrmBookData &w, const QString &statement,
                const QVariantList &values, const ListSort &sort = {})
{
    int statements = 0;
    const auto search = [&w] {
        w.SbtFindClick();               // the first page read
        qj::bench::untilTotalsShown(w); // the rows found counted, their prices summed
    };
    for (auto _ : state) {
        const int before = w.ADOqData->statementsRun();
        search();
        statements = w.ADOqData->statementsRun() - before;
        benchmark::DoNotOptimize(w.EditPrice->text());
    }
    state.counters["rows"] = shownRows(w);
    state.counters["statements"] = statements;
    checkSameStatements(state, search,
                        [&](const RunStatement &run) { qj::bench::showList(run, statement, values, sort); });
}

void ListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    dataModule();
    const auto search = Search(state.range(0));
    TFrmBookData w(DMData->ADOConnection1);
    w.setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
    w.show();
    fill(w, search);
    const qj::db::SqlCondition c = conditionOf(search);
    timeSearch(state, w, kSelect + c.whereClause() + kOrder, c.values);
}

void RawListSearch(benchmark::State &state)
{
    sizeFrom(state, 1);
    dataModule();
    const qj::db::SqlCondition c = conditionOf(Search(state.range(0)));
    rawListQuery(state, kSelect + c.whereClause() + kOrder, c.values);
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

/// The list sorted by title, ascending or descending; ties in the order of Id.
ListSort byTitle(bool descending = false) { return {QStringLiteral("Name"), descending}; }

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
    TFrmBookData w(DMData->ADOConnection1);
    w.setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
    w.show();
    w.Editcode->setText(kCommonWord);
    w.SbtFindClick();
    qj::bench::untilTotalsShown(w);
    int statements = 0;
    const auto click = [&w] {
        clickTitle(w);
        qj::bench::untilTotalsShown(w);
    };
    for (auto _ : state) {
        const int before = w.ADOqData->statementsRun();
        click();
        statements = w.ADOqData->statementsRun() - before;
        benchmark::DoNotOptimize(w.currentValue(QStringLiteral("Code")));
    }
    state.counters["rows"] = shownRows(w);
    state.counters["statements"] = statements;
    const qj::db::SqlCondition c = CodeOrNameCondition(kCommonWord);
    checkSameStatements(state, click, [&](const RunStatement &run) {
        qj::bench::showList(run, kSelect + c.whereClause() + kOrder, c.values,
                            byTitle(w.ADOqData->orderDescending()), shownRows(w));
    });
}
[[maybe_unused]] const int foundSetTitleClick =
    qj::bench::onBothEngines("FoundSetTitleClick", g_engine, FoundSetTitleClick, atBothSizes<5>);

/// Baseline: the search the click follows, as the list ran it (untimed: its count and totals
/// are known to the click); then the found rows' first page sorted by title, ascending and
/// descending in turn. Counts the rows shown ("共计", the search's) and the statements.
void RawFoundSetOrderBy(benchmark::State &state)
{
    sizeFrom(state);
    dataModule();
    const qj::db::SqlCondition c = CodeOrNameCondition(kCommonWord);
    const QString statement = kSelect + c.whereClause() + kOrder;
    const RunStatement run = rawRun();
    const int found = qj::bench::showList(run, statement, c.values).rows;
    ListShown shown;
    bool descending = false;
    for (auto _ : state) {
        shown = qj::bench::showList(run, statement, c.values, byTitle(descending), found);
        descending = !descending;
        benchmark::DoNotOptimize(shown.page.data());
    }
    state.counters["rows"] = shown.rows;
    state.counters["statements"] = shown.statements;
}
[[maybe_unused]] const int rawFoundSetOrderBy =
    qj::bench::onBothEngines("RawFoundSetOrderBy", g_engine, RawFoundSetOrderBy, atBothSizes<5>);

/// The quick search for a text (empty: every copy), the list unsorted (0) or sorted by title (1):
/// from the click to the rows and their totals shown.
void searchTyped(benchmark::State &state, const QString &text)
{
    sizeFrom(state, 1);
    dataModule();
    TFrmBookData w(DMData->ADOConnection1);
    w.setUpdatesEnabled(false); // painting, which the raw twin has no part of, left out
    w.show();
    qj::bench::untilTotalsShown(w);
    if (state.range(0) == 1) {
        clickTitle(w);
        qj::bench::untilTotalsShown(w);
    }
    w.Editcode->setText(text);
    const qj::db::SqlCondition c = text.isEmpty() ? qj::db::SqlCondition{} : CodeOrNameCondition(text);
    timeSearch(state, w, kSelect + c.whereClause() + kOrder, c.values,
               state.range(0) == 1 ? byTitle() : ListSort{});
}

/// Baseline: the list's statements for the search, in its order (by Id, or by title): its first
/// page, its count and its price total.
void rawSearchTyped(benchmark::State &state, const qj::db::SqlCondition &c)
{
    sizeFrom(state, 1);
    dataModule();
    rawListQuery(state, kSelect + c.whereClause() + kOrder, c.values,
                 state.range(0) == 1 ? byTitle() : ListSort{});
}

void SearchWhileSorted(benchmark::State &state) { searchTyped(state, kCommonWord); }
void RawSearchWhileSorted(benchmark::State &state)
{
    rawSearchTyped(state, CodeOrNameCondition(kCommonWord));
}
/// Every copy found (the quick-search box left empty): no search, so no rows kept for a sorted
/// page and its totals; the page and the totals each by a statement of theirs.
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
        TFrmSortSet tree(DMData->ADOConnection1);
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
        auto tree = std::make_unique<TFrmSortSet>(DMData->ADOConnection1);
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
        TFrmBookDataEdit d(DMData->ADOConnection1);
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
