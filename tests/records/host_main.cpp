// The tests' stock document in a window, to try the framework by hand: the cell and row buttons
// open the search dialog, the date picker and their kin; a name typed for a code opens the
// part-name picker or the new-material dialog. On a fresh database of the test fixture; the
// engine is the tests' (the file, or the server KELPO_TEST_PGHOST names). Not installed.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "app/shell/SystemTables.h"
#include "platform/db/Connection.h"
#include "platform/ui/Application.h"

#include <QFont>

int main(int argc, char **argv)
{
    qj::ui::Application app(argc, argv);
    qj::ui::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::HostWindow host(QStringLiteral("R001"));
    host.addLineView();
    host.resize(760, 640);
    host.show();
    return app.exec();
}
