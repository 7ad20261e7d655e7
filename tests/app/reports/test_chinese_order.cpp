// Every list, finder, combo and query of the program puts Chinese text in the order of the
// national code table (GBK, pinyin order for the common characters), never in the order of the
// characters' code points. The test opens every window of the main menu as an operator would,
// with the edit, condition and finder dialogs they open, and reads every statement the database
// runs meanwhile: each one that orders its rows by a column holding Chinese must give them in
// GBK order. A statement added later is caught as soon as a window runs it.
#include "ReportsFixture.h"

#include "app/admin/AdminWindows.h"
#include "app/bases/uBaseCond.h"
#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"
#include "app/bases/uWordList.h"
#include "app/catalogue/CatalogueWindows.h"
#include "app/circulation/CirculationWindows.h"
#include "app/reports/ReportWindows.h"
#include "platform/db/Query.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCodec>
#include <QToolButton>

#include <sqlite3.h>

namespace {

/// Answers every question of the walk as an operator looking around would: no to every
/// question, cancel to every file and input box; a window is looked at and closed, a condition
/// dialog accepted as it opens, an edit dialog's finder and picker buttons tried once.
class Walker : public qj::ui::PromptResponder {
public:
    Walker() { m_previous = qj::ui::setResponder(this); }
    ~Walker() override { qj::ui::setResponder(m_previous); }

    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &request) override
    {
        using Kind = qj::ui::PromptRequest::Kind;
        if (request.kind != Kind::Dialog) {
            const auto b = request.buttons;
            const int button = b.testFlag(QMessageBox::No)       ? QMessageBox::No
                               : b.testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                                 : QMessageBox::Ok;
            return {button, {}, false};
        }
        QDialog *dialog = request.dialog;
        dialog->show();
        QApplication::processEvents();
        opened << QString::fromLatin1(dialog->metaObject()->className());
        if (m_depth < 2) {
            ++m_depth;
            if (auto *cond = qobject_cast<TFrmBaseCond *>(dialog)) {
                cond->BtConfirm->click();
            } else if (qobject_cast<TFrmBaseDataEdit *>(dialog)) {
                for (QToolButton *b : dialog->findChildren<QToolButton *>())
                    if (b->isVisible() && b->isEnabled() && b->objectName() != QLatin1String("DateButton"))
                        b->click();
            }
            --m_depth;
        }
        const int result = dialog->isVisible() ? int(QDialog::Rejected) : dialog->result();
        dialog->hide();
        return {result, {}, true};
    }

    QStringList opened;

private:
    qj::ui::PromptResponder *m_previous = nullptr;
    int m_depth = 0;
};

/// The statements the database file runs, with their values in place.
class StatementTrace {
public:
    explicit StatementTrace(sqlite3 *db)
        : m_db(db)
    {
        sqlite3_trace_v2(db, SQLITE_TRACE_STMT, &StatementTrace::seen, this);
    }
    ~StatementTrace() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    QStringList statements;

private:
    static int seen(unsigned, void *self, void *statement, void *)
    {
        if (char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(statement))) {
            static_cast<StatementTrace *>(self)->statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        }
        return 0;
    }
    sqlite3 *m_db;
};

struct OrderTerm {
    QString column;
    bool descending = false;
};

/// The column a statement's rows are ordered by first (its last "order by", the one that
/// orders what it gives), without table alias or collation; no column when it orders by an
/// expression.
OrderTerm firstOrderTerm(const QString &sql)
{
    const qsizetype at = sql.lastIndexOf(
        QRegularExpression(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption));
    if (at < 0)
        return {};
    static const QRegularExpression term(
        QStringLiteral("^\\s*by\\s+(?:\\w+\\.)?(\\w+)\\s*(?:collate\\s+\\w+\\s*)?"
                       "(asc|desc)?\\s*(?:,|\\)|limit\\b|$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = term.match(sql.mid(at + 5));
    if (!m.hasMatch())
        return {};
    return {m.captured(1), m.captured(2).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0};
}

bool hasChinese(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

QByteArray gbk(const QString &text) { return QTextCodec::codecForName("GBK")->fromUnicode(text); }

class ChineseOrder : public ReportsTest {
protected:
    void SetUp() override
    {
        ReportsTest::SetUp();
        // Three names in each list whose code points run in another order than their GBK codes
        // (阿 U+963F B0A2, 北 U+5317 B1B1, 成 U+6210 B3C9).
        const QStringList words{QStringLiteral("阿尔山"), QStringLiteral("北京"), QStringLiteral("成都")};
        for (const char *table :
             {"ReaderType", "Readerdept", "ReaderAddr", "ReaderRemark", "BookRemark", "Booksupplier",
              "Bookattch", "Bookposi", "Bookgrade", "Booklang", "BookPrint", "Booksize"})
            for (const QString &w : words)
                conn().exec(QStringLiteral("insert into %1(Code) values (?)").arg(QString::fromLatin1(table)),
                            {w});
        for (int i = 0; i < words.size(); ++i) {
            conn().exec(QStringLiteral(
                            "insert into Readerinfo(Code, Name, SortCode, Department) values (?, ?, ?, ?)"),
                        {QStringLiteral("W%1").arg(i), words[i], words[i], words[i]});
            conn().exec(QStringLiteral("insert into BookPub(Code, Isbn) values (?, ?)"),
                        {words[i], QStringLiteral("7-90%1").arg(i)});
        }
    }
};

} // namespace

TEST_F(ChineseOrder, EveryListFinderComboAndQueryOrdersChineseTextAsGbkDoes)
{
    SKIP_ON_SERVER("the statements are read from the database file's trace");
    TFrmMain main;
    main.setLoginOnShow(false);
    registerAdminWindows(main);
    registerCirculationWindows(main);
    registerCatalogueWindows(main);
    registerReportWindows(main);
    ProgramSession().userCode = QStringLiteral("Admin");
    main.ApplyUserRights();
    main.show();

    Walker walker;
    StatementTrace trace(conn().handle());
    // The windows of the work menus; the administration and help menus open none of these.
    for (const char *menu : {"MenuBaseInfo", "MenuBill", "MenuQuery", "N16"}) {
        auto *m = main.findChild<QMenu *>(QString::fromLatin1(menu));
        ASSERT_NE(m, nullptr) << menu;
        QList<QAction *> items;
        std::function<void(QMenu *)> collect = [&](QMenu *from) {
            for (QAction *a : from->actions()) {
                if (a->menu())
                    collect(a->menu());
                else if (!a->isSeparator() && a->objectName() != QLatin1String("NExit"))
                    items << a;
            }
        };
        collect(m);
        for (QAction *a : items)
            a->trigger();
    }
    // The lists opened in the main window: their add and search dialogs, every word list.
    for (QMdiSubWindow *sub : main.mdiArea()->subWindowList()) {
        if (auto *list = qobject_cast<TMDIBaseData *>(sub->widget())) {
            for (QToolButton *b : {list->BtAdd, list->SbtFind})
                if (b && b->isEnabled())
                    b->click();
        } else if (auto *words = qobject_cast<TFrmWordList *>(sub->widget())) {
            for (QToolButton *b : words->findChildren<QToolButton *>())
                if (b->isEnabled() && b->objectName().startsWith(QLatin1String("S"), Qt::CaseInsensitive))
                    b->click();
        }
    }
    EXPECT_GT(walker.opened.size(), 20) << "the walk opened the program's dialogs";

    int checked = 0;
    QStringList wrong;
    const QStringList statements = trace.statements;
    for (const QString &sql : statements) {
        if (!sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            continue;
        const OrderTerm order = firstOrderTerm(sql);
        if (order.column.isEmpty())
            continue;
        qj::db::Query rows(conn());
        rows.open(sql);
        const qj::db::Field *f = rows.findField(order.column);
        if (!f)
            continue;
        QStringList chinese;
        for (int r = 0; r < rows.recordCount(); ++r) {
            const QString v = rows.value(r, f->index()).toString();
            if (hasChinese(v))
                chinese << v;
        }
        if (chinese.size() < 2)
            continue;
        ++checked;
        for (int i = 1; i < chinese.size(); ++i) {
            const QByteArray before = gbk(chinese[i - 1]), after = gbk(chinese[i]);
            if (order.descending ? before < after : before > after) {
                wrong << order.column + QStringLiteral(" (") + chinese.join(QLatin1Char(' ')) +
                             QStringLiteral("): ") + sql;
                break;
            }
        }
    }
    EXPECT_GT(checked, 5) << "statements ordering Chinese rows were seen";
    wrong.removeDuplicates();
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}
