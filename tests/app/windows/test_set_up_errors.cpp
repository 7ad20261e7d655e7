// A window opened at the moment the server dropped the session (a restart) meets a database
// error while it sets itself up: it shows the error and closes, never staying half built (a list
// without columns showing raw fields, a desk without columns, a dialog without its row).
#include "ProgramFixture.h"

#include "tests/support/SessionDrop.h"

#include <QAction>

using qj::test::ScriptedPrompt;

TEST_F(ProgramTest, AWindowWhoseSetUpMeetsADroppedSessionShowsTheErrorAndCloses)
{
    qj::test::SessionDrop drop(*db, conn());
    struct Case {
        const char *item;
        bool modal;
    };
    const Case cases[] = {
        {"NReaderSet", false},     // a list window
        {"NBorrow", false},        // a lending desk
        {"NReaderWordSet", false}, // a word list
        {"NQryExcced", true},      // a query window, shown modally
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item);
        drop.dropNow();
        ScriptedPrompt prompt;
        bool closedAfterTheBox = false;
        if (c.modal)
            prompt.handle([&](const qj::ui::PromptRequest &request) {
                request.dialog->show();
                QCoreApplication::processEvents();
                closedAfterTheBox = !request.dialog->isVisible();
                request.dialog->hide();
                return qj::ui::PromptAnswer{request.dialog->result(), {}, true};
            });
        prompt.button(QMessageBox::Ok);
        main->findAction(QString::fromLatin1(c.item))->trigger();
        EXPECT_EQ(prompt.messages().size(), 1) << "the error box";
        if (c.modal) {
            EXPECT_TRUE(closedAfterTheBox);
        }
        EXPECT_EQ(openWindows(), QStringList());
    }
}
