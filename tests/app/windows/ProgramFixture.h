#pragma once
// The whole program on a fresh library: the main window with every window on its menus, and the
// operator Admin (every right) logged in on 2013-05-20.
#include "app/shell/uMain.h"
#include "app/windows/AppWindows.h"
#include "tests/app/shell/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

class ProgramTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        main = std::make_unique<TFrmMain>();
        main->setLoginOnShow(false);
        registerProgramWindows(*main);
        main->resize(1400, 900);
        main->show();
        ProgramSession().userCode = QStringLiteral("Admin");
        ProgramSession().userName = QStringLiteral("管理员");
        ProgramSession().businessDate = QDate(2013, 5, 20);
        main->ApplyUserRights();
    }
    void TearDown() override
    {
        ProgramSession().userCode.clear(); // no exit question while the window is destroyed
        main.reset();
        ShellTest::TearDown();
    }

    /// The classes of the windows open in the main window, once closed ones have gone.
    QStringList openWindows() const
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList classes;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            if (sub->widget())
                classes << QString::fromLatin1(sub->widget()->metaObject()->className());
        classes.sort();
        return classes;
    }

    std::unique_ptr<TFrmMain> main;
};
