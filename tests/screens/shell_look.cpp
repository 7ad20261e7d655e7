// A look at the main window's dress as the operator sees it: the XP menus (one open, with its
// strip, tick, shortcut and a selected item; the raised bar item), the menus of an operator
// without rights, and the picture buttons. Written only when KELPO_SCREENS names a folder.
#include "app/shell/uMain.h"
#include "tests/app/shell/ShellFixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QPainter>

namespace {

class LookScreens : public ShellTest {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("KELPO_SCREENS"))
            GTEST_SKIP() << "KELPO_SCREENS names the folder for screenshots";
        ShellTest::SetUp();
        out = qEnvironmentVariable("KELPO_SCREENS");
        main = std::make_unique<TFrmMain>();
        main->setLoginOnShow(false);
        main->resize(1024, 700);
    }
    void TearDown() override
    {
        ProgramSession().userCode.clear();
        main.reset();
        if (!out.isEmpty())
            ShellTest::TearDown();
    }

    bool login(const QString &code, const QString &password)
    {
        qj::test::ScriptedPrompt prompt;
        prompt.handle(loginWith(code, password)).handle(confirmDate(QDate(2013, 5, 5)));
        return main->runLoginSequence();
    }

    /// The main window with one bar menu open and an item of it selected.
    QImage withMenuOpen(const char *menuName, int selected)
    {
        main->show();
        QApplication::processEvents();
        QMenu *menu = main->findAction(QString::fromLatin1(menuName))->menu();
        QMenuBar *bar = main->menuBar();
        bar->setActiveAction(menu->menuAction());
        QApplication::processEvents();
        if (selected >= 0)
            menu->setActiveAction(menu->actions().at(selected));
        QApplication::processEvents();
        QImage shot = main->grab().toImage();
        QPainter p(&shot);
        p.drawPixmap(main->mapFromGlobal(menu->pos()), menu->grab());
        p.end();
        menu->hide();
        return shot;
    }

    QString out;
    std::unique_ptr<TFrmMain> main;
};

} // namespace

TEST_F(LookScreens, helpMenuOpenAndAnOperatorWithoutRights)
{
    ASSERT_TRUE(login(QStringLiteral("Admin"), QString()));
    withMenuOpen("H1", 4).save(out + QStringLiteral("/look-main-help-menu.png"));
    withMenuOpen("MenuBaseInfo", 4).save(out + QStringLiteral("/look-main-base-menu.png"));

    addOperator(QStringLiteral("Lee"), QStringLiteral("李明"), QString(), true);
    ProgramSession().userCode = QStringLiteral("Lee");
    main->ApplyUserRights();
    withMenuOpen("MenuBaseInfo", 0).save(out + QStringLiteral("/look-main-base-menu-no-rights.png"));
    withMenuOpen("MenuQuery", 3).save(out + QStringLiteral("/look-main-query-menu-no-rights.png"));
}
