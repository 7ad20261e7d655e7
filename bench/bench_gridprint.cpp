// The grid printer over the reference load's 100,000 book copies (ten columns of 60 pixels, one
// span page), each case beside a baseline in the same run:
// - the grid report laid out (TXJPrintGrid built, every page prepared) beside the same rows
//   through a plain ten-field template run by TRMReport: within 1.5x, memory within 1.2x;
// - the chunked preview: time until page 1 is laid out and shown (under 1 s), and a page turn
//   (under 50 ms);
// - the text export (ExportText through the text filter) beside a plain loop that reads the rows
//   through the SQLite C API and writes the same ruled GBK lines: within 2x;
// - the RTF export beside a plain loop that reads the same rows through the SQLite C API and
//   writes the same RTF rows (texts converted to GBK with iconv, escaped, \'hh for double-byte
//   characters, one table row per copy): within 1.5x, memory growing by less than 50 MB.
// mem_growth_MB is the peak resident size during a case over the resident size before it.
#include "RawSql.h"
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "bench/ResidentMemory.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/gridprint/uXJGridReport.h"
#include "lib/gridprint/uXJPrintCustomGrid.h"
#include "lib/gridprint/uXJPrintGridRTF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/uXJRptPrev.h"
#include "tests/support/EarlierQrpLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolButton>

#include <array>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iconv.h>
#include <malloc.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

const char *const kColumns[][2] = {{"Code", "条码"},        {"Name", "书名"},        {"Writer", "作者"},
                                   {"Publisher", "出版社"}, {"BookPrice", "价格"},   {"SortCode", "分类号"},
                                   {"CodeSet", "卷册"},     {"RegDate", "登记日期"}, {"Times", "借阅次数"},
                                   {"IsOut", "状态"}};

QString selectSql()
{
    QStringList fields;
    for (auto &col : kColumns)
        fields << QString::fromLatin1(col[0]);
    return QStringLiteral("select %1 from Bookinfo order by Code").arg(fields.join(u','));
}

qj::db::Query &copies()
{
    // Kept to the end of the process, as the grid over it is.
    static qj::db::Query *q = nullptr;
    if (!q) {
        auto *c = new qj::db::Connection;
        c->open(qj::bench::referenceDatabase(), systemTables());
        q = new qj::db::Query(*c);
        q->open(selectSql());
    }
    return *q;
}

QTemporaryDir &folder()
{
    // KELPO_BENCH_KEEP=1 keeps the written files to be looked at (the folder is printed).
    static QTemporaryDir dir;
    static const bool keep = [] {
        if (!qEnvironmentVariableIsSet("KELPO_BENCH_KEEP"))
            return false;
        dir.setAutoRemove(false);
        std::fprintf(stderr, "files kept in %s\n", qPrintable(dir.path()));
        return true;
    }();
    (void)keep;
    return dir;
}

std::string out(const char *name) { return folder().filePath(QString::fromLatin1(name)).toStdString(); }

/// A grid over the copies, in a window; ten columns of 60 pixels fit one A4 width.
TXJDBGrid &grid()
{
    static TXJDBGrid *g = nullptr;
    if (!g) {
        // Grid, window and source are left to the end of the process: none may go after the
        // application object (a source going tells its grid, which then measures its fonts).
        auto *source = new qj::db::DataSource(&copies());
        auto *window = new QWidget;
        g = new TXJDBGrid(window);
        g->Columns().BeginUpdate();
        for (auto &c : kColumns) {
            TXJColumn *col = g->Columns().Add();
            col->SetFieldName(QString::fromLatin1(c[0]));
            col->Title()->SetCaption(QString::fromUtf8(c[1]));
            col->SetWidth(60);
        }
        g->Columns().EndUpdate();
        g->setDataSource(source);
        g->resize(1000, 600);
        window->show();
        QApplication::processEvents();
    }
    return *g;
}

class BenchPrinter : public qj::gridprint::TPrintCustomGrid {
public:
    void Execute(bool) override {}
    bool BuildReport() override { return false; }
    void ExportText(const QString &) override {}
    void ExportRTF(const QString &fileName) override
    {
        qj::gridprint::ExportGridRTF(*this, &grid(), fileName);
    }
};

using qj::bench::resetPeak;
using qj::bench::residentMB;

template <class F>
void measure(benchmark::State &state, F body)
{
    double growth = 0;
    for (auto _ : state) {
        // Memory an earlier case freed goes back first, so it does not hide this case's growth.
        malloc_trim(0);
        const double before = residentMB(false);
        resetPeak();
        body();
        growth = std::max(growth, residentMB(true) - before);
    }
    state.counters["rows"] = copies().recordCount();
    state.counters["mem_growth_MB"] = growth;
}

// ---------------------------------------------------------------------------------------------
// The grid report laid out, beside a plain template of the same ten fields.

std::vector<qj::gridprint::TPrintGridColumn> printColumns()
{
    std::vector<qj::gridprint::TPrintGridColumn> cols;
    for (auto &c : kColumns)
        cols.push_back({QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), 60});
    return cols;
}

/// A grid printer over the copies with the query windows' defaults (grid lines, page numbers).
std::unique_ptr<qj::gridprint::TXJPrintGrid> gridPrinter()
{
    auto p = std::make_unique<qj::gridprint::TXJPrintGrid>();
    p->SetDataSet(&copies(), printColumns());
    return p;
}

void GridReportLayout(benchmark::State &state)
{
    copies();
    int pages = 0;
    measure(state, [&] {
        auto printer = gridPrinter();
        printer->SetUseMDIPreview(true);
        if (!printer->UseMDIPreview() || !printer->Prepare())
            state.SkipWithError("the grid report was not built");
        pages = printer->Report()->pageCount();
    });
    state.counters["pages"] = pages;
}
BENCHMARK(GridReportLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

/// What a report author would draw for the same printout: the ten titles framed in a column
/// header, ten framed field objects of the same widths in the data band, the page number below.
qj::reports::ReportTemplate plainTemplate()
{
    using namespace qj::reports;
    ReportTemplate t;
    t.title = QStringLiteral("图书");
    const double w = 61 * 25.4 / 96; // a 60-pixel column and its rule
    ReportBand &titles = t.ensureBand(BandKind::ColumnHeader);
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    ReportBand &footer = t.ensureBand(BandKind::PageFooter);
    titles.height = data.height = 5;
    footer.height = 6;
    double x = 0;
    for (auto &c : kColumns) {
        ReportObject title;
        title.kind = ObjectKind::Text;
        title.text = QString::fromUtf8(c[1]);
        title.rect = QRectF(x, 0, w, 5);
        title.align = Qt::AlignHCenter | Qt::AlignVCenter;
        title.frame = FrameAll;
        t.band(BandKind::ColumnHeader)->objects.push_back(title);
        ReportObject cell;
        cell.kind = ObjectKind::Field;
        cell.field = QString::fromLatin1(c[0]);
        if (cell.field == QLatin1String("BookPrice"))
            cell.format = QStringLiteral("0.00");
        else if (cell.field == QLatin1String("IsOut"))
            cell.format = QStringLiteral("是;否");
        cell.rect = QRectF(x, 0, w, 5);
        cell.frame = FrameAll;
        t.band(BandKind::MasterData)->objects.push_back(cell);
        x += w;
    }
    ReportObject page;
    page.kind = ObjectKind::Text;
    page.text = QStringLiteral("第 [#Page] 页");
    page.rect = QRectF(0, 1, x, 5);
    page.align = Qt::AlignHCenter | Qt::AlignVCenter;
    t.band(BandKind::PageFooter)->objects.push_back(page);
    return t;
}

void PlainTemplateLayout(benchmark::State &state)
{
    copies();
    int pages = 0;
    measure(state, [&] {
        TRMDBDataSet data(&copies());
        TRMReport report;
        report.setDataSet(&data);
        report.setTemplate(plainTemplate());
        if (!report.prepare())
            state.SkipWithError("the template was not prepared");
        pages = report.pageCount();
    });
    state.counters["pages"] = pages;
}
BENCHMARK(PlainTemplateLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------------------------
// The preview: page 1 while the rest is still being laid out, and a page turn.

/// Runs the event loop until the preview shows its first page; false after a minute without.
bool waitForFirstPage(TfrmNetScapePreview &preview)
{
    QElapsedTimer clock;
    clock.start();
    while (preview.report()->pageCount() == 0 && clock.elapsed() < 60000)
        QApplication::processEvents();
    QApplication::processEvents(); // the page painted
    return preview.report()->pageCount() > 0;
}

void PreviewFirstPage(benchmark::State &state)
{
    copies();
    int laidOut = 0;
    for (auto _ : state) {
        // From the printer's build to page 1 on show: what the user waits for after "打印预览".
        auto printer = gridPrinter();
        printer->SetUseMDIPreview(true);
        auto preview = std::make_unique<TfrmNetScapePreview>(printer->Report());
        preview->resize(1000, 720);
        preview->show();
        if (!waitForFirstPage(*preview)) {
            state.SkipWithError("no first page");
            break;
        }
        state.PauseTiming();
        laidOut = printer->Report()->pageCount();
        preview->btnClose->click(); // "停止"
        preview.reset();
        state.ResumeTiming();
    }
    state.counters["pages_when_shown"] = laidOut;
}
BENCHMARK(PreviewFirstPage)->Unit(benchmark::kMillisecond)->Iterations(5);

/// Baseline of the first page: the grid report's first page laid out alone (build and one
/// chunk, no window).
void FirstPageLayoutAlone(benchmark::State &state)
{
    copies();
    for (auto _ : state) {
        auto printer = gridPrinter();
        printer->SetUseMDIPreview(true);
        printer->Report()->startPreparing();
        while (printer->Report()->pageCount() == 0)
            printer->Report()->prepareSome(200);
        state.PauseTiming();
        printer->Report()->stopPreparing();
        printer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(FirstPageLayoutAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void PreviewPageTurn(benchmark::State &state)
{
    copies();
    auto printer = gridPrinter();
    printer->SetUseMDIPreview(true);
    printer->Prepare();
    TfrmNetScapePreview preview(printer->Report());
    preview.resize(1000, 720);
    preview.show();
    QApplication::processEvents();
    const int pages = printer->Report()->pageCount();
    preview.setCurrentPage(pages / 2); // turns in the middle of the report
    QApplication::processEvents();
    for (auto _ : state) {
        if (preview.currentPage() + 1 >= pages) {
            state.PauseTiming();
            preview.setCurrentPage(pages / 2);
            state.ResumeTiming();
        }
        preview.btnNextPage->click();
        QApplication::processEvents(); // the new page painted
    }
    state.counters["pages"] = pages;
}
BENCHMARK(PreviewPageTurn)->Unit(benchmark::kMillisecond)->Iterations(100);

/// Baseline of a page turn: the same page rendered to an image, no window.
void PageRenderAlone(benchmark::State &state)
{
    copies();
    auto printer = gridPrinter();
    printer->SetUseMDIPreview(true);
    printer->Prepare();
    const int pages = printer->Report()->pageCount();
    int page = pages / 2;
    for (auto _ : state) {
        QImage image = qj::reports::renderPage(printer->Report()->displayPage(page), 96);
        benchmark::DoNotOptimize(image.constBits());
        page = page + 1 < pages ? page + 1 : pages / 2;
    }
}
BENCHMARK(PageRenderAlone)->Unit(benchmark::kMillisecond)->Iterations(100);

// ---------------------------------------------------------------------------------------------
// The text export, beside a plain loop writing the same ruled GBK lines.

void ExportText100k(benchmark::State &state)
{
    copies();
    measure(state, [&] {
        auto printer = gridPrinter();
        printer->ExportText(QString::fromStdString(out("grid.txt")));
    });
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(out("grid.txt"))).size());
}
BENCHMARK(ExportText100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline writes the same lines as the export, byte for byte (same_as_export compares the
// two files after the run), plainly: it reads a page's 34 records through the SQLite C
// API, converts each text to GBK with iconv, keeps of it what the printed column shows and writes
// the ruled rows. What it knows of the export's layout:
// - a 60-pixel column prints ten bytes of GBK (five ideographs' width, an ASCII character half of
//   one), whole characters;
// - every cell has the room of what its column prints, ten bytes, on every page (the filter's
//   grid, 1.7 characters to the em of the 9-point font, would give the columns 9 and 8 character
//   columns in turn with their sides; a field's cell is widened to hold what its box prints);
// - cells are "|" + room + "|" side by side, two sides meeting read as a blank and a side, so a
//   cell shows its room and a blank (the last one its room alone); left-aligned records, centred titles
//   ((room - length) / 2 - 1 blanks before); a margin of seven blanks;
// - the rules above the titles, below each row and below the last one, "─" for each two bytes of
//   a cell and "-" for an odd one; two lines of one blank after each page; the grid's foot
//   line ("第 n 页") under the last page's table.
constexpr int kRowsPerTextPage = 34;
constexpr size_t kPrintedBytes = 10;
const char *const kMargin = "       ";

/// The first bytes of a GBK text, whole characters only.
void keepPrinted(std::string &gbk)
{
    size_t n = 0;
    while (n < gbk.size()) {
        const size_t step = static_cast<unsigned char>(gbk[n]) >= 0x80 ? 2 : 1;
        if (n + step > kPrintedBytes)
            break;
        n += step;
    }
    gbk.resize(n);
}

void RawTextLoop(benchmark::State &state)
{
    copies();
    measure(state, [&] {
        iconv_t cd = iconv_open("GBK", "UTF-8");
        std::string bar, rule;
        qj::bench::appendGbk(cd, "│", bar);
        qj::bench::appendGbk(cd, "─", rule);
        std::string crossings[3][3]; // top, middle, bottom: left, inner, right
        const char *const glyphs[3][3] = {{"┌", "┬", "┐"}, {"├", "┼", "┤"}, {"└", "┴", "┘"}};
        for (int r = 0; r < 3; ++r)
            for (int k = 0; k < 3; ++k)
                qj::bench::appendGbk(cd, glyphs[r][k], crossings[r][k]);
        std::string titles[10];
        for (int c = 0; c < 10; ++c)
            qj::bench::appendGbk(cd, kColumns[c][1], titles[c]);

        FILE *f = std::fopen(out("raw.txt").c_str(), "wb");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(qj::bench::referenceDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, selectSql().toUtf8().constData(), -1, &st, nullptr);

        std::vector<std::array<std::string, 10>> page(kRowsPerTextPage);
        size_t room[10];
        for (int c = 0; c < 10; ++c)
            room[c] = std::max(kPrintedBytes, titles[c].size());
        std::string line;
        const auto writeRule = [&](int kind) {
            line = kMargin;
            line += crossings[kind][0];
            for (int c = 0; c < 10; ++c) {
                const size_t width = room[c] + (c < 9 ? 1 : 0);
                for (size_t i = 0; i < width / 2; ++i)
                    line += rule;
                if (width % 2)
                    line += '-';
                line += crossings[kind][c < 9 ? 1 : 2];
            }
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), f);
        };
        const auto writeCells = [&](const std::string *texts, bool centred) {
            line = kMargin;
            line += bar;
            for (int c = 0; c < 10; ++c) {
                const std::string &text = texts[c];
                const size_t missing = room[c] - text.size();
                const size_t before = centred && missing >= 2 ? missing / 2 - 1 : 0;
                line.append(before, ' ');
                line += text;
                line.append(missing - before, ' ');
                if (c < 9)
                    line += ' ';
                line += bar;
            }
            line += "\r\n";
            std::fwrite(line.data(), 1, line.size(), f);
        };

        int pages = 0;
        bool more = sqlite3_step(st) == SQLITE_ROW;
        while (more) {
            // A page's records as printed.
            int rows = 0;
            for (; rows < kRowsPerTextPage && more; ++rows) {
                for (int c = 0; c < 10; ++c) {
                    std::string &text = page[size_t(rows)][size_t(c)];
                    text.clear();
                    if (sqlite3_column_type(st, c) == SQLITE_FLOAT) {
                        char buf[32];
                        std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(st, c));
                        text = buf;
                    } else if (sqlite3_column_type(st, c) != SQLITE_NULL) {
                        qj::bench::appendGbk(cd, reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                             text);
                    }
                    keepPrinted(text);
                }
                more = sqlite3_step(st) == SQLITE_ROW;
            }
            ++pages;
            writeRule(0);
            writeCells(titles, true);
            for (int r = 0; r < rows; ++r) {
                writeRule(1);
                writeCells(page[size_t(r)].data(), false);
            }
            writeRule(2);
            if (!more) {
                std::string last = kMargin;
                qj::bench::appendGbk(cd, "第 " + std::to_string(pages) + " 页", last);
                last += "\r\n";
                std::fwrite(last.data(), 1, last.size(), f);
            }
            std::fputs(" \r\n \r\n", f);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::fclose(f);
        iconv_close(cd);
    });
    state.counters["bytes"] = double(QFileInfo(QString::fromStdString(out("raw.txt"))).size());
    // 1 when the file is the export's byte for byte, 0 when not, -1 when the export did not run.
    QFile exported(QString::fromStdString(out("grid.txt"))), raw(QString::fromStdString(out("raw.txt")));
    state.counters["same_as_export"] = !exported.open(QIODevice::ReadOnly) ? -1
                                       : raw.open(QIODevice::ReadOnly) && exported.readAll() == raw.readAll()
                                           ? 1
                                           : 0;
}
BENCHMARK(RawTextLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------------------------
// The RTF export.

void ExportRtf100k(benchmark::State &state)
{
    grid();
    BenchPrinter printer;
    measure(state, [&] { printer.ExportRTF(QString::fromStdString(out("grid.rtf"))); });
}
BENCHMARK(ExportRtf100k)->Unit(benchmark::kMillisecond)->Iterations(3);

/// UTF-8 to GBK with iconv, then RTF-escaped, appended to out.
void appendRtf(iconv_t cd, const std::string &utf8, std::string &outBytes)
{
    char gbk[4096];
    char *in = const_cast<char *>(utf8.data());
    size_t inLeft = utf8.size();
    static const char hex[] = "0123456789abcdef";
    while (inLeft > 0) {
        char *o = gbk;
        size_t outLeft = sizeof gbk;
        if (iconv(cd, &in, &inLeft, &o, &outLeft) == size_t(-1) && errno != E2BIG) {
            ++in;
            --inLeft;
            *o++ = '?';
        }
        for (const char *p = gbk; p < o; ++p) {
            const auto b = static_cast<unsigned char>(*p);
            if (b >= 0x80 && p + 1 < o) {
                for (const unsigned char c : {b, static_cast<unsigned char>(p[1])}) {
                    outBytes += "\\'";
                    outBytes += hex[c >> 4];
                    outBytes += hex[c & 15];
                }
                ++p;
            } else {
                if (b == '\\' || b == '{' || b == '}')
                    outBytes += '\\';
                outBytes += char(b);
            }
        }
    }
}

void RawRtfLoop(benchmark::State &state)
{
    copies();
    measure(state, [&] {
        iconv_t cd = iconv_open("GBK", "UTF-8");
        FILE *f = std::fopen(out("raw.rtf").c_str(), "wb");
        sqlite3 *db = nullptr;
        sqlite3_open_v2(qj::bench::referenceDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, selectSql().toUtf8().constData(), -1, &st, nullptr);
        std::string line, cell;
        while (sqlite3_step(st) == SQLITE_ROW) {
            line = "\\intbl";
            for (int c = 0; c < 10; ++c) {
                cell.clear();
                if (sqlite3_column_type(st, c) == SQLITE_FLOAT) {
                    char buf[32];
                    std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(st, c));
                    cell = buf;
                } else if (sqlite3_column_type(st, c) != SQLITE_NULL) {
                    cell = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                }
                if (cell.empty()) {
                    line += "\\cell";
                    continue;
                }
                line += ' ';
                appendRtf(cd, cell, line);
                line += "\\cell";
            }
            line += "\\row\r\n";
            std::fwrite(line.data(), 1, line.size(), f);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        std::fclose(f);
        iconv_close(cd);
    });
}
BENCHMARK(RawRtfLoop)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------------------------------------
// Prepared pages kept in a "*.QRP" file: the grid report's pages saved and opened again, each
// beside a plain QFile writing or reading the same bytes; and the time until an opened file's
// first page can be shown (the preview reads the rest from its event loop). file_MB is the size
// of the saved file.

/// The grid report over the copies, prepared once for the cases below.
TRMReport &preparedGridReport()
{
    static std::unique_ptr<qj::gridprint::TXJPrintGrid> printer;
    if (!printer) {
        printer = gridPrinter();
        printer->SetUseMDIPreview(true);
        printer->Prepare();
    }
    return *printer->Report();
}

QString qrpPath() { return folder().filePath(QStringLiteral("copies.QRP")); }

/// The saved file the reading cases open, saved first if no case has saved it yet: interleaved
/// repetitions run the cases in any order.
QString savedQrpPath()
{
    if (!QFileInfo::exists(qrpPath()))
        preparedGridReport().savePrepared(qrpPath());
    return qrpPath();
}

void QrpSave(benchmark::State &state)
{
    TRMReport &report = preparedGridReport();
    for (auto _ : state)
        if (!report.savePrepared(qrpPath()))
            state.SkipWithError("the pages were not saved");
    state.counters["pages"] = report.pageCount();
    state.counters["file_MB"] = double(QFileInfo(qrpPath()).size()) / (1024 * 1024);
}
BENCHMARK(QrpSave)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Baseline of the save: the saved file's bytes, already in memory, written with QFile.
void QrpRawWrite(benchmark::State &state)
{
    QFile in(savedQrpPath());
    if (!in.open(QIODevice::ReadOnly)) {
        state.SkipWithError("no saved file");
        return;
    }
    const QByteArray bytes = in.readAll();
    const QString path = folder().filePath(QStringLiteral("raw.bin"));
    for (auto _ : state) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            state.SkipWithError("not written");
    }
    state.counters["file_MB"] = double(bytes.size()) / (1024 * 1024);
}
BENCHMARK(QrpRawWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void QrpOpen(benchmark::State &state)
{
    const QString path = savedQrpPath();
    int pages = 0;
    for (auto _ : state) {
        TRMReport report;
        if (!report.loadPrepared(path))
            state.SkipWithError("the file did not open");
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(QrpOpen)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Baseline of the open: the same file read into memory with QFile.
void QrpRawRead(benchmark::State &state)
{
    const QString path = savedQrpPath();
    qint64 size = 0;
    for (auto _ : state) {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            state.SkipWithError("no saved file");
        const QByteArray bytes = in.readAll();
        benchmark::DoNotOptimize(bytes.constData());
        size = bytes.size();
    }
    state.counters["file_MB"] = double(size) / (1024 * 1024);
}
BENCHMARK(QrpRawRead)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The first page of the saved file ready to be shown: what the preview's "打开" waits for.
void QrpOpenFirstPage(benchmark::State &state)
{
    const QString path = savedQrpPath();
    for (auto _ : state) {
        TRMReport report;
        if (!report.startLoadingPrepared(path) || report.pageCount() != 1) {
            state.SkipWithError("the file did not open");
            break;
        }
        state.PauseTiming();
        report.stopLoadingPrepared();
        state.ResumeTiming();
    }
}
BENCHMARK(QrpOpenFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The layout earlier builds wrote (the pages as one Qt data stream, every item with its font's
// description), written as they wrote it, and opened by today's reader of it: the figures
// before the page blocks.

QString streamQrpPath() { return folder().filePath(QStringLiteral("copies-stream.QRP")); }

/// Writes the pages in the earlier layout; false if the file was not written.
bool writeStreamLayout(const TRMReport &report, const QString &path)
{
    const QByteArray bytes = qj::reports::testsupport::streamQrpFile(report);
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

void QrpSaveStreamLayout(benchmark::State &state)
{
    TRMReport &report = preparedGridReport();
    for (auto _ : state)
        if (!writeStreamLayout(report, streamQrpPath()))
            state.SkipWithError("not written");
    state.counters["file_MB"] = double(QFileInfo(streamQrpPath()).size()) / (1024 * 1024);
}
BENCHMARK(QrpSaveStreamLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void QrpOpenStreamLayout(benchmark::State &state)
{
    if (!QFileInfo::exists(streamQrpPath())) // not saved yet by the case above
        writeStreamLayout(preparedGridReport(), streamQrpPath());
    int pages = 0;
    for (auto _ : state) {
        TRMReport report;
        if (!report.loadPrepared(streamQrpPath()))
            state.SkipWithError("the file did not open");
        pages = report.pageCount();
    }
    state.counters["pages"] = pages;
}
BENCHMARK(QrpOpenStreamLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
