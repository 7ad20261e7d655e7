// kelpo_fault_child: a workstation that runs one write path of the real code over and over until
// it is killed, for the tests of what a database keeps when the power goes in the middle of a save.
//   kelpo_fault_child PATH --file FILE | --server CONNINFO  --dir PROGRAMDIR
// PATH is
//   "desk"    a desk lends the books B001..B010 to R001 in one save, then takes them back in one;
//   "import"  ten readers imported in one transaction, then deleted in one;
//   "fine"    the fine desk charges R001's fine of B001 with two days off, then the fine is
//             made unpaid again;
//   "rename"  the class tree's window renames class 0009 ("I") back and forth;
//   "compact" the database compacted (Data/kelpo.tmp) again and again;
//   "restore" Backup/kelpo.QJB restored, then the books after B020 deleted.
// PROGRAMDIR is the folder of ConSQL.ini, Data/ and Backup/. It says "ready" once the
// database is open and the loop begins.
#include "app/catalogue/ImportRows.h"
#include "app/catalogue/uSortSet.h"
#include "app/circulation/DeskEngine.h"
#include "app/circulation/DeskQuestions.h"
#include "app/circulation/FineDesk.h"
#include "app/shell/SystemTables.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Maintenance.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

// Every box the desk shows is answered at once: nobody sits at this workstation.
class NobodyAtTheDesk : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &r) override
    {
        qj::ui::PromptAnswer a;
        if (auto *dialog = qobject_cast<TFrmSortSetEdit *>(r.dialog)) {
            // The class dialog: the name typed in, confirmed.
            dialog->show();
            dialog->EditName->setText(className);
            dialog->BtOk->click();
            a.button = dialog->result();
            dialog->hide();
            return a;
        }
        a.button = r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
        return a;
    }
    QString className; ///< what the class dialog is given
};

QStringList bookCodes()
{
    QStringList codes;
    for (int i = 1; i <= 10; ++i)
        codes << QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
    return codes;
}

void deskLoop(qj::db::Connection &c)
{
    Session session;
    session.businessDate = QDate(2013, 5, 20);
    session.userName = QStringLiteral("管理员甲");
    qj::circ::OperatorQuestions questions;
    for (;;) {
        for (qj::circ::DeskMode mode : {qj::circ::DeskMode::Borrow, qj::circ::DeskMode::Return}) {
            qj::circ::DeskEngine desk(c, qj::circ::DeskProfile::books(), session, questions);
            desk.setMode(mode);
            desk.loadReader(QStringLiteral("R001"));
            for (const QString &code : bookCodes())
                desk.enterCode(code);
            try {
                desk.save();
            } catch (const qj::SilentAbort &) {
            }
        }
    }
}

void importLoop(qj::db::Connection &c)
{
    qj::db::MemTable rows({{QStringLiteral("编号"), qj::db::FieldKind::Text, 20},
                           {QStringLiteral("姓名"), qj::db::FieldKind::Text, 20}});
    for (int i = 1; i <= 10; ++i)
        rows.appendRecord(
            {QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(i)});
    ImportRequest request;
    request.table = QStringLiteral("ReaderInfo");
    request.keyField = ImportKeyField(request.table);
    request.mapping = {{QStringLiteral("Code"), QString(), QString(), QStringLiteral("编号"), QString()},
                       {QStringLiteral("Name"), QString(), QString(), QStringLiteral("姓名"), QString()}};
    for (;;) {
        ImportRows(c, rows, request);
        qj::db::runInTransaction(
            c, [&c] { c.exec(QStringLiteral("delete from Readerinfo where Code like 'I%'")); });
    }
}

void fineLoop(qj::db::Connection &c)
{
    ProgramSession().bookFinePerDay = qj::db::Currency::fromString(QStringLiteral("0.5"));
    qj::circ::OperatorQuestions questions;
    for (;;) {
        qj::circ::FineDesk desk(c, qj::circ::FineProfile::books(), questions);
        if (desk.loadReader(QStringLiteral("R001")) && desk.pick(0)) {
            try {
                desk.charge(2);
            } catch (const qj::SilentAbort &) {
            }
        }
        c.exec(QStringLiteral("update Borrowinfo set IsPay=?, ExceedFund=2.5 where Code='B001'"), {false});
    }
}

void renameLoop(TFrmSortSet &window, NobodyAtTheDesk &nobody)
{
    QTreeWidgetItem *literature = window.nodeOf(QStringLiteral("0009"));
    if (!literature)
        std::exit(1);
    for (int i = 0;; ++i) {
        window.Tvtemp->setCurrentItem(literature);
        nobody.className = i % 2 ? QStringLiteral("文学") : QStringLiteral("文学作品");
        window.TbtEdit->click();
    }
}

void compactLoop(qj::db::Connection &c, const QDir &dir)
{
    for (;;)
        qj::db::compactDatabase(c, dir.filePath(QStringLiteral("Data/kelpo.tmp")));
}

void restoreLoop(qj::db::Connection &c, const QDir &dir)
{
    for (;;) {
        qj::db::restoreDatabase(c, dir.filePath(QStringLiteral("Backup/kelpo.QJB")),
                                dir.filePath(QStringLiteral("Data/kelpo.tmp")));
        qj::db::runInTransaction(
            c, [&c] { c.exec(QStringLiteral("delete from Bookinfo where Code > 'B020'")); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    // The class tree is a window: drawn nowhere.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 6 || args[4] != QLatin1String("--dir"))
        return 2;
    NobodyAtTheDesk nobody;
    qj::ui::setResponder(&nobody);
    const QDir dir(args[5]);
    qj::setProgramDir(dir.path());
    const qj::db::DatabaseTarget target = args[2] == QLatin1String("--server")
                                              ? qj::db::DatabaseTarget::postgres(args[3])
                                              : qj::db::DatabaseTarget::file(args[3]);
    qj::db::Connection c;
    QString error;
    if (!c.open(target, systemTables(), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    // The windows' data module, on the same database as named in the folder's ConSQL.ini.
    std::unique_ptr<TDMData> data;
    std::unique_ptr<TFrmSortSet> tree;
    if (args[1] == QLatin1String("rename")) {
        data = std::make_unique<TDMData>();
        if (data->open() != TDMData::CreateResult::Ok)
            return 1;
        DMData = data.get();
        ProgramSession().userCode = QStringLiteral("Admin"); // the first operator holds every right
        tree = std::make_unique<TFrmSortSet>(data->ADOConnection1);
        tree->show();
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (args[1] == QLatin1String("desk"))
        deskLoop(c);
    else if (args[1] == QLatin1String("import"))
        importLoop(c);
    else if (args[1] == QLatin1String("fine"))
        fineLoop(c);
    else if (args[1] == QLatin1String("rename"))
        renameLoop(*tree, nobody);
    else if (args[1] == QLatin1String("compact"))
        compactLoop(c, dir);
    else if (args[1] == QLatin1String("restore"))
        restoreLoop(c, dir);
    return 2;
}
