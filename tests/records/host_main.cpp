// The tests' stock document in a window, to try the framework by hand: the cell and row buttons
// open the search dialog, the date picker and their kin; a name typed for a code opens the
// part-name picker or the new-material dialog. On a fresh database of the test fixture; the
// engine is the tests' (the file, or the server KELPO_TEST_PGHOST names). Not installed.
#include "HostWindow.h"
#include "RecordsFixture.h"

#include "app/shell/SystemTables.h"
#include "lib/records/uXJDBVGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/ui/Application.h"

#include <QFont>
#include <QLayout>

int main(int argc, char **argv)
{
    qj::ui::Application app(argc, argv);
    qj::ui::installFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("宋体"), 9));
    qj::test::RecordsDatabase db;
    db.storeStructures();
    qj::test::HostWindow host(QStringLiteral("R001"));
    // The current line on its side, as a form places a vertical grid.
    qj::db::DataSource source(&host.Document);
    auto *lines = new qj::records::TXJDBVGrid(&host);
    lines->setObjectName(QStringLiteral("dbvStock"));
    lines->setDataSource(&source);
    for (int i = 0; i < host.Document.MstSections.Count(); ++i) {
        const qj::records::TMstSection *s = host.Document.MstSections[i];
        if (!s->Visible)
            continue;
        qj::records::TVColumn *c = lines->Columns().Add();
        c->SetFieldName(s->FieldName);
        c->Title()->SetCaption(s->CFieldName);
        if (!s->ActionType.isEmpty())
            c->SetButtonStyle(cbsEllipsis);
    }
    host.layout()->addWidget(lines);
    host.resize(760, 640);
    host.show();
    const int rc = app.exec();
    lines->setDataSource(nullptr);
    return rc;
}
