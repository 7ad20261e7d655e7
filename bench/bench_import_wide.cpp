// The import wizard's preview of a wide workbook: a sheet of 1,000 and of 10,000 columns (every
// second one under a shared heading, as "第12项_名", "第12项_值"; three rows), from "下一步>>" on the
// file page to the preview shown with every column 130 pixels wide, beside the same workbook read
// alone and shown in a plain Qt table view with the same widths. The preview's titles are built
// as often whatever the columns (the tests count it); built again after each column's width, a
// sheet of 1,000 columns took 19 s and one of 10,000 over an hour. Goal: growing with the columns
// as the plain view does, a sheet of 10,000 columns on show within a second.
#include "app/catalogue/uImportData.h"
#include "app/shell/SystemTables.h"
#include "bench/RefLoad.h"
#include "lib/controls/uXJButtons.h"
#include "lib/controls/uXJEdits.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/office/XlsxGrid.h"
#include "platform/office/uXJADODB.h"
#include "tests/support/WideWorkbook.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <map>

namespace {

QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

/// The workbook of that many columns, written once.
QString wideWorkbook(int columns)
{
    static std::map<int, QString> written;
    QString &path = written[columns];
    if (!path.isEmpty())
        return path;
    path = QDir(benchDir().path()).filePath(QStringLiteral("wide%1.xlsx").arg(columns));
    qj::test::writeWideWorkbook(path, columns);
    return path;
}

/// The caller of the wizard: a reader list's grid over the reference load's readers.
struct ReaderList {
    qj::db::Connection connection;
    std::unique_ptr<qj::db::Query> query;
    std::unique_ptr<qj::db::DataSource> source;
    QWidget window;
    TXJDBGrid *grid = nullptr;

    ReaderList()
    {
        connection.open(qj::bench::referenceDatabase(), systemTables());
        query = std::make_unique<qj::db::Query>(connection);
        source = std::make_unique<qj::db::DataSource>(query.get());
        window.setObjectName(QStringLiteral("FrmReaderData"));
        grid = new TXJDBGrid(&window);
        grid->setObjectName(QStringLiteral("DBGrid1"));
        query->open(QStringLiteral("select Code, Name, TelDay, RegDate from Readerinfo order by Code"));
        grid->setDataSource(source.get());
    }
    ~ReaderList() { grid->setDataSource(nullptr); }

    ImportProfile profile() { return ImportProfile::of(grid, QStringLiteral("ReaderInfo")); }
};

void BM_WideWorkbookToThePreview(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QString file = wideWorkbook(columns);
    ReaderList list;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<TFrmImportData>(list.connection, list.profile());
        w->show();
        w->EdtFile->setText(file);
        QApplication::processEvents();
        state.ResumeTiming();
        w->BtnNext->click();
        QApplication::processEvents();
        state.PauseTiming();
        shown = w->Notebook->currentWidget() == w->PreData ? w->dbgImportdata->Columns().Count() : 0;
        w.reset();
        state.ResumeTiming();
    }
    state.counters["columns"] = shown;
}
BENCHMARK(BM_WideWorkbookToThePreview)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The rows of a table as a plain Qt model: its field names as the headings.
class TableModel final : public QAbstractTableModel {
public:
    explicit TableModel(const qj::db::MemTable &table)
        : m_table(table)
    {
    }
    int rowCount(const QModelIndex &) const override { return m_table.recordCount(); }
    int columnCount(const QModelIndex &) const override { return m_table.fieldCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? m_table.value(index.row(), index.column()) : QVariant();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        return orientation == Qt::Horizontal ? QVariant(m_table.field(section).name())
                                             : QVariant(section + 1);
    }

private:
    const qj::db::MemTable &m_table;
};

void BM_WideWorkbookRawTableView(benchmark::State &state)
{
    const int columns = int(state.range(0));
    const QString file = wideWorkbook(columns);
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto view = std::make_unique<QTableView>();
        view->resize(640, 440);
        view->show();
        QApplication::processEvents();
        state.ResumeTiming();
        qj::db::MemTable table;
        LoadExcelToMemTable(file, 1, table);
        TableModel model(table);
        view->setModel(&model);
        for (int c = 0; c < model.columnCount({}); ++c)
            view->setColumnWidth(c, 130);
        QApplication::processEvents();
        state.PauseTiming();
        shown = model.columnCount({});
        view.reset();
        state.ResumeTiming();
    }
    state.counters["columns"] = shown;
}
BENCHMARK(BM_WideWorkbookRawTableView)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
