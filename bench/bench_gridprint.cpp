// The grid printer's RTF export over the reference load's 100,000 book copies (ten columns, one
// span page), beside a plain loop in the same run that reads the same rows through the SQLite C
// API and writes the same RTF rows (texts converted to GBK with iconv, escaped, \'hh for
// double-byte characters, one table row per copy). Goals: the export within 1.5x of the loop,
// memory growing by less than 50 MB while it runs (mem_growth_MB).
#include "RefLoad.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/gridprint/uXJPrintCustomGrid.h"
#include "lib/gridprint/uXJPrintGridRTF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <sqlite3.h>
#include <string>

namespace {

const char *const kColumns[][2] = {{"Code", "条码"},      {"Name", "书名"},       {"Writer", "作者"},
                                   {"Publisher", "出版社"}, {"BookPrice", "价格"},  {"SortCode", "分类号"},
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
        c->open(qj::bench::referenceDatabase());
        q = new qj::db::Query(*c);
        q->open(selectSql());
    }
    return *q;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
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
    void ExportRTF(const QString &fileName) override { qj::gridprint::ExportGridRTF(*this, &grid(), fileName); }
};

double residentMB(bool peak)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = peak ? "VmHWM:" : "VmRSS:";
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) / 1024.0;
    return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

template <class F> void measure(benchmark::State &state, F body)
{
    double growth = 0;
    for (auto _ : state) {
        const double before = residentMB(false);
        resetPeak();
        body();
        growth = std::max(growth, residentMB(true) - before);
    }
    state.counters["rows"] = copies().recordCount();
    state.counters["mem_growth_MB"] = growth;
}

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
        sqlite3_open_v2(qj::bench::referenceDatabase().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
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

} // namespace
