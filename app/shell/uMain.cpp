/*
 * Builds the main window and runs the session. The constructor makes the menus, picture buttons,
 * status panels and look, then disables every item moduleItems ties to a module right. On the
 * first show, InitForm runs the login, reads the operator's rights, enables allowed items, starts
 * the date clock and calls the after-login hooks. Items live by name in m_actions, which
 * findAction, the buttons and the rights code share. Child windows open through OpenMdiChild, one
 * per class; an operator change or program close asks every window before closing any.
 */
#include "uMain.h"

#include "AcctInfo.h"
#include "PictureArt.h"
#include "ProgramEnd.h"
#include "uBaseD.h"
#include "uChangePassword.h"
#include "uDMData.h"
#include "uKeyPassword.h"
#include "uLogin.h"
#include "uPublic.h"
#include "uShortCut.h"
#include "uSysDate.h"

#include "lib/controls/uXJGifButton.h"
#include "lib/controls/uXJXPMenu.h"
#include "lib/controls/uXjHint.h"
#include "platform/db/Query.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Launcher.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Points at the one main window; the constructor sets it and the destructor clears it only while
// it still points there.
TFrmMain *FrmMain = nullptr;

namespace {

// The maker's pages behind "技术支持" and "常见问题".
const QString SupportPage = QStringLiteral("https://kelpo.example.com/support");
const QString QuestionPage = QStringLiteral("https://kelpo.example.com/faq");

/// The MDI area with the window's background picture stretched over it.
class MainMdiArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(viewport());
        // The whole viewport is repainted on each paint event, with AppTitle passed to
        // paintMainBackground; the event's region is not used.
        paintMainBackground(p, viewport()->rect(), AppTitle);
    }
};

} // namespace

const std::vector<std::pair<int, QStringList>> &TFrmMain::moduleItems()
{
    // Maps a UserModule ModuleId to the actions it governs. Id 20 governs two items, and ids 8 and
    // 11 are absent, so rows with them change nothing. disableGovernedItems, applyRights and
    // isGovernedItem walk this list, so an item not named here is never touched by rights. Each
    // name must be registered in m_actions, since those loops call setEnabled on findAction's
    // result directly.
    static const std::vector<std::pair<int, QStringList>> items = {
        {0, {"NBookSet"}},
        {1, {"NBookSortSet"}},
        {2, {"NBookWordSet"}},
        {3, {"NReaderSet"}},
        {4, {"NReaderSortSet"}},
        {5, {"NReaderWordSet"}},
        {6, {"NBookReject"}},
        {7, {"NBookShort"}},
        {9, {"NBorrow"}},
        {10, {"NFine"}},
        {12, {"NQryBorrow"}},
        {13, {"NQtyLent"}},
        {14, {"NQryExcced"}},
        {15, {"NQrystat"}},
        {16, {"NDayCheck"}},
        {17, {"NOperatorRight"}},
        {18, {"NParameter"}},
        {19, {"NBackup"}},
        {20, {"NRestore", "Nupdate"}},
        {21, {"NClearData"}},
        {22, {"NQryOperator"}},
        {23, {"NMagzSet"}},
        {24, {"NMagzOrder"}},
        {25, {"NMagzReject"}},
        {26, {"NBorrowMagz"}},
        {27, {"NFineMagz"}},
        {28, {"NQryBorrow1"}},
        {29, {"NQryLent1"}},
        {30, {"NQryExceed1"}},
        {31, {"NQryStat1"}},
        {32, {"NDayCheck1"}},
        {33, {"NQryOperator1"}},
        {34, {"NBookPreSet"}},
    };
    return items;
}

TFrmMain::TFrmMain(QWidget *parent)
    : QMainWindow(parent)
{
    FrmMain = this;
    setObjectName(QStringLiteral("FrmMain"));
    setFont(QFont(QStringLiteral("宋体"), 9));
    setWindowTitle(AppTitle);

    m_mdiArea = new MainMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("Image2"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both scroll bars are off, so a child moved past the area's edge is not scrolled to.
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setCentralWidget(m_mdiArea);

    buildMenus();
    buildPictureButtons();
    buildStatusBar();
    buildLook();
    // No governed item is usable before the operator's rights have been read: a login that
    // fails half-way (a missing settings table, say) leaves them all disabled.
    disableGovernedItems();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Each 500 ms tick rewrites the date panel from the business date, so a changed business date
    // shows within half a second.
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

TFrmMain::~TFrmMain()
{
    if (FrmMain == this)
        FrmMain = nullptr;
}

QMenu *TFrmMain::addMenu(QMenu *parent, const QString &caption, const QString &name)
{
    // A null parent puts the menu on the menu bar, otherwise it becomes a sub-menu. Its menu
    // action is registered under the name, so a sub-menu such as NQrystat or NDayCheck can be
    // found, enabled and governed like an item.
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(name);
    menu->setFont(font()); // pop-ups are windows of their own and do not inherit it
    menu->menuAction()->setObjectName(name);
    // insert replaces an earlier entry of the same name, so only the last action registered under
    // a name is findable.
    m_actions.insert(name, menu->menuAction());
    return menu;
}

QAction *TFrmMain::addItem(QMenu *menu, const QString &caption, const QString &name)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    m_actions.insert(name, action);
    return action;
}

void TFrmMain::buildMenus()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    // Captions are read as UTF-8 and component names as Latin-1.
    auto item = [this](QMenu *m, const char *caption, const char *name) {
        return addItem(m, QString::fromUtf8(caption), QString::fromLatin1(name));
    };
    auto sub = [this](QMenu *m, const char *caption, const char *name) {
        return addMenu(m, QString::fromUtf8(caption), QString::fromLatin1(name));
    };

    QMenu *base = sub(nullptr, "【基本资料】", "MenuBaseInfo");
    item(base, "图书分类", "NBookSortSet");
    item(base, "图书词库", "NBookWordSet");
    item(base, "出版社设置", "N21");
    base->addSeparator();
    item(base, "图书预编", "NBookPreSet");
    item(base, "图书编目", "NBookSet");
    item(base, "图书征订", "NBookShort");
    item(base, "图书报废", "NBookReject");
    base->addSeparator();
    item(base, "期刊编目", "NMagzSet");
    item(base, "期刊征订", "NMagzOrder");
    item(base, "期刊报废", "NMagzReject");
    base->addSeparator();
    item(base, "打印条码书标", "NBarcode");
    base->addSeparator();
    item(base, "读者管理", "NReaderSet");
    item(base, "读者类别", "NReaderSortSet");
    item(base, "读者词库", "NReaderWordSet");
    base->addSeparator();
    item(base, "退出", "NExit");

    QMenu *bill = sub(nullptr, "【借还管理】", "MenuBill");
    item(bill, "借还图书", "NBorrow");
    item(bill, "图书罚款", "NFine");
    bill->addSeparator();
    item(bill, "借还期刊", "NBorrowMagz");
    item(bill, "期刊罚款", "NFineMagz");

    QMenu *query = sub(nullptr, "【图书报表】", "MenuQuery");
    item(query, "借阅查询", "NQryBorrow");
    item(query, "还书及罚款查询", "NQtyLent");
    item(query, "逾期列表", "NQryExcced");
    QMenu *stat = sub(query, "借阅排名", "NQrystat");
    item(stat, "借阅读者排行榜", "NBorrowList");
    item(stat, "借阅图书排行榜", "NBorrowList1");
    item(query, "图书分类统计", "NQryBookSort");
    item(query, "图书借还分类统计", "NQryBorrows");
    item(query, "操作员查询", "NQryOperator");
    query->addSeparator();
    QMenu *day = sub(query, "每日盘点", "NDayCheck");
    item(day, "每日进书", "NDayIn");
    item(day, "每日借书", "NDayBorrow");
    item(day, "每日还书", "NDayLent");
    item(day, "每日报损", "NDayReject");
    item(query, "预约查询", "NDest");

    QMenu *magz = sub(nullptr, "【期刊报表】", "N16");
    item(magz, "借阅查询", "NQryBorrow1");
    item(magz, "还书及罚款查询", "NQryLent1");
    item(magz, "逾期列表", "NQryExceed1");
    QMenu *stat1 = sub(magz, "借阅排名", "NQryStat1");
    item(stat1, "借阅读者排行榜", "NBorrowListq");
    item(stat1, "借阅期刊排行榜", "NBorrowListq1");
    item(magz, "期刊分类统计", "NQryMagzSort");
    item(magz, "期刊借还分类统计", "NQryBorrowqs");
    item(magz, "操作员查询", "NQryOperator1");
    magz->addSeparator();
    QMenu *day1 = sub(magz, "每日盘点", "NDayCheck1");
    item(day1, "每日进书", "N37");
    item(day1, "每日借书", "N38");
    item(day1, "每日还书", "N40");
    item(day1, "每日报损", "N39");
    item(magz, "预约查询", "NDest1");

    QMenu *sys = sub(nullptr, "【系统 管理】", "MenuSystem");
    item(sys, "更换操作员", "NChangeOperator");
    item(sys, "更换口令", "NChangePassword");
    item(sys, "操作员及权限", "NOperatorRight");
    item(sys, "系统设置", "NParameter");
    sys->addSeparator();
    item(sys, "数据修复", "NCopa");
    item(sys, "数据备份", "NBackup");
    item(sys, "数据恢复", "NRestore");
    item(sys, "数据清理", "NClearData");
    sys->addSeparator();
    item(sys, "数据升级", "Nupdate");

    QMenu *help = sub(nullptr, "【系统帮助】", "H1");
    item(help, "帮助主题", "MenuItemContents")->setShortcut(QKeySequence(Qt::Key_F1));
    QAction *chk = item(help, "快捷菜单", "NChkMenu");
    // The item is checkable and starts checked; NChkMenuClick checks it again on every click, so
    // it never stays unchecked.
    chk->setCheckable(true);
    chk->setChecked(true);
    help->addSeparator();
    item(help, "技术支持", "N9");
    item(help, "常见问题", "N6");
    item(help, "关于本软件", "MenuItemAbout");

    // The shortcut keys belong to the items' own actions, so a module right governs them too.
    const std::pair<const char *, QKeyCombination> shortcuts[] = {
        {"NBookSet", Qt::CTRL | Qt::Key_F2},    {"NMagzSet", Qt::CTRL | Qt::Key_F3},
        {"NReaderSet", Qt::CTRL | Qt::Key_F4},  {"NBorrow", Qt::CTRL | Qt::Key_F5},
        {"NBorrowMagz", Qt::CTRL | Qt::Key_F6}, {"NQryBorrow", Qt::CTRL | Qt::Key_F7},
    };
    // findAction's result is used directly, so each name here must already be registered by the
    // menu code above.
    for (const auto &[name, key] : shortcuts)
        findAction(QString::fromLatin1(name))->setShortcut(QKeySequence(key));

    // The two overdue lists share a caption in their menus; their buttons say which is which.
    findAction(QStringLiteral("NQryExcced"))->setIconText(QStringLiteral("图书逾期"));
    findAction(QStringLiteral("NQryExceed1"))->setIconText(QStringLiteral("期刊逾期"));

    // The pop-ups hold the very QAction objects of the sub-menus, so enabled state, rights and
    // handlers are shared; PopupMenu2 is shown by GbtRankMouseUp.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setFont(font());
    for (const char *name : {"NDayIn", "NDayBorrow", "NDayLent", "NDayReject"})
        PopupMenu1->addAction(findAction(QString::fromLatin1(name)));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    PopupMenu2->setFont(font());
    for (const char *name : {"NBorrowList", "NBorrowList1"})
        PopupMenu2->addAction(findAction(QString::fromLatin1(name)));

    // Connects a named action's triggered signal to a member handler, run inside qj::guarded with
    // this window.
    auto on = [this](const char *name, void (TFrmMain::*handler)()) {
        connect(findAction(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { qj::guarded([this, handler] { (this->*handler)(); }, this); });
    };
    on("NExit", &TFrmMain::NExitClick);
    on("NChangeOperator", &TFrmMain::NChangeOperatorClick);
    on("NChangePassword", &TFrmMain::NChangePasswordClick);
    on("NChkMenu", &TFrmMain::NChkMenuClick);
    on("MenuItemContents", &TFrmMain::MenuItemContentsClick);
    on("MenuItemAbout", &TFrmMain::MenuItemAboutClick);
    on("N9", &TFrmMain::N9Click);
    on("N6", &TFrmMain::N6Click);
}

qj::controls::tXJGifButton *TFrmMain::makeButton(const QString &name, QAction *action, int glyph)
{
    using qj::controls::tXJGifButton;
    auto *button = new tXJGifButton(this);
    button->setObjectName(name);
    // An action's iconText falls back to its text, so the caption is the menu caption unless set,
    // as for the two overdue items.
    const QString caption = action ? action->iconText() : QString();
    button->SetCaption(caption);
    button->setToolTip(caption);
    button->setCursor(Qt::PointingHandCursor);
    button->SetTransparent(true);
    button->SetGlyphsTransparent(true);
    // The book buttons fade a little slower than the others.
    button->SetInterval(name == QLatin1String("GbtBookSet") || name == QLatin1String("GbtBookSet1") ? 2 : 1);
    button->SetUpGlyph(pictureButtonUp(PictureGlyph(glyph), caption));
    button->SetActiveGlyph(pictureButtonActive(PictureGlyph(glyph), caption));
    button->setFixedSize(pictureButtonSize());
    if (action) {
        // The glyph goes on the action too, for its menu item.
        action->setIcon(pictureIcon(PictureGlyph(glyph)));
        // The button copies the action's enabled state now and then follows enabledChanged, so
        // applyRights governs the buttons without knowing them.
        button->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, button, &QWidget::setEnabled);
        // A click triggers the action itself, so the button runs exactly what the menu item runs.
        button->OnClick = [action] { action->trigger(); };
    }
    m_buttons.insert(name, button);
    return button;
}

qj::controls::tXJGifButton *TFrmMain::makeOwnActionButton(const QString &name, const QString &target,
                                                          int glyph)
{
    // The periodical overdue button is under no module right, while its menu item is: it has an
    // action of its own that runs whatever the item runs, enabled whatever the item's state.
    QAction *item = findAction(target);
    // The own action forwards by emitting the item's triggered signal directly, because
    // QAction::trigger does nothing on a disabled action.
    auto *own = new QAction(item->text(), this);
    own->setObjectName(name);
    own->setIconText(item->iconText());
    own->setToolTip(item->iconText());
    connect(own, &QAction::triggered, item, [item] { emit item->triggered(false); });
    auto *button = makeButton(name, own, glyph);
    // makeButton has just given the own action its glyph, and the menu item takes the same icon.
    item->setIcon(own->icon());
    return button;
}

void TFrmMain::buildPictureButtons()
{
    // Each picture button runs (and is enabled with) the action of its menu item.
    auto iconOf = [](PictureGlyph g) { return int(g); };
    struct Def {
        const char *name;
        const char *target;
        PictureGlyph glyph;
    };
    // A row with a null name becomes a separator. A row with a null target gets an action of its
    // own, tied to NQryExceed1 in the loop below.
    const Def navigation[] = {
        {"GbtBookSet", "NBookSet", PictureGlyph::Book},
        {"GbtBorrow", "NBorrow", PictureGlyph::BorrowBook},
        {"GbtQryBorrow", "NQryBorrow", PictureGlyph::Query},
        {"GbtQryExceed", "NQryExcced", PictureGlyph::Overdue},
        {"GbtQryBookSort", "NQryBookSort", PictureGlyph::ClassStats},
        {nullptr, nullptr, PictureGlyph::Book},
        {"GbtMagzSet", "NMagzSet", PictureGlyph::Magazine},
        {"GbtBorrowq", "NBorrowMagz", PictureGlyph::BorrowMagazine},
        {"GbtQryExceed1", nullptr, PictureGlyph::OverdueMagazine},
        {"GbtQryMagzSort", "NQryMagzSort", PictureGlyph::ClassStatsMagazine},
    };
    // GbtQryBorrow1 and GbtQryBorrowq1 run the two lending desks, NBorrow and NBorrowMagz, not
    // queries.
    const Def quick[] = {
        {"GbtBookSet1", "NBookSet", PictureGlyph::Book},
        {"GbtMagzSet1", "NMagzSet", PictureGlyph::Magazine},
        {"GbtQryBorrow1", "NBorrow", PictureGlyph::BorrowBook},
        {"GbtQryBorrowq1", "NBorrowMagz", PictureGlyph::BorrowMagazine},
    };

    auto *top = new QToolBar(QStringLiteral("常用"), this);
    top->setObjectName(QStringLiteral("ToolBar1"));
    top->setMovable(false);
    top->setFloatable(false);
    top->setContextMenuPolicy(Qt::PreventContextMenu);
    top->setIconSize(QSize(32, 32));
    for (const Def &d : quick)
        top->addWidget(makeButton(QString::fromLatin1(d.name), findAction(QString::fromLatin1(d.target)),
                                  iconOf(d.glyph)));
    top->addSeparator();
    top->addWidget(makeButton(QStringLiteral("GbtReaderSet"), findAction(QStringLiteral("NReaderSet")),
                              iconOf(PictureGlyph::Reader)));
    // The daily check button pops up its menu where the mouse is released; it is enabled with
    // the "每日盘点" sub-menu it stands for.
    QAction *dayMenu = findAction(QStringLiteral("NDayCheck"));
    auto *dayCheck = makeButton(QStringLiteral("GbtDayCheck"), dayMenu, iconOf(PictureGlyph::DayCheck));
    // OnClick is cleared so a click does not trigger the sub-menu's action; the pop-up opens on
    // mouse-up instead.
    dayCheck->OnClick = nullptr;
    dayCheck->OnMouseUp = [this](QMouseEvent *) { GbtDayCheckMouseUp(); };
    top->addWidget(dayCheck);
    top->addSeparator();
    // The lock action has a parent but is not in m_actions nor in moduleItems, so no right ever
    // disables the lock button.
    auto *lockAction = new QAction(QStringLiteral("锁定系统"), this);
    auto *lock = makeButton(QStringLiteral("tXJGifButton8"), lockAction, iconOf(PictureGlyph::Lock));
    // makeButton's OnClick would trigger lockAction, which has no handler, so the lock routine is
    // attached here instead.
    lock->OnClick = [this] { qj::guarded([this] { tXJGifButton8Click(); }, this); };
    top->addWidget(lock);
    // The picture buttons draw themselves: their bars keep the plain look.
    top->setProperty(qj::controls::TagProperty, qj::controls::TagKeepLook);
    addToolBar(Qt::TopToolBarArea, top);

    auto *side = new QToolBar(QStringLiteral("导航"), this);
    side->setObjectName(QStringLiteral("ToolBar2"));
    side->setMovable(false);
    side->setFloatable(false);
    side->setContextMenuPolicy(Qt::PreventContextMenu);
    side->setIconSize(QSize(32, 32));
    side->setOrientation(Qt::Vertical);
    for (const Def &d : navigation) {
        // The navigation bar goes top to bottom in table order, with a separator for each
        // null-named row.
        if (!d.name)
            side->addSeparator();
        else if (d.target)
            side->addWidget(makeButton(QString::fromLatin1(d.name), findAction(QString::fromLatin1(d.target)),
                                       iconOf(d.glyph)));
        else
            side->addWidget(makeOwnActionButton(QString::fromLatin1(d.name), QStringLiteral("NQryExceed1"),
                                                iconOf(d.glyph)));
    }
    side->setProperty(qj::controls::TagProperty, qj::controls::TagKeepLook);
    addToolBar(Qt::LeftToolBarArea, side);
}

void TFrmMain::buildLook()
{
    // The menus take the XP look once, now: windows opened later keep the plain one. The menu
    // bar is drawn by the program, so a desktop's global menu cannot take it away.
    menuBar()->setNativeMenuBar(false);
    XJXPMenu1 = new qj::controls::TXJXPMenu(this);
    XJXPMenu1->setObjectName(QStringLiteral("XJXPMenu1"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(11);
    XJXPMenu1->SetFont(font);
    XJXPMenu1->SetDimLevel(30);
    XJXPMenu1->SetGrayLevel(10);
    XJXPMenu1->SetIconWidth(24);
    XJXPMenu1->SetUseSystemColors(true);
    XJXPMenu1->SetDrawSelect(true);
    XJXPMenu1->SetActive(true);

    // Every hint of the program is a flat hint with this window's settings.
    XjHint1 = new qj::controls::TXjHint(this);
    XjHint1->setObjectName(QStringLiteral("XjHint1"));
    QFont hintFont(QStringLiteral("MS Sans Serif"));
    hintFont.setPixelSize(11);
    XjHint1->SetFont(hintFont);
    // The hint colour is read once from the window's palette at construction; a later palette
    // change does not reach it.
    XjHint1->SetFontColor(palette().color(QPalette::WindowText));
}

void TFrmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    // Panel 0 holds the program title, 1 the operator and 2 the date. The first two have fixed
    // widths; the last has only a minimum width.
    const int widths[3] = {250, 200, 180};
    for (int i = 0; i < 3; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setContentsMargins(4, 0, 4, 0);
        if (i < 2) {
            panel->setFixedWidth(widths[i]);
            panel->setAlignment(Qt::AlignCenter);
        } else {
            panel->setMinimumWidth(widths[i]);
        }
        bar->addWidget(panel);
        m_panels[i] = panel;
    }
}

QAction *TFrmMain::findAction(const QString &componentName) const
{
    return m_actions.value(componentName, nullptr);
}

qj::controls::tXJGifButton *TFrmMain::pictureButton(const QString &componentName) const
{
    return m_buttons.value(componentName, nullptr);
}

// Indexes outside 0 to 2 answer null rather than reading past the array.
QLabel *TFrmMain::statusPanel(int index) const { return index >= 0 && index < 3 ? m_panels[index] : nullptr; }

// The window and every child made through OpenMdiChild use the data module's single connection.
qj::db::Connection &TFrmMain::connection() const { return DMData->ADOConnection1; }

QWidget *TFrmMain::OpenMdiChild(const QMetaObject &windowClass, const WindowFactory &factory)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scope guard restores the cursor on every return, including when the factory throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });

    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        QWidget *open = sub->widget();
        // One window per class: an open child whose class is windowClass or derives from it is
        // brought forward, and the factory is not called.
        if (open && open->metaObject()->inherits(&windowClass)) {
            sub->show();
            open->show();
            m_mdiArea->setActiveSubWindow(sub);
            sub->raise();
            return open;
        }
    }

    QWidget *child = factory(connection());
    // A size the factory set explicitly wins over the child's sizeHint.
    const QSize wanted = child->testAttribute(Qt::WA_Resized) ? child->size() : child->sizeHint();
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A sub-window's own menu closes it by Ctrl+F4 too, which the main menu gives to "读者管理":
    // the two would cancel each other out, so the main menu's keys stay the main menu's.
    if (QMenu *system = sub->systemMenu()) {
        QList<QKeySequence> mainKeys;
        // The keys come from every QAction child of the main window: menu items, pop-ups' shared
        // actions and own button actions.
        for (const QAction *a : findChildren<QAction *>())
            mainKeys += a->shortcuts();
        for (QAction *a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            keys.removeIf([&](const QKeySequence &k) { return mainKeys.contains(k); });
            a->setShortcuts(keys);
        }
    }
    sub->setWindowIcon(windowIcon());
    const QMargins frame = sub->contentsMargins();
    // The frame margins are added so the content area gets the wanted size. Example: wanted
    // 600x400 with margins 4,24,4,4 gives a 608x428 sub-window.
    sub->resize(wanted.width() + frame.left() + frame.right(),
                wanted.height() + frame.top() + frame.bottom());
    if (!(sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) {
        const QSize area = m_mdiArea->viewport()->size();
        // The sub-window is centred horizontally and placed a quarter of the free height down,
        // clamped at 0. Example: an area of 1000x800 and a 608x428 window give x 196, y 93.
        sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 4));
    }
    sub->show();
    m_mdiArea->setActiveSubWindow(sub);
    return child;
}

void TFrmMain::addAfterLoginHook(std::function<void()> hook) { m_afterLogin.push_back(std::move(hook)); }

void TFrmMain::addExitHook(std::function<void()> hook) { m_exitHooks.push_back(std::move(hook)); }

void TFrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first non-spontaneous show starts the login; later shows and restores from the
    // desktop do nothing.
    if (m_shownOnce || event->spontaneous())
        return;
    m_shownOnce = true;
    // After the window has painted, so the login dialog appears over it.
    if (m_loginOnShow)
        QTimer::singleShot(0, this, [this] { qj::guarded([this] { InitForm(); }, this); });
}

void TFrmMain::InitForm()
{
    // A cancelled login ends the program.
    if (!runLoginSequence())
        endProgram();
}

bool TFrmMain::runLoginSequence()
{
    const QString code = RunLogin();
    if (code.isEmpty())
        return false;
    ProgramSession().userCode = code;
    // The business date is asked right after the code is set and before the operator's name is
    // read.
    AskBusinessDate();

    qj::db::Query q(connection());
    q.open(QStringLiteral("Select * from SystemUser where UseCode=?"), {ProgramSession().userCode});
    // A code with no SystemUser row leaves the name empty.
    ProgramSession().userName = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("UseName")).asString();

    EnsureAcctInfo(connection());
    LoadAcctInfo(connection(), ProgramSession());
    setWindowTitle(ProgramSession().libraryName);
    ApplyUserRights();

    m_panels[0]->setText(AppTitle);
    refreshOperatorPanel();
    // One immediate tick shows the date at once instead of after the first 500 ms.
    Timer1Timer();
    Timer1->start();

    // The hooks run in the order they were added, each inside qj::guarded.
    for (const auto &hook : m_afterLogin)
        qj::guarded(hook, this);
    return true;
}

void TFrmMain::disableGovernedItems()
{
    for (const auto &[id, names] : moduleItems())
        for (const QString &name : names)
            findAction(name)->setEnabled(false);
}

void TFrmMain::ApplyUserRights()
{
    // Every governed item starts disabled: a module is usable only by an explicit right, and
    // a change of operator leaves nothing of the previous operator's rights behind. Should
    // reading the rights fail, everything stays disabled.
    disableGovernedItems();
    applyRights(itemsAllowedFor(ProgramSession().userCode));
}

QSet<QString> TFrmMain::itemsAllowedFor(const QString &userCode) const
{
    QSet<QString> allowed;
    qj::db::Query q(connection());
    // Rows are applied in ModuleId order, and for rows with the same id the later row overrides
    // the earlier. A checked row for 20 allows both NRestore and Nupdate.
    q.open(QStringLiteral("Select * from UserModule where UseCode=? Order by ModuleId"), {userCode});
    for (q.first(); !q.eof(); q.next()) {
        const int id = q.fieldByName(QStringLiteral("ModuleId")).asInteger();
        const bool on = q.fieldByName(QStringLiteral("IfCheck")).asBoolean();
        for (const auto &[moduleId, names] : moduleItems())
            if (moduleId == id)
                for (const QString &name : names) {
                    if (on)
                        allowed.insert(name);
                    else
                        allowed.remove(name);
                }
    }
    return allowed;
}

void TFrmMain::applyRights(const QSet<QString> &allowed)
{
    // Every governed item is set exactly to membership in allowed; items outside moduleItems keep
    // their state.
    for (const auto &[id, names] : moduleItems())
        for (const QString &name : names)
            findAction(name)->setEnabled(allowed.contains(name));
}

bool TFrmMain::isGovernedItem(const QString &name) const
{
    for (const auto &[id, names] : moduleItems())
        if (names.contains(name))
            return true;
    return false;
}

void TFrmMain::wireMdiChild(const QString &actionName, const QMetaObject &windowClass,
                            const WindowFactory &factory)
{
    QAction *action = findAction(actionName);
    // A name without an action wires nothing and leaves the window class ungoverned.
    if (!action)
        return;
    governMdiChild(actionName, windowClass);
    // windowClass is captured by reference, so it must outlive the connection, as a class's
    // staticMetaObject does.
    connect(action, &QAction::triggered, this, [this, &windowClass, factory] {
        qj::guarded([&] { OpenMdiChild(windowClass, factory); }, this);
    });
}

void TFrmMain::governMdiChild(const QString &itemName, const QMetaObject &windowClass)
{
    m_childItems.emplace_back(&windowClass, itemName);
}

QString TFrmMain::governingItem(const QWidget *child) const
{
    // The most derived class decides: the periodical overdue list is a kind of the book list,
    // yet lives under its own right.
    const QMetaObject *best = nullptr;
    QString item;
    for (const auto &[windowClass, name] : m_childItems)
        if (child->metaObject()->inherits(windowClass) && (!best || windowClass->inherits(best))) {
            best = windowClass;
            item = name;
        }
    // A class registered under an ungoverned item, or not registered at all, answers empty,
    // meaning no right closes that window.
    return isGovernedItem(item) ? item : QString();
}

bool TFrmMain::closeChildrenForChange(const QSet<QString> &allowed, bool anotherOperator)
{
    QList<QMdiSubWindow *> closing;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        const QWidget *child = sub->widget();
        if (!child)
            continue;
        const QString item = governingItem(child);
        // Only governed windows can fall outside rights; an ungoverned one closes only for unsaved
        // rows.
        const bool outsideRights = !item.isEmpty() && !allowed.contains(item);
        // Rows entered by one operator are saved under that operator's name or not at all: a
        // window keeping them closes too, asking as its own close does.
        const auto *form = qobject_cast<const TFrmBaseD *>(child);
        const bool unsaved = anotherOperator && form && form->hasUnsavedRows();
        if (outsideRights || unsaved)
            closing << sub;
    }
    return closeSubWindows(closing);
}

bool TFrmMain::closeSubWindows(const QList<QMdiSubWindow *> &subs)
{
    // Every question first: a window closed before a later one is kept open could not be had
    // back as it was (the overdue lists open only at login).
    for (QMdiSubWindow *sub : subs)
        if (auto *form = qobject_cast<TFrmBaseD *>(sub->widget()); form && !form->mayClose())
            return false;
    bool closed = true;
    // QPointer copies let a sub-window that was deleted while an earlier one closed be skipped
    // instead of used.
    for (const QPointer<QMdiSubWindow> &sub : QList<QPointer<QMdiSubWindow>>(subs.begin(), subs.end())) {
        if (!sub)
            continue;
        auto *form = qobject_cast<TFrmBaseD *>(sub->widget());
        // The call comes before && closed, so every window is still tried after one fails to
        // close.
        closed = (form ? form->closeAnswered() : sub->close()) && closed;
    }
    return closed;
}

QString TFrmMain::dateLine(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QStringLiteral("今天是 %1年%2月%3日 ").arg(date.year()).arg(date.month()).arg(date.day()) +
           QStringLiteral(" 星期") + WeekdayName(date.dayOfWeek() % 7);
}

void TFrmMain::Timer1Timer() { m_panels[2]->setText(dateLine(ProgramSession().businessDate)); }

void TFrmMain::refreshOperatorPanel()
{
    m_panels[1]->setText(QStringLiteral("管理员：") + ProgramSession().userName);
}

void TFrmMain::NChangeOperatorClick()
{
    // After a close-box exit RunLogin can return the current operator's code, which counts as
    // logging in again as the same operator.
    const QString code = RunLogin();
    if (code.isEmpty())
        return;
    qj::db::Query q(connection());
    q.open(QStringLiteral("Select * from SystemUser where UseCode=?"), {code});
    const QString name = q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("UseName")).asString();
    // The new operator's rights are read before any window closes, so the closing decision uses
    // them.
    const QSet<QString> allowed = itemsAllowedFor(code);
    // A right holds on every path: the windows the new operator could not open close before
    // the change, and so does every window with unsaved rows, which the new operator would
    // otherwise save under the new name (a loan records its operator). One whose operator keeps
    // it open stops the change instead, so the operator who entered the rows still saves them.
    // Logging in again as the same operator leaves the rows with their operator.
    if (!closeChildrenForChange(allowed, code != ProgramSession().userCode))
        return;
    ProgramSession().userCode = code;
    ProgramSession().userName = name;
    // No disableGovernedItems call is needed here, since applyRights sets every governed item
    // either way.
    applyRights(allowed);
    refreshOperatorPanel();
}

void TFrmMain::NChangePasswordClick()
{
    TFrmChangePassword dialog(connection(), this);
    qj::ui::execDialog(dialog);
}

void TFrmMain::NExitClick() { close(); }

void TFrmMain::NChkMenuClick()
{
    findAction(QStringLiteral("NChkMenu"))->setChecked(true);
    TFrmShortCut dialog(this);
    qj::ui::execDialog(dialog);
}

void TFrmMain::MenuItemContentsClick()
{
    // The help file is looked up beside the program and opened by the system.
    qj::ui::openExternal(qj::programPath(QStringLiteral("KelpoBook.chm")));
}

void TFrmMain::MenuItemAboutClick()
{
    qj::ui::message(this, QStringLiteral("关于本软件"), AppTitle, qj::ui::PromptIcon::Information);
}

void TFrmMain::N9Click() { qj::ui::openExternal(SupportPage); }

void TFrmMain::N6Click() { qj::ui::openExternal(QuestionPage); }

void TFrmMain::tXJGifButton8Click() { LockScreen(connection()); }

void TFrmMain::GbtDayCheckMouseUp() { PopupMenu1->popup(QCursor::pos()); }

void TFrmMain::GbtRankMouseUp() { PopupMenu2->popup(QCursor::pos()); }

void TFrmMain::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the child windows; the main window stays open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void TFrmMain::endProgram()
{
    // m_ending is set first, so any close reaching closeEvent afterwards is accepted without the
    // question.
    m_ending = true;
    Timer1->stop();
    EndProgram();
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    // With no operator code, no login has succeeded, so there is nothing to confirm or save.
    if (m_ending || ProgramSession().userCode.isEmpty()) {
        event->accept();
        return;
    }
    if (qj::ui::message(this, QStringLiteral("提示！"), QStringLiteral("确定退出青简图书馆管理系统？"),
                        qj::ui::PromptIcon::Question,
                        QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // A window with unsaved work (a desk's working list) asks its own question; when the
    // operator keeps it open, the program keeps running rather than dropping those rows, and
    // every other window stays open with it.
    if (!closeSubWindows(m_mdiArea->subWindowList()) || !m_mdiArea->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    Timer1->stop();
    // The connection is closed before the exit hooks run, so a hook cannot use it.
    connection().close();
    for (const auto &hook : m_exitHooks)
        qj::guarded(hook, this);
    event->accept();
    endProgram();
}
