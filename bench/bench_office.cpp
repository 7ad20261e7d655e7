// "导出Excel" of a data grid over the reference load's 100,000 book copies (ten columns), beside
// a bare libxlsxwriter loop in constant-memory mode writing the same cells, already converted,
// with the same formats. Goals: the export within 1.5x of the bare loop, and memory growing by
// less than 50 MB while it runs (mem_growth_MB: peak resident size during the run minus the size
// before it).
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "bench/ResidentMemory.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJExcelExport.h"
#include "platform/db/Query.h"
#include "platform/office/ExportFile.h"
#include "platform/ui/Launcher.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fstream>
#include <string>
#include <xlsxwriter.h>

namespace {

// Times a ten-column grid export over every Bookinfo row against a bare libxlsxwriter loop writing
// the same cells, and records the peak memory growth of each. copies opens one ordered query that
// both cases share: the grid reads it through a DataSource, and rawCells converts its values once
// into flat vectors for the bare loop. folder gives both outputs one temporary directory. Each
// kColumns entry pairs a field name with its caption, and their order fixes the column indexes
// used in rawCells and in the loop.
const char *const kColumns[][2] = {{"Code", "条码"},        {"Name", "书名"},        {"Writer", "作者"},
                                   {"Publisher", "出版社"}, {"BookPrice", "价格"},   {"SortCode", "分类号"},
                                   {"CodeSet", "卷册"},     {"RegDate", "登记日期"}, {"Times", "借阅次数"},
                                   {"IsOut", "状态"}};

qj::db::Query &copies()
{
    // Opened on the first call and kept in statics for the process, so every later call returns
    // the same open query.
    static qj::db::Connection c;
    static std::unique_ptr<qj::db::Query> q;
    if (!q) {
        c.open(qj::bench::referenceDatabase(), systemTables());
        q = std::make_unique<qj::db::Query>(c);
        QStringList fields;
        for (auto &col : kColumns)
            fields << QString::fromLatin1(col[0]);
        q->open(QStringLiteral("select %1 from Bookinfo order by Code").arg(fields.join(u',')));
    }
    return *q;
}

QTemporaryDir &folder()
{
    // One directory for the whole process, removed with its files when the static is destroyed at
    // exit.
    static QTemporaryDir dir;
    return dir;
}

/// Resident memory of the process in MB; peak=true gives the high-water mark since the last reset.
using qj::bench::resetPeak;
using qj::bench::residentMB;

void ExportGrid100k(benchmark::State &state)
{
    qj::db::Query &q = copies();
    qj::db::DataSource source(&q);
    TXJDBGrid grid;
    grid.setWindowTitle(QStringLiteral("图书编目"));
    grid.Columns().BeginUpdate();
    for (auto &c : kColumns) {
        TXJColumn *col = grid.Columns().Add();
        col->SetFieldName(QString::fromLatin1(c[0]));
        col->Title()->SetCaption(QString::fromUtf8(c[1]));
        col->SetWidth(90);
    }
    grid.Columns().EndUpdate();
    grid.setDataSource(&source);
    qj::office::setExportFolder(folder().path());
    // Every launch request is answered true without doing anything, and the launcher is cleared
    // after the loop.
    qj::ui::setLauncher([](const qj::ui::LaunchRequest &) { return true; });
    double growth = 0;
    for (auto _ : state) {
        // The size before the export, then the peak reset, so residentMB(true) afterwards is the
        // highest point reached during this export. growth keeps the largest difference over the
        // three iterations.
        const double before = residentMB(false);
        resetPeak();
        TXJExcelExport exporter;
        const QString path = exporter.ExportGrid(&grid);
        growth = std::max(growth, residentMB(true) - before);
        // The check and the file's removal are kept out of the timed span.
        state.PauseTiming();
        if (path.isEmpty())
            state.SkipWithError("nothing was written");
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["rows"] = q.recordCount();
    state.counters["mem_growth_MB"] = growth;
    qj::ui::setLauncher({});
}
BENCHMARK(ExportGrid100k)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The cells of the same rows, converted once: what a bare writer loop starts from.
struct RawCells {
    // Seven strings per row, with row r's at r*7 to r*7+6, in the same order as textColumns in the
    // loop.
    std::vector<std::string> texts;  // per row: Code, Name, Writer, Publisher, SortCode, CodeSet, IsOut
    std::vector<double> numbers;     // per row: BookPrice, Times
    std::vector<lxw_datetime> dates; // per row: RegDate
    // Set when RegDate is not a valid date. That row's date cell is then left unwritten, while
    // dates still gets an entry so that index r stays aligned.
    std::vector<bool> dateNull;
    int rows = 0;
};

const RawCells &rawCells()
{
    static RawCells cells;
    // A nonzero row count means the cells are already filled. With an empty query this runs again
    // on each call but adds nothing.
    if (cells.rows)
        return cells;
    qj::db::Query &q = copies();
    cells.rows = q.recordCount();
    for (int r = 0; r < cells.rows; ++r) {
        // The indexes follow kColumns: 4 (BookPrice) and 8 (Times) are numbers, 7 (RegDate) is a
        // date, and the other seven are text.
        for (int c : {0, 1, 2, 3, 5, 6, 9})
            cells.texts.push_back(q.value(r, c).toString().toStdString());
        cells.numbers.push_back(q.value(r, 4).toDouble());
        cells.numbers.push_back(q.value(r, 8).toDouble());
        const QDate d = q.value(r, 7).toDate();
        // Midnight of that day; for example 2013-05-20 becomes {2013, 5, 20, 0, 0, 0}.
        cells.dates.push_back({d.year(), uint8_t(d.month()), uint8_t(d.day()), 0, 0, 0});
        cells.dateNull.push_back(!d.isValid());
    }
    return cells;
}

void RawXlsxwriterLoop(benchmark::State &state)
{
    const RawCells &cells = rawCells();
    const std::string path = folder().filePath(QStringLiteral("raw.xlsx")).toStdString();
    double growth = 0;
    for (auto _ : state) {
        const double before = residentMB(false);
        resetPeak();
        lxw_workbook_options options{};
        // In constant-memory mode each row is flushed as the next one starts, so rows must be
        // written in increasing order, which the loop below keeps.
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        lxw_format *caption = workbook_add_format(book);
        format_set_bold(caption);
        format_set_align(caption, LXW_ALIGN_CENTER);
        format_set_pattern(caption, LXW_PATTERN_SOLID);
        format_set_bg_color(caption, 0xC0C0C0);
        lxw_format *text = workbook_add_format(book);
        format_set_num_format(text, "@");
        lxw_format *decimal = workbook_add_format(book);
        format_set_num_format(decimal, "#,##0.00_ ");
        lxw_format *date = workbook_add_format(book);
        format_set_num_format(date, "yyyy-mm-dd");
        // Row 0 holds the bold grey captions, so data row r goes to sheet row r + 1.
        for (int c = 0; c < 10; ++c) {
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 15, nullptr);
            worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c][1], caption);
        }
        const int textColumns[] = {0, 1, 2, 3, 5, 6, 9};
        for (int r = 0; r < cells.rows; ++r) {
            const lxw_row_t row = lxw_row_t(r + 1);
            for (int i = 0; i < 7; ++i) {
                const std::string &s = cells.texts[size_t(r) * 7 + size_t(i)];
                // An empty string becomes a blank cell that still carries the text format.
                if (s.empty())
                    worksheet_write_blank(sheet, row, lxw_col_t(textColumns[i]), text);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(textColumns[i]), s.c_str(), text);
            }
            worksheet_write_number(sheet, row, 4, cells.numbers[size_t(r) * 2], decimal);
            worksheet_write_number(sheet, row, 8, cells.numbers[size_t(r) * 2 + 1], nullptr);
            if (!cells.dateNull[size_t(r)])
                worksheet_write_datetime(sheet, row, 7, const_cast<lxw_datetime *>(&cells.dates[size_t(r)]),
                                         date);
        }
        // Closing writes the file and frees the workbook and its formats.
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
        growth = std::max(growth, residentMB(true) - before);
    }
    state.counters["rows"] = cells.rows;
    state.counters["mem_growth_MB"] = growth;
}
BENCHMARK(RawXlsxwriterLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
