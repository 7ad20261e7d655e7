// Acquisition's items in the main window: each opens its list once and follows its module right.
#include "AcquisitionTestBase.h"

#include "app/catalogue/CatalogueWindows.h"
#include "app/catalogue/uBookPreData.h"
#include "app/catalogue/uBookRejectData.h"
#include "app/catalogue/uBookShortData.h"
#include "app/catalogue/uMagzOrderData.h"
#include "app/catalogue/uMagzRejectData.h"
#include "app/shell/uMain.h"

#include <QAction>
#include <QMdiSubWindow>

using namespace qj::test;

// Each action is triggered twice, and the subwindows whose widget has the expected class are
// counted afterwards. Then the Admin row for the case's module is switched off and back on, and
// the action's enabled state is checked after each ApplyUserRights.
TEST_F(AcquisitionTest, EachItemOpensItsListOnceAndFollowsItsRight)
{
    ScriptedPrompt prompt;
    ProgramSession().userCode = QStringLiteral("Admin");
    TFrmMain main;
    main.setLoginOnShow(false);
    registerCatalogueWindows(main);
    main.ApplyUserRights();
    main.show();
    struct Case {
        const char *item;
        int module;
        const QMetaObject *window;
        const char *caption;
    } const cases[] = {
        {"NBookPreSet", 34, &TFrmBookPreData::staticMetaObject, "图书预编"},
        {"NBookShort", 7, &TFrmBookShortData::staticMetaObject, "图书征订"},
        {"NMagzOrder", 24, &TFrmMagzOrderData::staticMetaObject, "期刊征订"},
        {"NBookReject", 6, &TFrmBookRejectData::staticMetaObject, "图书报废"},
        {"NMagzReject", 25, &TFrmMagzRejectData::staticMetaObject, "期刊报废"},
    };
    for (const Case &c : cases) {
        QAction *item = main.findAction(QString::fromLatin1(c.item));
        ASSERT_NE(item, nullptr) << c.item;
        // The second trigger is what tests "once": a repeated trigger must bring back the window
        // already open instead of adding another subwindow with the same class.
        item->trigger();
        item->trigger();
        int open = 0;
        // Windows are matched by the widget's meta-object, so a subwindow of any other class, or a
        // second one of this class, shows up in the count.
        for (QMdiSubWindow *sub : main.mdiArea()->subWindowList())
            if (sub->widget()->metaObject() == c.window) {
                ++open;
                EXPECT_EQ(sub->widget()->windowTitle(), QString::fromUtf8(c.caption));
            }
        EXPECT_EQ(open, 1) << c.item;

        // Clearing IfCheck on the Admin row for this module id takes the right away. The action
        // only changes when ApplyUserRights runs again on the next line.
        conn().exec(QStringLiteral("update UserModule set IfCheck=? where UseCode='Admin' and ModuleId=?"),
                    {false, c.module});
        main.ApplyUserRights();
        EXPECT_FALSE(item->isEnabled()) << c.item;
        // The right is restored before the next case, so each case starts with its own action
        // enabled and every earlier case's action is back on.
        conn().exec(QStringLiteral("update UserModule set IfCheck=? where UseCode='Admin' and ModuleId=?"),
                    {true, c.module});
        main.ApplyUserRights();
        EXPECT_TRUE(item->isEnabled()) << c.item;
    }
}
