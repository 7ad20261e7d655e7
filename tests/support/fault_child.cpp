// kelpo_fault_child: a workstation that runs one write path of the real code over and over until
// it is killed, for the tests of what a database keeps when the power goes in the middle of a save.
//   kelpo_fault_child PATH --file FILE | --server CONNINFO
// PATH is "desk" (a desk lends the books B001..B010 to R001 in one save, then takes them back
// in one save) or "import" (ten readers imported in one transaction, then deleted in one). It
// says "ready" once the database is open and the loop begins.
#include "app/circulation/DeskEngine.h"
#include "app/circulation/DeskQuestions.h"
#include "app/catalogue/ImportRows.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Every box the desk shows is answered at once: nobody sits at this workstation.
class NobodyAtTheDesk : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &r) override
    {
        qj::ui::PromptAnswer a;
        a.button = r.defaultButton != QMessageBox::NoButton ? r.defaultButton : QMessageBox::Ok;
        return a;
    }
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
        rows.appendRecord({QStringLiteral("I%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("读者%1").arg(i)});
    ImportRequest request;
    request.table = QStringLiteral("ReaderInfo");
    request.keyField = ImportKeyField(request.table);
    request.mapping = {{QStringLiteral("Code"), QString(), QString(), QStringLiteral("编号"), QString()},
                       {QStringLiteral("Name"), QString(), QString(), QStringLiteral("姓名"), QString()}};
    for (;;) {
        ImportRows(c, rows, request);
        qj::db::runInTransaction(c, [&c] { c.exec(QStringLiteral("delete from Readerinfo where Code like 'I%'")); });
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    NobodyAtTheDesk nobody;
    qj::ui::setResponder(&nobody);
    const qj::db::DatabaseTarget target = args[2] == QLatin1String("--server")
                                              ? qj::db::DatabaseTarget::postgres(args[3])
                                              : qj::db::DatabaseTarget::file(args[3]);
    qj::db::Connection c;
    QString error;
    if (!c.open(target, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (args[1] == QLatin1String("desk"))
        deskLoop(c);
    else if (args[1] == QLatin1String("import"))
        importLoop(c);
    return 2;
}
