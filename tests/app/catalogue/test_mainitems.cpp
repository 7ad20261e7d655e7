// The catalogue's items in the main window: each opens its window (the lists and word lists
// once, the class tree modally), "图书编目" also from its two picture buttons and Ctrl+F2, and
// each follows its module right ("出版社设置" has none).
#include "CatalogueTestBase.h"

#include "app/catalogue/CatalogueWindows.h"
#include "app/catalogue/uBookData.h"
#include "app/catalogue/uBookPubData.h"
#include "app/catalogue/uFirstData.h"
#include "app/catalogue/uMagzData.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uMain.h"
#include "lib/controls/uXJGifButton.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>

using namespace qj::test;

namespace {

// The user is Admin, and the login prompt on show is turned off. The catalogue windows are
// registered before ApplyUserRights, so their actions exist when the rights are applied.
class MainItems : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        ProgramSession().userCode = QStringLiteral("Admin");
        main = std::make_unique<TFrmMain>();
        main->setLoginOnShow(false);
        registerCatalogueWindows(*main);
        main->ApplyUserRights();
        main->show();
    }
    // The main window and its sub-windows are destroyed before the base TearDown runs.
    void TearDown() override
    {
        main.reset();
        CatalogueWindowTest::TearDown();
    }
    // This counts the MDI sub-windows whose widget is a T, which is how "opens once" is measured.
    template <class T>
    int windowsOf() const
    {
        int n = 0;
        for (QMdiSubWindow *sub : main->mdiArea()->subWindowList())
            n += qobject_cast<T *>(sub->widget()) ? 1 : 0;
        return n;
    }
    QAction *action(const char *name) const { return main->findAction(QString::fromLatin1(name)); }

    std::unique_ptr<TFrmMain> main;
};

} // namespace

TEST_F(MainItems, EachItemOpensItsWindowOnce)
{
    ScriptedPrompt prompt;
    // The menu item, both picture buttons and, through the shortcut, Ctrl+F2 all lead to the same
    // book window. Three triggers still leave just one.
    action("NBookSet")->trigger();
    main->pictureButton(QStringLiteral("GbtBookSet"))->click();
    main->pictureButton(QStringLiteral("GbtBookSet1"))->click();
    EXPECT_EQ(windowsOf<TFrmBookData>(), 1);
    EXPECT_EQ(action("NBookSet")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F2));
    action("NMagzSet")->trigger();
    main->pictureButton(QStringLiteral("GbtMagzSet"))->click();
    main->pictureButton(QStringLiteral("GbtMagzSet1"))->click();
    EXPECT_EQ(windowsOf<TFrmMagzData>(), 1);
    EXPECT_EQ(windowsOf<TFrmBookData>(), 1) << "the periodical list is a window of its own";
    EXPECT_EQ(action("NMagzSet")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F3));

    action("NBookWordSet")->trigger();
    action("NBookWordSet")->trigger();
    EXPECT_EQ(windowsOf<TFrmFirstData>(), 1);
    action("N21")->trigger();
    EXPECT_EQ(windowsOf<TFrmBookPubData>(), 1);

    bool shown = false;
    // The class tree is modal, so it is seen only through the prompt handler. The handler records
    // that it was shown and closes it.
    prompt.handle(withDialog<TFrmSortSet>([&](TFrmSortSet &tree) {
        shown = true;
        tree.TbtExit->click();
    }));
    action("NBookSortSet")->trigger();
    EXPECT_TRUE(shown);
}

TEST_F(MainItems, TheItemsFollowTheirModuleRights)
{
    struct Case {
        int module;
        const char *item;
    } const cases[] = {{0, "NBookSet"}, {1, "NBookSortSet"}, {2, "NBookWordSet"}, {23, "NMagzSet"}};
    // Each case unchecks one module for Admin, reapplies the rights and checks the item. It then
    // restores the right, so the next case starts with every right.
    for (const Case &c : cases) {
        conn().exec(QStringLiteral("update UserModule set IfCheck=? where UseCode='Admin' and ModuleId=?"),
                    {false, c.module});
        main->ApplyUserRights();
        EXPECT_FALSE(action(c.item)->isEnabled()) << c.item;
        conn().exec(QStringLiteral("update UserModule set IfCheck=? where UseCode='Admin' and ModuleId=?"),
                    {true, c.module});
    }
    // With every module unchecked, the picture buttons follow the catalogue rights and go
    // disabled.
    conn().exec(QStringLiteral("update UserModule set IfCheck=? where UseCode='Admin'"), {false});
    main->ApplyUserRights();
    EXPECT_FALSE(main->pictureButton(QStringLiteral("GbtBookSet"))->isEnabled());
    EXPECT_FALSE(main->pictureButton(QStringLiteral("GbtBookSet1"))->isEnabled());
    EXPECT_FALSE(main->pictureButton(QStringLiteral("GbtMagzSet1"))->isEnabled());
    EXPECT_TRUE(action("N21")->isEnabled()); // "出版社设置" has no module of its own
}
