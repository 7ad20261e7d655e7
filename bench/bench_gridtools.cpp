// The data grid's tools over the reference load's 100,000 book copies (ten columns) and over ten
// times it (the argument: 1 or 10), each beside a baseline at the same size in the same run
// (exports at most linear from one size to the other, 11x):
// - text and HTML exports of a list window's grid beside a plain loop that reads the same rows
//   through the SQLite C API and writes the same GBK lines (goal: within 1.3x at both sizes,
//   measured with the other cases in the same run); both read the rows inside the clock: the
//   export opens the list (its first chunk) and walks it, its rows streamed as the raw loop
//   streams them, a bounded number held;
// - the text and Excel exports of the export dialog ("数据输出") on the list sorted by its titles
//   (a click on "书名"), beside a raw loop over the same sorted statement writing the same lines
//   or cells (goal: within 1.3x at both sizes); the Excel export in the list's own order too,
//   beside the same loop over the list's statement;
// - the dBase export beside shapelib's own write loop over the same values, converted inside the
//   clock with the same encoder and written through the same buffered file calls, so that it
//   writes the same table byte for byte (goal: within 1.3x); the same loop on shapelib's own
//   unbuffered file calls is measured too; and the dialog's dBase export of the list window's
//   lazy list, read inside the clock (its two passes, the widths and the rows), beside the same
//   loop reading the rows twice through the C API;
// - the Word export beside a bare loop writing the same document XML with the same XML writer
//   from cells already converted, streamed into a minizip entry (goal: within 1.5x); the same
//   XML pasted together by hand is measured too, to show what the XML writer itself costs;
// - every export: memory growing by less than 50 MB while it runs (mem_growth_MB);
// - a find-box keystroke that matches nothing (the whole list searched) beside the C API scanning
//   the same column for the prefix (goal: under 50 ms);
// - "全部选定" (goal: under 300 ms);
// - the selected rows deleted (the Delete key) after "全部选定" with ten rows left out, on a list
//   of the copies written through to the database, beside a loop deleting the same rows by key
//   with the C API: both in one transaction of the benchmark's (rolled back after each run, on a
//   copy of the load), so that the grid's and the data layer's work is compared and not the
//   commits; the program commits each delete as it goes. Goal: no worse than linear from one size
//   to the other (11x).
#include "RawSql.h"
#include "RefLoad.h"

#include "app/shell/SystemTables.h"
#include "bench/ResidentMemory.h"
#include "lib/grid/uDBGridDlg.h"
#include "lib/grid/uFindEdit.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridTitleMenu.h"
#include "lib/grid/uXJTranOut.h"
#include "lib/grid/uXJWordExport.h"
#include "lib/grid/uXjdbTrans.h"
#include "platform/db/GbkCollation.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/office/BufferedDbfFile.h"
#include "platform/text/GbkBytes.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iconv.h>
#include <map>
#include <memory>
#include <minizip/zip.h>
#include <optional>
#include <shapefil.h>
#include <sqlite3.h>
#include <string>
#include <xlsxwriter.h>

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

int g_times = 1; // the multiple of the load the running benchmark works on

void sizeFrom(const benchmark::State &state) { g_times = int(state.range(0)); }

QString loadPath() { return qj::bench::referenceDatabase(qj::bench::RefLoadSize::times(g_times)); }

/// The copies at each size, read once.
qj::db::Query &copies()
{
    struct Loaded {
        qj::db::Connection c;
        std::unique_ptr<qj::db::Query> q;
    };
    static std::map<int, std::unique_ptr<Loaded>> loads;
    auto &l = loads[g_times];
    if (!l) {
        l = std::make_unique<Loaded>();
        l->c.open(loadPath(), systemTables());
        l->q = std::make_unique<qj::db::Query>(l->c);
        l->q->open(selectSql());
    }
    return *l->q;
}

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

/// A grid over the copies, in a window, as a list window shows it.
TXJDBGrid &grid()
{
    // The copies' store is made first, so it outlives the grids that show it.
    copies();
    struct Shown {
        std::unique_ptr<qj::db::DataSource> source;
        QPointer<QWidget> window; // deleted when the run closes the windows (BenchMain)
        TXJDBGrid *g = nullptr;
    };
    static std::map<int, Shown> shown;
    Shown &sh = shown[g_times];
    auto &window = sh.window;
    TXJDBGrid *&g = sh.g;
    if (!g) {
        sh.source = std::make_unique<qj::db::DataSource>(&copies());
        auto &source = *sh.source;
        window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("图书编目"));
        g = new TXJDBGrid(window);
        g->Columns().BeginUpdate();
        for (auto &c : kColumns) {
            TXJColumn *col = g->Columns().Add();
            col->SetFieldName(QString::fromLatin1(c[0]));
            col->Title()->SetCaption(QString::fromUtf8(c[1]));
            col->SetWidth(90);
        }
        g->Columns().EndUpdate();
        g->setDataSource(&source);
        g->resize(1000, 600);
        window->show();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();
    }
    return *g;
}

/// The copies as a list window shows them: a lazy list in a grid, in a window.
struct ListShown {
    qj::db::Connection c;
    std::unique_ptr<qj::db::LazyQuery> q;
    std::unique_ptr<qj::db::DataSource> source;
    QPointer<QWidget> window; // deleted when the run closes the windows (BenchMain)
    TXJDBGrid *g = nullptr;
};

ListShown &listShown()
{
    static std::map<int, std::unique_ptr<ListShown>> shown;
    auto &sh = shown[g_times];
    if (!sh) {
        sh = std::make_unique<ListShown>();
        sh->c.open(loadPath(), systemTables());
        sh->q = std::make_unique<qj::db::LazyQuery>(sh->c);
        sh->q->open(selectSql());
        sh->source = std::make_unique<qj::db::DataSource>(sh->q.get());
        sh->window = new QWidget;
        sh->window->setAttribute(Qt::WA_DeleteOnClose);
        sh->window->setWindowTitle(QStringLiteral("图书编目"));
        sh->g = new TXJDBGrid(sh->window);
        sh->g->Columns().BeginUpdate();
        for (auto &c : kColumns) {
            TXJColumn *col = sh->g->Columns().Add();
            col->SetFieldName(QString::fromLatin1(c[0]));
            col->Title()->SetCaption(QString::fromUtf8(c[1]));
            col->SetWidth(90);
        }
        sh->g->Columns().EndUpdate();
        sh->g->setDataSource(sh->source.get());
        sh->g->resize(1000, 600);
        sh->window->show();
        QApplication::processEvents();
    }
    return *sh;
}

/// The list opened in its statement's own order (a sorted case before left it sorted, and a
/// list keeps its sort for every later open).
void openUnsorted(ListShown &list)
{
    list.q->clearOrder();
    list.q->open(selectSql());
}

using qj::bench::resetPeak;
using qj::bench::residentMB;

/// Runs body once per iteration, noting the memory it grows by.
template <class F>
void measure(benchmark::State &state, F body)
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

std::string out(const char *name) { return folder().filePath(QString::fromLatin1(name)).toStdString(); }

// ---------------------------------------------------------------- the exports

void ExportText(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    ListShown &list = listShown();
    TXJDatasetToText text;
    measure(state, [&] {
        openUnsorted(list); // read inside the clock, as its baseline reads
        ExportGridToText(text, list.g, QString::fromStdString(out("grid.txt")));
    });
    state.counters["held"] = list.q->fetchedCount();
}
BENCHMARK(ExportText)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportHtml(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    ListShown &list = listShown();
    TXJDataSetToHTML html;
    measure(state, [&] {
        openUnsorted(list); // read inside the clock, as its baseline reads
        ExportGridToHTML(html, list.g, QString::fromStdString(out("grid.htm")));
    });
    state.counters["held"] = list.q->fetchedCount();
}
BENCHMARK(ExportHtml)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportDbf(benchmark::State &state)
{
    sizeFrom(state);
    TXJDataSetToDBF dbf;
    dbf.DataSet = &copies();
    grid();
    measure(state, [&] { ExportDataSetToDBF(dbf, QString::fromStdString(out("grid.dbf"))); });
}
BENCHMARK(ExportDbf)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportWord(benchmark::State &state)
{
    sizeFrom(state);
    TXJDBGrid &g = grid();
    measure(state, [&] { WriteGridDocument(&g, QString::fromStdString(out("grid.docx"))); });
}
BENCHMARK(ExportWord)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- their baselines

/// A connection to the load as the data layer opens one: its page cache (which also bounds the
/// memory a sort keeps before it spills) and its collation "GBK".
sqlite3 *rawConnection()
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(loadPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    sqlite3_create_collation(db, "GBK", SQLITE_UTF8, nullptr, qj::db::detail::gbkCompare);
    return db;
}

/// The statement the list sorted by its titles reads its rows with, as the lazy list writes it
/// (platform/db/LazyQuery.cpp): its columns without their own order, sorted by the title in GBK
/// order, the unique code breaking ties. The sorted cases check that the list ran it.
QString sortedSelectSql()
{
    QStringList fields;
    for (auto &col : kColumns)
        fields << QString::fromLatin1(col[0]);
    return QStringLiteral(
               "select * from (select %1 from Bookinfo ) q order by Name COLLATE GBK nulls first, Code")
        .arg(fields.join(u','));
}

/// The rows read through the C API, each cell's text as the exports write it; sorted: in the
/// order of the list sorted by its titles, on a connection set as the layer's.
template <class RowFn>
void eachRawRow(RowFn fn, bool sorted = false)
{
    sqlite3 *db = nullptr;
    if (sorted)
        db = rawConnection();
    else
        sqlite3_open_v2(loadPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, (sorted ? sortedSelectSql() : selectSql()).toUtf8().constData(), -1, &st, nullptr);
    std::string cells[10];
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 10; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_NULL) {
                cells[c].clear();
            } else if (c == 4) {
                char buf[32];
                std::snprintf(buf, sizeof buf, "%.15g", sqlite3_column_double(st, c));
                cells[c] = buf;
            } else {
                cells[c] = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            }
        }
        fn(cells);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

/// The text export's lines written from the C API's rows, in the list's order or sorted.
void rawTextLoop(benchmark::State &state, bool sorted)
{
    sizeFrom(state);
    copies();
    measure(state, [&] {
        iconv_t cd = iconv_open("GBK", "UTF-8");
        FILE *f = std::fopen(out(sorted ? "rawsorted.txt" : "raw.txt").c_str(), "wb");
        std::string line, bytes;
        eachRawRow(
            [&](const std::string *cells) {
                line.clear();
                for (int c = 0; c < 10; ++c) {
                    if (c)
                        line += '\t';
                    line += '"';
                    for (char ch : cells[c]) {
                        if (ch == '"')
                            line += '"';
                        line += ch;
                    }
                    line += '"';
                }
                line += "\r\n";
                bytes.clear();
                qj::bench::appendGbk(cd, line, bytes);
                std::fwrite(bytes.data(), 1, bytes.size(), f);
            },
            sorted);
        std::fclose(f);
        iconv_close(cd);
    });
}
void RawTextLoop(benchmark::State &state) { rawTextLoop(state, false); }
BENCHMARK(RawTextLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Markup escaped by hand: HTML escapes quotes too, a document's cell text does not need to.
std::string escaped(const std::string &s, bool quotes)
{
    std::string e;
    for (char ch : s) {
        switch (ch) {
        case '&':
            e += "&amp;";
            break;
        case '<':
            e += "&lt;";
            break;
        case '>':
            e += "&gt;";
            break;
        case '"':
            if (quotes) {
                e += "&quot;";
                break;
            }
            [[fallthrough]];
        default:
            e += ch;
        }
    }
    return e;
}

void RawHtmlLoop(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    measure(state, [&] {
        iconv_t cd = iconv_open("GBK", "UTF-8");
        FILE *f = std::fopen(out("raw.htm").c_str(), "wb");
        std::string text, bytes;
        eachRawRow([&](const std::string *cells) {
            text = "<tr>\r\n";
            for (int c = 0; c < 10; ++c)
                text += "<td nowrap  >" +
                        (cells[c].empty() ? std::string("&nbsp") : escaped(cells[c], true)) + " </td>\r\n";
            text += "</tr>\r\n";
            bytes.clear();
            qj::bench::appendGbk(cd, text, bytes);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        });
        std::fclose(f);
        iconv_close(cd);
    });
}
BENCHMARK(RawHtmlLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The copies' values, read once for the dBase and document baselines: as plain typed values
/// for the dBase loop, which converts them itself; as display text for the documents.
struct RawValues {
    std::vector<QString> text;     // per row the 7 text columns (a null value a null text)
    std::vector<std::string> utf8; // per row all 10 cells as text, UTF-8
    std::vector<double> price;
    std::vector<int> times;
    std::vector<QDate> dates; // invalid when null
    int rows = 0;
};

const int kTextColumns[] = {0, 1, 2, 3, 5, 6, 9};

const RawValues &rawValues()
{
    static std::map<int, RawValues> converted; // per size
    RawValues &v = converted[g_times];
    if (v.rows)
        return v;
    qj::db::Query &q = copies();
    v.rows = q.recordCount();
    for (int r = 0; r < v.rows; ++r) {
        for (int c : kTextColumns)
            v.text.push_back(q.value(r, c).toString());
        for (int c = 0; c < 10; ++c)
            v.utf8.push_back(FieldDisplayText(q.field(c), q.value(r, c)).toStdString());
        v.price.push_back(q.value(r, 4).toDouble());
        v.times.push_back(q.value(r, 8).toInt());
        v.dates.push_back(q.value(r, 7).toDate());
    }
    return v;
}

/// shapelib's own loop writing the copies as the export writes them, the same table byte for
/// byte: the values are converted here, inside the clock, as the export must convert them (text
/// to GBK with the same encoder, each text column as wide as its longest value, dates to
/// "yyyyMMdd"); only reading them from a dataset is left out. Through the given file calls
/// (nullptr: shapelib's own, on the C library's files).
void writeRawDbf(const RawValues &v, const std::string &path, SAHooks *hooks)
{
    int widths[7] = {1, 1, 1, 1, 1, 1, 1};
    for (int r = 0; r < v.rows; ++r)
        for (int i = 0; i < 7; ++i) {
            int n = 0;
            for (const QChar ch : v.text[size_t(r) * 7 + size_t(i)])
                n += ch.unicode() < 0x80 ? 1 : 2;
            widths[i] = std::min(std::max(widths[i], n), 254);
        }
    DBFHandle h =
        hooks ? DBFCreateLL(path.c_str(), "LDID/122", hooks) : DBFCreateEx(path.c_str(), "LDID/122");
    const QDate today = QDate::currentDate();
    DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
    for (int c = 0, i = 0; c < 10; ++c) {
        if (c == 4) // money: the amount shown, to the cent
            DBFAddField(h, kColumns[c][0], FTDouble, 20, 2);
        else if (c == 7)
            DBFAddField(h, kColumns[c][0], FTDate, 8, 0);
        else if (c == 8)
            DBFAddField(h, kColumns[c][0], FTInteger, 11, 0);
        else
            DBFAddField(h, kColumns[c][0], FTString, widths[i++], 0);
    }
    QByteArray bytes;
    for (int r = 0; r < v.rows; ++r) {
        for (int i = 0; i < 7; ++i) {
            qj::text::encodeGbk(v.text[size_t(r) * 7 + size_t(i)], bytes);
            if (bytes.size() > widths[i])
                bytes.truncate(qj::text::gbkPrefixLength(bytes, widths[i]));
            DBFWriteStringAttribute(h, r, kTextColumns[i], bytes.constData());
        }
        const std::optional<std::int64_t> cents = qj::db::shownCents(v.price[size_t(r)]);
        DBFWriteDoubleAttribute(h, r, 4, cents ? double(*cents) / 100 : 0.0);
        char date[9] = "";
        if (const QDate &d = v.dates[size_t(r)]; d.isValid()) {
            int y = 0, m = 0, day = 0;
            d.getDate(&y, &m, &day);
            const int digits[] = {y / 1000, y / 100 % 10, y / 10 % 10, y % 10,
                                  m / 10,   m % 10,       day / 10,    day % 10};
            for (int k = 0; k < 8; ++k)
                date[k] = char('0' + digits[k]);
        }
        DBFWriteAttributeDirectly(h, r, 7, date); // "": blanks, as the export leaves an empty date
        DBFWriteIntegerAttribute(h, r, 8, v.times[size_t(r)]);
    }
    DBFClose(h);
}

/// The baseline: through the same buffered file calls as the export, shapelib's loop at its best.
void RawShapelibLoop(benchmark::State &state)
{
    sizeFrom(state);
    const RawValues &v = rawValues();
    SAHooks hooks = qj::office::bufferedDbfHooks();
    measure(state, [&] { writeRawDbf(v, out("raw.dbf"), &hooks); });
}
BENCHMARK(RawShapelibLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The same loop on shapelib's own file calls, which seek, read a block back and write for every
/// record: what the export cost before it buffered its writes.
void RawShapelibStdioLoop(benchmark::State &state)
{
    sizeFrom(state);
    const RawValues &v = rawValues();
    measure(state, [&] { writeRawDbf(v, out("rawstdio.dbf"), nullptr); });
}
BENCHMARK(RawShapelibStdioLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The document XML pasted together by hand, without an XML writer: the floor of the format.
void RawDocxStringLoop(benchmark::State &state)
{
    sizeFrom(state);
    const RawValues &v = rawValues();
    measure(state, [&] {
        zipFile zip = zipOpen64(out("raw.docx").c_str(), APPEND_STATUS_CREATE);
        const zip_fileinfo info{};
        auto entry = [&](const char *name, const std::string &data) {
            zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, 0);
            zipWriteInFileInZip(zip, data.data(), unsigned(data.size()));
            zipCloseFileInZip(zip);
        };
        entry("[Content_Types].xml", "<?xml version=\"1.0\"?><Types/>");
        entry("_rels/.rels", "<?xml version=\"1.0\"?><Relationships/>");
        entry("word/_rels/document.xml.rels", "<?xml version=\"1.0\"?><Relationships/>");
        entry("word/styles.xml", "<?xml version=\"1.0\"?><w:styles/>");
        zipOpenNewFileInZip64(zip, "word/document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        std::string x =
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><w:document "
            "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl>";
        auto row = [&](const std::string *cells, bool header) {
            x += header ? "<w:tr><w:trPr><w:tblHeader/></w:trPr>" : "<w:tr>";
            for (int c = 0; c < 10; ++c) {
                x += "<w:tc><w:p>";
                if (!cells[c].empty())
                    x += "<w:r><w:t xml:space=\"preserve\">" + escaped(cells[c], false) + "</w:t></w:r>";
                x += "</w:p></w:tc>";
            }
            x += "</w:tr>";
            if (x.size() > 256 * 1024) {
                zipWriteInFileInZip(zip, x.data(), unsigned(x.size()));
                x.clear();
            }
        };
        std::string captions[10];
        for (int c = 0; c < 10; ++c)
            captions[c] = kColumns[c][1];
        row(captions, true);
        for (int r = 0; r < v.rows; ++r)
            row(&v.utf8[size_t(r) * 10], false);
        x += "</w:tbl><w:sectPr/></w:body></w:document>";
        zipWriteInFileInZip(zip, x.data(), unsigned(x.size()));
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
    });
}
BENCHMARK(RawDocxStringLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The same elements with the XML writer, from cells already converted, into a minizip entry:
/// a first pass over the cells finds each column's widest value that must stay on one line (the
/// columns are laid out before the first row is written), and the cells of the price, date and
/// count columns do not wrap.
void RawDocxWriterLoop(benchmark::State &state)
{
    sizeFrom(state);
    const RawValues &v = rawValues();
    std::vector<QString> cells;
    cells.reserve(v.utf8.size());
    for (const std::string &s : v.utf8)
        cells.push_back(QString::fromStdString(s));
    const bool unbroken[10] = {false, false, false, false, true, false, false, true, true, false};
    measure(state, [&] {
        qsizetype widest[10] = {};
        for (int r = 0; r < v.rows; ++r)
            for (int c = 0; c < 10; ++c) {
                const QString &text = cells[size_t(r) * 10 + size_t(c)];
                if (text.size() > widest[c] && (unbroken[c] || (text.size() <= 20 && !text.contains(u' '))))
                    widest[c] = text.size();
            }
        benchmark::DoNotOptimize(widest);
        zipFile zip = zipOpen64(out("rawxml.docx").c_str(), APPEND_STATUS_CREATE);
        const zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, "word/document.xml", &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0);
        QString buffer;
        QXmlStreamWriter x(&buffer);
        auto flush = [&] {
            const QByteArray bytes = buffer.toUtf8();
            zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
            buffer.clear();
        };
        x.writeStartDocument(QStringLiteral("1.0"), true);
        x.writeStartElement(QStringLiteral("w:document"));
        x.writeNamespace(QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"),
                         QStringLiteral("w"));
        x.writeStartElement(QStringLiteral("w:body"));
        x.writeStartElement(QStringLiteral("w:tbl"));
        for (int r = 0; r < v.rows; ++r) {
            x.writeStartElement(QStringLiteral("w:tr"));
            for (int c = 0; c < 10; ++c) {
                const QString &text = cells[size_t(r) * 10 + size_t(c)];
                x.writeStartElement(QStringLiteral("w:tc"));
                if (unbroken[c] && !text.isEmpty()) {
                    x.writeStartElement(QStringLiteral("w:tcPr"));
                    x.writeEmptyElement(QStringLiteral("w:noWrap"));
                    x.writeEndElement();
                }
                if (text.isEmpty()) {
                    x.writeEmptyElement(QStringLiteral("w:p"));
                } else {
                    x.writeStartElement(QStringLiteral("w:p"));
                    x.writeStartElement(QStringLiteral("w:r"));
                    x.writeTextElement(QStringLiteral("w:t"), text);
                    x.writeEndElement();
                    x.writeEndElement();
                }
                x.writeEndElement();
            }
            x.writeEndElement();
            if (buffer.size() > 128 * 1024)
                flush();
        }
        x.writeEndDocument();
        flush();
        zipCloseFileInZip(zip);
        zipClose(zip, nullptr);
    });
}
BENCHMARK(RawDocxWriterLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- find box and select all

// ---------------------------------------------------------------- the dialog's exports, sorted

/// The list as the export dialog finds it after a click on the titles' column "书名": sorted by
/// the title, ties in code order (outside the clock: the export starts from the sorted list); or
/// as the list opened it. Its statements are traced from here.
void prepareList(ListShown &list, bool sorted)
{
    openUnsorted(list);
    if (sorted)
        list.q->orderBy(QStringLiteral("Name"), false, QStringLiteral("Code"));
}

/// Runs an export of the list once per iteration, its preparation outside the clock; notes the
/// statements the last run took, and whether the sorted list read its rows by the sorted
/// statement alone (same_statement: 1).
template <class F>
void measureList(benchmark::State &state, bool sorted, F body)
{
    ListShown &list = listShown();
    double growth = 0;
    QStringList ran;
    for (auto _ : state) {
        state.PauseTiming();
        prepareList(list, sorted);
        const qj::bench::StatementTrace trace(list.c.handle());
        state.ResumeTiming();
        const double before = residentMB(false);
        resetPeak();
        body(list);
        growth = std::max(growth, residentMB(true) - before);
        state.PauseTiming();
        ran = trace.statements();
        state.ResumeTiming();
    }
    state.counters["rows"] = list.q->recordCount();
    state.counters["mem_growth_MB"] = growth;
    state.counters["held"] = list.q->fetchedCount();
    state.counters["statements"] = double(ran.size());
    if (sorted) {
        // The count, then the walk's one statement.
        const QStringList expected{ran.value(0), sortedSelectSql()};
        const bool same =
            ran.size() == 2 && ran.first().startsWith(QStringLiteral("select count(*)")) && ran == expected;
        state.counters["same_statement"] = same ? 1 : 0;
        if (!same)
            std::fprintf(stderr, "ran:\n%s\nexpected the count, then:\n%s\n", qPrintable(ran.join(u'\n')),
                         qPrintable(sortedSelectSql()));
    }
}

void exportText(benchmark::State &state, bool sorted)
{
    sizeFrom(state);
    copies();
    TXJDatasetToText text;
    measureList(state, sorted, [&](ListShown &list) {
        ExportGridToText(text, list.g, QString::fromStdString(out(sorted ? "sorted.txt" : "list.txt")));
    });
}
void ExportTextSorted(benchmark::State &state) { exportText(state, true); }
BENCHMARK(ExportTextSorted)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawTextLoopSorted(benchmark::State &state) { rawTextLoop(state, true); }
BENCHMARK(RawTextLoopSorted)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The dialog's Excel choice: the workbook written and handed to the desktop (which opens
/// nothing here).
void exportExcel(benchmark::State &state, bool sorted)
{
    sizeFrom(state);
    copies();
    qj::ui::setLauncher([](const qj::ui::LaunchRequest &) { return true; });
    const QString path = QString::fromStdString(out(sorted ? "sorted.xlsx" : "list.xlsx"));
    measureList(state, sorted, [&](ListShown &list) {
        if (!ExportGridToExcelFile(list.g, path))
            state.SkipWithError("nothing was written");
    });
    qj::ui::setLauncher({});
}
void ExportExcel(benchmark::State &state) { exportExcel(state, false); }
BENCHMARK(ExportExcel)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
void ExportExcelSorted(benchmark::State &state) { exportExcel(state, true); }
BENCHMARK(ExportExcelSorted)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

/// libxlsxwriter's own loop over the C API's rows, writing the cells the dialog's export writes
/// (its borders, 12 pt, each kind's number format, money to the cent), in constant-memory mode.
void rawXlsxLoop(benchmark::State &state, bool sorted)
{
    sizeFrom(state);
    copies();
    const std::string path = out(sorted ? "rawsorted.xlsx" : "raw.xlsx");
    int rows = 0;
    measure(state, [&] {
        sqlite3 *db = sorted ? rawConnection() : nullptr;
        if (!db)
            sqlite3_open_v2(loadPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, (sorted ? sortedSelectSql() : selectSql()).toUtf8().constData(), -1, &st,
                           nullptr);
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
        lxw_worksheet *sheet = workbook_add_worksheet(book, nullptr);
        const auto framed = [book] {
            lxw_format *f = workbook_add_format(book);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_font_size(f, 12);
            return f;
        };
        lxw_format *caption = framed();
        format_set_bold(caption);
        format_set_align(caption, LXW_ALIGN_CENTER);
        format_set_pattern(caption, LXW_PATTERN_SOLID);
        format_set_bg_color(caption, 0xC0C0C0);
        lxw_format *text = framed();
        format_set_num_format(text, "@");
        lxw_format *decimal = framed();
        format_set_num_format(decimal, "#,##0.00_ ");
        lxw_format *date = framed();
        format_set_num_format(date, "yyyy-mm-dd");
        lxw_format *plain = framed();
        for (int c = 0; c < 10; ++c) {
            worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), 15, nullptr);
            worksheet_write_string(sheet, 0, lxw_col_t(c), kColumns[c][1], caption);
        }
        lxw_row_t row = 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c : kTextColumns) {
                const auto *s = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
                if (!s || !*s)
                    worksheet_write_blank(sheet, row, lxw_col_t(c), text);
                else
                    worksheet_write_string(sheet, row, lxw_col_t(c), s, text);
            }
            if (sqlite3_column_type(st, 4) == SQLITE_NULL)
                worksheet_write_blank(sheet, row, 4, decimal);
            else
                worksheet_write_number(sheet, row, 4, std::round(sqlite3_column_double(st, 4) * 100) / 100,
                                       decimal);
            if (sqlite3_column_type(st, 8) == SQLITE_NULL)
                worksheet_write_blank(sheet, row, 8, plain);
            else
                worksheet_write_number(sheet, row, 8, double(sqlite3_column_int64(st, 8)), plain);
            const auto *d = reinterpret_cast<const char *>(sqlite3_column_text(st, 7));
            if (d && std::strlen(d) >= 10) {
                lxw_datetime when{
                    std::atoi(d), uint8_t(std::atoi(d + 5)), uint8_t(std::atoi(d + 8)), 0, 0, 0};
                worksheet_write_datetime(sheet, row, 7, &when, date);
            } else {
                worksheet_write_blank(sheet, row, 7, date);
            }
            ++row;
        }
        rows = int(row) - 1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (workbook_close(book) != LXW_NO_ERROR)
            state.SkipWithError("workbook_close failed");
    });
    state.counters["rows"] = rows;
}
void RawXlsxLoop(benchmark::State &state) { rawXlsxLoop(state, false); }
BENCHMARK(RawXlsxLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);
void RawXlsxLoopSorted(benchmark::State &state) { rawXlsxLoop(state, true); }
BENCHMARK(RawXlsxLoopSorted)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- the dialog's dBase export

/// "数据输出" -> DBF of the list window's lazy list: the list opened inside the clock, as its raw
/// twin reads its rows inside it; the export reads the rows twice (the text columns' widths,
/// then the table).
void ExportDbfFromList(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    ListShown &list = listShown();
    TXJDataSetToDBF dbf;
    dbf.DataSet = list.q.get();
    const int before = list.q->statementsRun();
    measure(state, [&] {
        openUnsorted(list);
        ExportDataSetToDBF(dbf, QString::fromStdString(out("list.dbf")));
    });
    state.counters["held"] = list.q->fetchedCount();
    state.counters["statements"] = double(list.q->statementsRun() - before) / double(state.iterations());
}
BENCHMARK(ExportDbfFromList)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

/// Its twin: shapelib's loop of RawShapelibLoop on the rows read twice through the C API, once
/// for the widths of the text columns and once to write them, converted as there.
void RawShapelibTwoPassLoop(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    SAHooks hooks = qj::office::bufferedDbfHooks();
    const std::string path = out("rawtwopass.dbf");
    measure(state, [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(loadPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray sql = selectSql().toUtf8();
        sqlite3_stmt *st = nullptr;
        int widths[7] = {1, 1, 1, 1, 1, 1, 1};
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < 7; ++i) {
                const auto *s =
                    reinterpret_cast<const unsigned char *>(sqlite3_column_text(st, kTextColumns[i]));
                int n = 0;
                for (; s && *s; ++s)
                    if ((*s & 0xC0) != 0x80)
                        n += *s < 0x80 ? 1 : 2;
                widths[i] = std::min(std::max(widths[i], n), 254);
            }
        sqlite3_finalize(st);
        DBFHandle h = DBFCreateLL(path.c_str(), "LDID/122", &hooks);
        const QDate today = QDate::currentDate();
        DBFSetLastModifiedDate(h, today.year() - 1900, today.month(), today.day());
        for (int c = 0, i = 0; c < 10; ++c) {
            if (c == 4)
                DBFAddField(h, kColumns[c][0], FTDouble, 20, 6);
            else if (c == 7)
                DBFAddField(h, kColumns[c][0], FTDate, 8, 0);
            else if (c == 8)
                DBFAddField(h, kColumns[c][0], FTInteger, 11, 0);
            else
                DBFAddField(h, kColumns[c][0], FTString, widths[i++], 0);
        }
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        QByteArray bytes;
        for (int r = 0; sqlite3_step(st) == SQLITE_ROW; ++r) {
            for (int i = 0; i < 7; ++i) {
                const auto *s = reinterpret_cast<const char *>(sqlite3_column_text(st, kTextColumns[i]));
                qj::text::encodeGbk(QString::fromUtf8(s ? s : ""), bytes);
                if (bytes.size() > widths[i])
                    bytes.truncate(qj::text::gbkPrefixLength(bytes, widths[i]));
                DBFWriteStringAttribute(h, r, kTextColumns[i], bytes.constData());
            }
            DBFWriteDoubleAttribute(h, r, 4, sqlite3_column_double(st, 4));
            char date[9] = "";
            if (const auto *d = reinterpret_cast<const char *>(sqlite3_column_text(st, 7));
                d && std::strlen(d) >= 10) {
                std::memcpy(date, d, 4);
                std::memcpy(date + 4, d + 5, 2);
                std::memcpy(date + 6, d + 8, 2);
            }
            DBFWriteAttributeDirectly(h, r, 7, date);
            DBFWriteIntegerAttribute(h, r, 8, sqlite3_column_int(st, 8));
        }
        sqlite3_finalize(st);
        DBFClose(h);
        sqlite3_close(db);
    });
}
BENCHMARK(RawShapelibTwoPassLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void FindKeystrokeNoMatch(benchmark::State &state)
{
    sizeFrom(state);
    TXJDBGrid &g = grid();
    g.setSelectedIndex(1); // 书名
    copies().first();
    OpenFindBox(&g);
    TFindEdit *box = FindBoxOf(&g);
    for (auto _ : state) {
        // "中国z" matches no title: every record is read.
        box->setText(QStringLiteral("中国z"));
        state.PauseTiming();
        box->blockSignals(true);
        box->clear();
        box->blockSignals(false);
        state.ResumeTiming();
    }
    state.counters["rows"] = copies().recordCount();
}
BENCHMARK(FindKeystrokeNoMatch)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);

void RawPrefixScan(benchmark::State &state)
{
    sizeFrom(state);
    copies();
    sqlite3 *db = nullptr;
    sqlite3_open_v2(loadPath().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const std::string prefix = "中国z";
    for (auto _ : state) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select Name from Bookinfo order by Code", -1, &st, nullptr);
        int found = -1, row = 0;
        while (sqlite3_step(st) == SQLITE_ROW && found < 0) {
            const char *name = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
            if (name && sqlite3_strnicmp(name, prefix.c_str(), int(prefix.size())) == 0)
                found = row;
            ++row;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(found);
    }
    sqlite3_close(db);
}
BENCHMARK(RawPrefixScan)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(10);

void SelectAll(benchmark::State &state)
{
    sizeFrom(state);
    TXJDBGrid &g = grid();
    for (auto _ : state) {
        SelectAllRecords(g);
        state.PauseTiming();
        if (g.SelectedRows().Count() != copies().recordCount())
            state.SkipWithError("not every record was selected");
        g.SelectedRows().Clear();
        state.ResumeTiming();
    }
    state.counters["rows"] = copies().recordCount();
}
BENCHMARK(SelectAll)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(5);

void SelectAllSortedByName(benchmark::State &state)
{
    sizeFrom(state);
    TXJDBGrid &g = grid();
    copies().sortBy({QStringLiteral("Name")});
    for (auto _ : state) {
        SelectAllRecords(g);
        state.PauseTiming();
        g.SelectedRows().Clear();
        state.ResumeTiming();
    }
    copies().sortBy({QStringLiteral("Code")});
}
BENCHMARK(SelectAllSortedByName)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---------------------------------------------------------------- deleting the selected rows

/// A copy of the load at the running size for the deletes, made once per run.
QString workCopy()
{
    static std::map<int, QString> made;
    QString &path = made[g_times];
    if (path.isEmpty()) {
        path = folder().filePath(QStringLiteral("work-%1.dat").arg(g_times));
        QFile::copy(loadPath(), path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    return path;
}

const int kLeftOut = 10;

/// The rows left out of "全部选定": ten spread over the list.
std::vector<int> leftOutRows(int rows)
{
    std::vector<int> out;
    for (int k = 0; k < kLeftOut; ++k)
        out.push_back(k * (rows / kLeftOut) + 5);
    return out;
}

/// Answers the grid's "您是否确定删除?" with OK.
class ConfirmPrompt : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &) override
    {
        return {QMessageBox::Ok, {}, true};
    }
};

void DeleteSelectedRows(benchmark::State &state)
{
    sizeFrom(state);
    qj::db::Connection c;
    c.open(workCopy(), systemTables());
    qj::db::Query list(c);
    qj::db::DataSource source(&list);
    TXJDBGrid g;
    ConfirmPrompt confirm;
    qj::ui::PromptResponder *previous = qj::ui::setResponder(&confirm);
    int deleted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c.beginTransaction();
        list.open(QStringLiteral("select Id, Code, Name from Bookinfo order by Code"));
        list.setUpdateTable(QStringLiteral("Bookinfo"), {QStringLiteral("Id")});
        g.setDataSource(&source);
        SelectAllRecords(g);
        for (const int row : leftOutRows(list.recordCount())) {
            list.setRecNo(row);
            g.SelectedRows().setCurrentRowSelected(false);
        }
        const int before = list.recordCount();
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        state.ResumeTiming();
        QApplication::sendEvent(&g, &del);
        state.PauseTiming();
        deleted = before - list.recordCount();
        if (list.recordCount() != kLeftOut ||
            c.scalar(QStringLiteral("select count(*) from Bookinfo")).toInt() != kLeftOut)
            state.SkipWithError("the rows left out were not the rows left");
        c.rollback();
        g.setDataSource(nullptr);
        list.close();
        state.ResumeTiming();
    }
    qj::ui::setResponder(previous);
    state.counters["rows"] = deleted;
}
BENCHMARK(DeleteSelectedRows)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void RawDeleteByKeyLoop(benchmark::State &state)
{
    sizeFrom(state);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(workCopy().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // The page cache the data layer gives every connection to a file: each delete updates index
    // pages all over the file, which a smaller cache reads from the system again and again.
    sqlite3_exec(db, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    // The same rows as the grid deletes, in the same order (the list's last first).
    std::vector<sqlite3_int64> ids;
    {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "select Id from Bookinfo order by Code", -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            ids.push_back(sqlite3_column_int64(st, 0));
        sqlite3_finalize(st);
        const std::vector<int> out = leftOutRows(int(ids.size()));
        for (auto it = out.rbegin(); it != out.rend(); ++it)
            ids.erase(ids.begin() + *it);
        std::reverse(ids.begin(), ids.end());
    }
    for (auto _ : state) {
        state.PauseTiming();
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
        state.ResumeTiming();
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, "delete from Bookinfo where Id=?", -1, &st, nullptr);
        for (const sqlite3_int64 id : ids) {
            sqlite3_bind_int64(st, 1, id);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        state.PauseTiming();
        sqlite3_exec(db, "rollback", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }
    sqlite3_close(db);
    state.counters["rows"] = double(ids.size());
}
BENCHMARK(RawDeleteByKeyLoop)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
