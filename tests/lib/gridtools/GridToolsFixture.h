#pragma once
// A data grid over a small in-memory list of books, in a shown and active window, so that
// the focus moves as it does on a desk: the ground of the grid tools' tests.
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Clock.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>
#include <memory>

class GridTools : public ::testing::Test {
protected:
    /// Columns: 条码 Code, 书名 Name, 定价 Price (money), 页数 Pages, 登记日期 RegDate, 借出 IsLoan,
    /// 备注 Remarks (memo).
    static std::vector<qj::db::FieldDef> bookFields()
    {
        return {{QStringLiteral("Code"), qj::db::FieldKind::Text, 12},
                {QStringLiteral("Name"), qj::db::FieldKind::Text, 60},
                {QStringLiteral("Price"), qj::db::FieldKind::Currency, 0},
                {QStringLiteral("Pages"), qj::db::FieldKind::Long, 0},
                {QStringLiteral("RegDate"), qj::db::FieldKind::Date, 0},
                {QStringLiteral("IsLoan"), qj::db::FieldKind::Boolean, 0},
                {QStringLiteral("Remarks"), qj::db::FieldKind::Memo, 0}};
    }
    qj::db::MemTable books{bookFields()};
    qj::db::DataSource source;
    std::unique_ptr<QWidget> window;
    TXJDBGrid *grid = nullptr;

    void SetUp() override
    {
        qj::setClock([] { return QDateTime(QDate(2013, 3, 18), QTime(14, 30, 5)); });
    }
    void TearDown() override
    {
        window.reset();
        qj::setClock({});
    }

    void addBook(const QString &code, const QString &name, const char *price, int pages, bool loan,
                 const QVariant &remarks = QVariant())
    {
        books.appendRecord(
            {code, name, QString::fromLatin1(price), pages, QDate(2012, 1, pages % 28 + 1), loan, remarks});
    }

    /// Six books, Chinese and Latin titles, in a table emptied first; the grid on the first.
    void fillBooks()
    {
        window.reset();
        books.close();
        books.create(bookFields());
        addBook(QStringLiteral("B001"), QStringLiteral("红楼梦"), "35.50", 120, true);
        addBook(QStringLiteral("B002"), QStringLiteral("Gone with the Wind"), "12.25", 300, false);
        addBook(QStringLiteral("B003"), QStringLiteral("三国演义"), "40.00", 80, false);
        addBook(QStringLiteral("B004"), QStringLiteral("gone girl"), "0.10", 250, true);
        addBook(QStringLiteral("B005"), QStringLiteral("三字经"), "8.05", 30, false);
        addBook(QStringLiteral("B006"), QStringLiteral("<b>&\"引号\""), "1.00", 10, false);
        books.first();
    }

    void open()
    {
        source.setDataset(&books);
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("图书编目"));
        auto *layout = new QVBoxLayout(window.get());
        grid = new TXJDBGrid(window.get());
        layout->addWidget(grid);
        grid->setFont(QFont(QStringLiteral("宋体"), 9));
        grid->setTitleFont(QFont(QStringLiteral("宋体"), 9));
        const char *columns[][2] = {{"Code", "条码"},   {"Name", "书名"},        {"Price", "定价"},
                                    {"Pages", "页数"},  {"RegDate", "登记日期"}, {"IsLoan", "借出"},
                                    {"Remarks", "备注"}};
        grid->Columns().BeginUpdate();
        for (auto &c : columns) {
            TXJColumn *col = grid->Columns().Add();
            col->SetFieldName(QString::fromLatin1(c[0]));
            col->Title()->SetCaption(QString::fromUtf8(c[1]));
        }
        grid->Columns().EndUpdate();
        grid->setDataSource(&source);
        window->resize(760, 360);
        window->show();
        QApplication::setActiveWindow(window.get());
        grid->setFocus();
        QApplication::processEvents();
    }

    /// The name of the current book.
    QString current() const { return books.fieldByName(QStringLiteral("Name")).asString(); }
    void gotoName(const QString &name) { ASSERT_TRUE(books.locate(QStringLiteral("Name"), name)); }
    /// Makes the column of that field the grid's current one.
    void selectField(const char *field)
    {
        for (int i = 0; i < grid->Columns().Count(); ++i)
            if (grid->Columns()[i]->FieldName() == QLatin1String(field))
                grid->setSelectedIndex(i);
    }
};

KELPO_FILE_ONLY_SUITE(GridTools);
