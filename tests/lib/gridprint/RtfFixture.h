/*
 * Fills the test database's Bookinfo table, opens a query over it in a TXJDBGrid inside a shown
 * window, and points an RtfPrinter at that grid, so that ExportRTF writes the grid's rows through
 * ExportGridRTF instead of only recording the file name as the frame printer does. Rows must be
 * added before open, since open runs the SELECT once. exportRtf then writes into the temporary
 * directory and reads the bytes back. setRowsPerPage fits the page to a wanted row count.
 * plainText gives tests readable text to compare.
 */
#pragma once
// Books in a real database shown in a data grid, and a grid printer whose RTF export writes
// them: the ground of the RTF tests. Documents are read back as bytes, checked for balanced
// groups and turned into plain text (control words dropped, \'hh bytes decoded from GBK).
#include "GridPrintFixture.h"

#include "lib/grid/uXJDBGrid.h"
#include "lib/gridprint/uXJPrintGridRTF.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

// The grid comes from open; until then it is nullptr and is passed on as such.
class RtfPrinter : public FramePrinter {
public:
    TXJCustomDBGrid *grid = nullptr;
    void ExportRTF(const QString &fileName) override { qj::gridprint::ExportGridRTF(*this, grid, fileName); }
};

struct BookRow {
    const char *code, *name, *writer;
    double price;
};

class RtfExport : public ::testing::Test {
protected:
    qj::test::TestDatabase db{false};
    qj::db::Query books{db.connection()};
    qj::db::DataSource source;
    std::unique_ptr<QWidget> window;
    TXJDBGrid *grid = nullptr;
    RtfPrinter printer;
    QTemporaryDir dir;

    void addBooks(const std::vector<BookRow> &rows)
    {
        qj::db::Query insert(db.connection());
        for (const BookRow &r : rows)
            insert.exec(
                QStringLiteral("INSERT INTO Bookinfo (Code, Name, Writer, BookPrice) VALUES (?, ?, ?, ?)"),
                {QString::fromUtf8(r.code), QString::fromUtf8(r.name), QString::fromUtf8(r.writer), r.price});
    }
    /// `count` plain books B001, B002, ...
    void addNumberedBooks(int count)
    {
        std::vector<BookRow> rows;
        // All codes are built first and kept here, so every const char* stored in rows points into
        // a QByteArray that lives until addBooks has run.
        std::vector<QByteArray> codes;
        for (int i = 1; i <= count; ++i)
            codes.push_back(QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')).toUtf8());
        for (const QByteArray &c : codes)
            rows.push_back({c.constData(), "红楼梦", "曹雪芹", 35.5});
        addBooks(rows);
    }
    /// The grid over the books: 条码, 书名, 作者, 定价 with these widths in pixels.
    void open(std::vector<int> widths = {80, 200, 100, 70})
    {
        books.open(QStringLiteral("SELECT Code, Name, Writer, BookPrice FROM Bookinfo ORDER BY Code"));
        source.setDataset(&books);
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        grid = new TXJDBGrid(window.get());
        layout->addWidget(grid);
        // Indexed with i % 4, so more than four widths repeat the columns; from the fifth on, the
        // index is appended to the caption, e.g. i = 4 gives "条码4", which keeps the titles
        // distinct.
        const char *columns[][2] = {
            {"Code", "条码"}, {"Name", "书名"}, {"Writer", "作者"}, {"BookPrice", "定价"}};
        grid->Columns().BeginUpdate();
        for (size_t i = 0; i < widths.size(); ++i) {
            TXJColumn *col = grid->Columns().Add();
            col->SetFieldName(QString::fromLatin1(columns[i % 4][0]));
            col->Title()->SetCaption(QString::fromUtf8(columns[i % 4][1]) +
                                     (i >= 4 ? QString::number(i) : QString()));
            col->SetWidth(widths[i]);
        }
        grid->Columns().EndUpdate();
        // The data source is attached only after all columns are defined.
        grid->setDataSource(&source);
        window->resize(700, 300);
        window->show();
        // Lets the shown grid lay itself out and fetch its rows before any export reads it.
        QApplication::processEvents();
        printer.grid = grid;
    }
    QString path(const char *name = "grid.rtf") const { return dir.filePath(QString::fromUtf8(name)); }
    QByteArray exportRtf(const char *name = "grid.rtf")
    {
        printer.ExportRTF(path(name));
        QFile f(path(name));
        // A missing or unreadable file yields an empty array and skips the balance check.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        // EXPECT, not ASSERT, so the bytes are still returned for further checks.
        EXPECT_TRUE(bracesBalance(bytes)) << "groups of " << name;
        return bytes;
    }
    /// Finds the Custom paper length whose rows-per-page estimate is `rows`.
    void setRowsPerPage(int rows)
    {
        printer.Page().SetPaperSize(qj::gridprint::TQRPaperSize::Custom);
        // Tries lengths from 1 to 399.5 in 0.5 steps and keeps the first one whose RowsPerPage
        // matches. FAIL() leaves only this helper, so the calling test goes on, already marked
        // failed.
        for (double length = 1; length < 400; length += 0.5) {
            printer.Page().SetLength(length);
            if (printer.RowsPerPage() == rows)
                return;
        }
        FAIL() << "no paper length gives " << rows << " rows";
    }

    /// Every "{" closed by a "}" and never more closed than opened; escaped ones left out.
    static bool bracesBalance(const QByteArray &rtf)
    {
        int depth = 0;
        for (int i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
                continue;
            }
            if (rtf[i] == '{')
                ++depth;
            else if (rtf[i] == '}' && --depth < 0)
                return false;
        }
        // An empty document counts as unbalanced, so a file that was never written fails here.
        return depth == 0 && !rtf.isEmpty();
    }
    /// The document's text: cells end with "|", rows and paragraphs with a line end.
    static QString plainText(const QByteArray &rtf)
    {
        QByteArray bytes;
        for (int i = 0; i < rtf.size(); ++i) {
            const char c = rtf[i];
            if (c == '{' || c == '}' || c == '\r' || c == '\n')
                continue;
            if (c != '\\') {
                bytes += c;
                continue;
            }
            // At the very end, '\0' stands in for the next byte and falls through to the
            // control-word branch.
            const char n = i + 1 < rtf.size() ? rtf[i + 1] : '\0';
            if (n == '\\' || n == '{' || n == '}') {
                bytes += n;
                ++i;
            } else if (n == '\'') {
                // Two hex digits follow the quote, e.g. \'b0 appends the byte 0xB0; i += 3 plus
                // the loop's ++i steps past the backslash, the quote and both digits.
                bytes += char(rtf.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else {
                // A control word is letters, then an optional signed number, then one delimiting
                // space that is consumed too: "\fs20 x" gives the word "fs" and resumes at 'x'.
                int j = i + 1;
                while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                    ++j;
                const QByteArray word = rtf.mid(i + 1, j - i - 1);
                while (j < rtf.size() && (rtf[j] == '-' || std::isdigit(uchar(rtf[j]))))
                    ++j;
                if (j < rtf.size() && rtf[j] == ' ')
                    ++j;
                if (word == "cell")
                    bytes += '|';
                else if (word == "row" || word == "par")
                    bytes += '\n';
                else if (word == "tab")
                    bytes += '\t';
                // j - 1 because the loop's ++i brings i back to j.
                i = j - 1;
            }
        }
        // The bytes are collected raw, so the two bytes of a GBK character coming from two escapes
        // are joined before decoding.
        return QTextCodec::codecForName("GBK")->toUnicode(bytes);
    }
};
