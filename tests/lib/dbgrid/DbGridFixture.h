/*
 * Builds a TXJDBGrid over a five-field in-memory table and gives the data-grid tests ways to drive
 * it by key and mouse and to read back its pixels. open() fills the table, points the shared
 * DataSource at it, adds five customised columns, then attaches the source and shows the grid.
 * Every helper reads the grid made there, so open (or BookGrid's openBooks) must run first.
 * CellEditor opens the in-place editor and sends keys to whichever widget would take them.
 * BookGrid does the same over a Query on Bookinfo in a test database.
 */
#pragma once
// The data grid over an in-memory table of book copies, shared by the data-grid tests: a grid
// with customised columns, key and mouse helpers, pixel checks and the cell editor's helpers.
#include "lib/controls/XJColors.h"
#include "lib/grid/uXJDBGrid.h"
#include "lib/grid/uXJDBGridInplaceEdit.h"
#include "platform/db/Query.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

// Records take these names in turn: record i gets kNames[i % 6], so record 6 is named like record
// 0.
inline const QStringList kNames = {QStringLiteral("红楼梦"), QStringLiteral("西游记"),
                                   QStringLiteral("水浒传"), QStringLiteral("三国演义"),
                                   QStringLiteral("围城"),   QStringLiteral("边城")};

class DbGrid : public ::testing::Test {
protected:
    // The field order here is the order fill() passes its values in.
    qj::db::MemTable table{{{QStringLiteral("Barcode"), qj::db::FieldKind::Text, 12},
                            {QStringLiteral("Name"), qj::db::FieldKind::Text, 40},
                            {QStringLiteral("Price"), qj::db::FieldKind::Currency, 0},
                            {QStringLiteral("IsLoan"), qj::db::FieldKind::Boolean, 0},
                            {QStringLiteral("State"), qj::db::FieldKind::Text, 10}}};
    qj::db::DataSource source;
    // Null until open() or openBooks(); the helpers below dereference it without a check.
    std::unique_ptr<TXJDBGrid> grid;

    // Record i gets barcode "B" plus i+1 padded to five digits (i = 0 gives B00001), price 20.5 +
    // i, and IsLoan true on even rows.
    void fill(int rows)
    {
        for (int i = 0; i < rows; ++i)
            table.appendRecord({QStringLiteral("B%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                                kNames[i % kNames.size()], 20.5 + i, i % 2 == 0, QStringLiteral("在馆")});
        // The cursor goes back to the first record so the grid opens showing the top of the table.
        table.first();
    }

    /// A grid with customised columns "条码", "图书_书名", "图书_定价", "借出", "状态".
    void open(int rows, TXJDBGridOptions extra = {})
    {
        // The table is filled before the source points at it and before the grid is attached.
        fill(rows);
        source.setDataset(&table);
        grid = std::make_unique<TXJDBGrid>();
        grid->setFont(QFont(QStringLiteral("宋体"), 9));
        grid->setTitleFont(QFont(QStringLiteral("宋体"), 9));
        const char *captions[] = {"条码", "图书_书名", "图书_定价", "借出", "状态"};
        const char *fields[] = {"Barcode", "Name", "Price", "IsLoan", "State"};
        // The five additions are bracketed by BeginUpdate/EndUpdate, the pairing the column tests
        // also use for bulk adds.
        grid->Columns().BeginUpdate();
        for (int i = 0; i < 5; ++i) {
            TXJColumn *c = grid->Columns().Add();
            c->SetFieldName(QString::fromLatin1(fields[i]));
            // The two adjacent captions that begin with "图书_" share one title band over two
            // leaves, as the title-tree tests build it.
            c->Title()->SetCaption(QString::fromUtf8(captions[i]));
        }
        grid->Columns().EndUpdate();
        // extra is OR'd in, so it can only add option flags to the grid's defaults, never clear
        // them.
        grid->setOptions(grid->Options() | extra);
        grid->setDataSource(&source);
        grid->resize(640, 360);
        grid->show();
        // Lets the show and resize events run before a test reads cell geometry or pixels.
        QApplication::processEvents();
    }

    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(grid.get(), Qt::Key(k), mods);
    }

    // CellRect is used here and below as viewport coordinates: clicks and grabs both go through
    // the viewport.
    QPoint cellCentre(int col, int row) const { return grid->CellRect(col, row).center(); }

    void click(int col, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, mods, cellCentre(col, row));
    }

    QImage cellImage(int col, int row)
    {
        const QImage all = grid->viewport()->grab().toImage();
        return all.copy(grid->CellRect(col, row));
    }

    // Maps a dataset record to a grid row: title rows first, then the record's place in the link's
    // window. With TitleOffset 1, firstRecord 3 and record 5, the result is row 3.
    int dataRowOfRecord(int record) const
    {
        return grid->TitleOffset() + record - grid->DataLink().firstRecord();
    }
};

/// Whether any pixel of the image is as the test wants it.
inline bool anyPixel(const QImage &img, const std::function<bool(const QColor &)> &wanted)
{
    // Stops at the first match; an empty image gives false.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (wanted(img.pixelColor(x, y)))
                return true;
    return false;
}

inline bool hasColour(const QImage &img, QRgb rgb)
{
    // Only the low 24 bits are compared, so alpha never decides a match.
    return anyPixel(img, [rgb](const QColor &c) { return (c.rgb() & 0xFFFFFF) == (rgb & 0xFFFFFF); });
}

inline bool hasReddish(const QImage &img)
{
    return anyPixel(img, [](const QColor &c) { return c.red() > 150 && c.green() < 90 && c.blue() < 90; });
}

inline bool hasDark(const QImage &img)
{
    return anyPixel(img, [](const QColor &c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; });
}

inline int countColour(const QImage &img, QRgb rgb)
{
    // Like hasColour, this ignores alpha, and it counts every matching pixel instead of stopping
    // at the first.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
    return n;
}

/// Answers the grid's notice (a modal message window) and remembers its text.
inline qj::test::ScriptedPrompt::Handler acceptNotice(QString *seen)
{
    // With seen null nothing is recorded but the notice is still accepted. Otherwise seen gets the
    // request text followed by the text of each QLabel in the dialog.
    return [seen](const qj::ui::PromptRequest &r) {
        if (seen) {
            *seen = r.text;
            if (r.dialog)
                for (QWidget *w : r.dialog->findChildren<QWidget *>())
                    if (auto *l = qobject_cast<QLabel *>(w))
                        *seen += l->text();
        }
        return qj::ui::PromptAnswer{QDialog::Accepted, {}, true};
    };
}

/// The grid with its cell editor open.
class CellEditor : public DbGrid {
protected:
    // Focus comes before choosing the column and opening the editor. The check is EXPECT, not
    // ASSERT, so a missing editor returns null and the test carries on.
    TXJDBGridInplaceEdit *editAt(int dataCol)
    {
        grid->activateWindow();
        grid->setFocus();
        grid->setSelectedIndex(dataCol);
        grid->ShowEditor();
        QApplication::processEvents();
        auto *e = static_cast<TXJDBGridInplaceEdit *>(grid->InplaceEditor());
        EXPECT_TRUE(e && e->isVisible());
        return e;
    }
    void typeInto(QWidget *w, const QString &text)
    {
        // The key code is the upper-cased character's code point, which matches Qt::Key for Latin
        // letters and digits; the event text carries the character as typed.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key(QChar(ch).toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
    }
    /// Where the operator's keys land: the cell editor while it shows, else the grid.
    QWidget *keyTarget() const
    {
        QWidget *e = grid->InplaceEditor();
        return e && e->isVisible() ? e : static_cast<QWidget *>(grid.get());
    }
    void press(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(keyTarget(), Qt::Key(k), mods);
    }
    void type(const QString &text)
    {
        // The target is chosen again for each character, so once a key opens the cell editor the
        // rest of the text goes into it.
        for (const QChar ch : text)
            typeInto(keyTarget(), QString(ch));
    }
    // Puts the clock back to its default after tests that set their own.
    void TearDown() override { qj::setClock({}); }
};

KELPO_FILE_ONLY_SUITE(CellEditor);

/// The grid over book copies in a real database, written through to Bookinfo on post.
class BookGrid : public CellEditor {
protected:
    qj::test::TestDatabase db{false};
    // Declared after db, so db is constructed before its connection is handed to the query.
    qj::db::Query query{db.connection()};

    struct Col {
        const char *field;
        const char *caption;
        // Zero leaves the column's default width; openBooks applies only positive widths.
        int width = 0;
    };

    // Codes are "B" plus i+1 padded to four digits (B0001 for i = 0); prices run 20.5 + i, and
    // Times is i.
    void addBooks(int count)
    {
        for (int i = 0; i < count; ++i)
            db.connection().exec(
                QStringLiteral("insert into Bookinfo (Code, Name, Writer, Publisher, BookPrice,"
                               " RegDate, Times) values (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("B%1").arg(i + 1, 4, 10, QLatin1Char('0')), kNames[i % kNames.size()],
                 QStringLiteral("作者%1").arg(i), QStringLiteral("人民文学出版社"), 20.5 + i,
                 QDate(2013, 5, 1).addDays(i), i});
    }

    void openBooks(const std::vector<Col> &columns, TXJDBGridOptions extra = {}, QSize size = {640, 360})
    {
        query.open(QStringLiteral("select Id, Code, Name, Writer, Publisher, BookPrice, RegDate, Times"
                                  " from Bookinfo order by Code"));
        // Writes from the query go to Bookinfo, with rows identified by Id.
        query.setUpdateTable(QStringLiteral("Bookinfo"), {QStringLiteral("Id")});
        source.setDataset(&query);
        grid = std::make_unique<TXJDBGrid>();
        grid->setFont(QFont(QStringLiteral("宋体"), 9));
        grid->setTitleFont(QFont(QStringLiteral("宋体"), 9));
        grid->Columns().BeginUpdate();
        for (const Col &c : columns) {
            TXJColumn *column = grid->Columns().Add();
            column->SetFieldName(QString::fromLatin1(c.field));
            column->Title()->SetCaption(QString::fromUtf8(c.caption));
            if (c.width > 0)
                column->SetWidth(c.width);
        }
        grid->Columns().EndUpdate();
        grid->setOptions(grid->Options() | extra);
        grid->setDataSource(&source);
        grid->resize(size);
        grid->show();
        // Unlike open(), this also activates and focuses the grid, so typing works without calling
        // editAt first.
        grid->activateWindow();
        grid->setFocus();
        QApplication::processEvents();
    }

    /// A column of a copy as the database holds it.
    QVariant stored(const char *column, const QString &code)
    {
        // The column name is spliced into the SQL text, while the code is bound as a parameter.
        return db.connection().scalar(
            QStringLiteral("select %1 from Bookinfo where Code = ?").arg(QString::fromLatin1(column)),
            {code});
    }
};
