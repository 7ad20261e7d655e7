#pragma once
// The main window: a maximised MDI frame with the menu tree, the picture buttons, the shortcut
// keys and the status bar. Showing it the first time runs the login sequence.
//
// Every menu item is one QAction (found by its component name); the picture buttons and the
// shortcut keys use the same QAction, so an operator's module right enables or disables all
// three together (a picture button follows its action's enabled state and triggers it). The one
// exception is GbtQryExceed1, under no right: it has its own action
// that runs the periodical overdue item's handlers. Governed items are disabled from the
// start and enabled only by the rights read for the operator. The windows of the other subsystems are wired
// to these actions by their register functions (see app/main.cpp).
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

#include <functional>
#include <vector>

class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QToolBar;

namespace qj::db {
class Connection;
}

namespace qj::controls {
class TXJXPMenu;
class TXjHint;
class tXJGifButton;
} // namespace qj::controls

class TFrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrmMain(QWidget *parent = nullptr);
    ~TFrmMain() override;

    /// The QAction of a menu item (or of a sub-menu) by its component name, e.g. "NBorrow";
    /// nullptr for an unknown name.
    QAction *findAction(const QString &componentName) const;
    /// A picture button by its component name, e.g. "GbtBookSet".
    qj::controls::tXJGifButton *pictureButton(const QString &componentName) const;
    QMdiArea *mdiArea() const { return m_mdiArea; }
    QMenu *popupMenu1() const { return PopupMenu1; }
    QMenu *popupMenu2() const { return PopupMenu2; }
    /// The XP look of the menus.
    qj::controls::TXJXPMenu *xpMenu() const { return XJXPMenu1; }
    /// The flat hints of the whole program.
    qj::controls::TXjHint *hints() const { return XjHint1; }
    /// Status bar panel 0 (product title), 1 (operator) or 2 (date line).
    QLabel *statusPanel(int index) const;
    /// The program's database, which the main window hands to the windows it opens.
    qj::db::Connection &connection() const;

    /// Opens the MDI child of class T: when a window of that class (or a descendant) is open it
    /// is brought forward and nothing is created; otherwise T is created in the MDI area.
    template <class T>
    T *OpenMdiChild()
    {
        return static_cast<T *>(OpenMdiChild(
            T::staticMetaObject, [](qj::db::Connection &connection) { return new T(connection); }));
    }
    /// A window made on the connection it is given.
    using WindowFactory = std::function<QWidget *(qj::db::Connection &connection)>;
    QWidget *OpenMdiChild(const QMetaObject &windowClass, const WindowFactory &factory);
    /// Wires a menu item (by component name) to the MDI child of a class: the item opens it
    /// (OpenMdiChild), and an open one lives under the item's module right, so a change of
    /// operator to one without that right closes it.
    void wireMdiChild(const QString &actionName, const QMetaObject &windowClass,
                      const WindowFactory &factory);
    template <class T>
    void wireMdiChild(const QString &actionName)
    {
        wireMdiChild(actionName, T::staticMetaObject,
                     [](qj::db::Connection &connection) { return new T(connection); });
    }
    /// Puts an open MDI child of a class under a menu item's module right without wiring the
    /// item to it (a window the program opens by itself, as the overdue lists at login): a
    /// change of operator to one without that right closes it. A window is governed by the
    /// item of the most derived of its classes that has one.
    void governMdiChild(const QString &itemName, const QMetaObject &windowClass);
    template <class T>
    void governMdiChild(const QString &itemName)
    {
        governMdiChild(itemName, T::staticMetaObject);
    }

    /// Runs at the end of every login sequence (e.g. opening the overdue lists).
    void addAfterLoginHook(std::function<void()> hook);
    /// Runs when the program ends through the exit question, after the connection was closed
    /// (exit backup and compaction).
    void addExitHook(std::function<void()> hook);

    /// The login sequence; runs once, when the window is first shown. A cancelled login ends
    /// the program.
    virtual void InitForm();
    /// The login sequence itself: false when the login was cancelled (nothing else was done).
    bool runLoginSequence();
    /// Enables each module's items by the operator's UserModule rows; every governed item is
    /// first disabled, so a module without a row stays disabled.
    void ApplyUserRights();
    /// The governed items that an operator's UserModule rows enable, read now.
    QSet<QString> itemsAllowedFor(const QString &userCode) const;
    /// The date line for the business date, e.g. "今天是 2013年5月5日  星期日".
    static QString dateLine(const QDate &date);
    void Timer1Timer();

    /// Whether showing the window starts the login (tests switch it off).
    void setLoginOnShow(bool on) { m_loginOnShow = on; }

    // Menu handlers of the shell's own items.
    void NChangeOperatorClick();
    void NChangePasswordClick();
    void NExitClick();
    void NChkMenuClick();
    void MenuItemContentsClick();
    void MenuItemAboutClick();
    void N9Click();
    void N6Click();
    void tXJGifButton8Click();
    void GbtDayCheckMouseUp();
    /// Pops up the ranking menu at the mouse (a ranking button's handler; no button uses it).
    void GbtRankMouseUp();

    /// Module id -> the component names of the menu items it governs.
    static const std::vector<std::pair<int, QStringList>> &moduleItems();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override; // FormKeyDown: Esc does not close

private:
    QMenu *addMenu(QMenu *parent, const QString &caption, const QString &name);
    QAction *addItem(QMenu *menu, const QString &caption, const QString &name);
    void buildMenus();
    void buildPictureButtons();
    void buildStatusBar();
    void buildLook();
    qj::controls::tXJGifButton *makeButton(const QString &name, QAction *action, int glyph);
    qj::controls::tXJGifButton *makeOwnActionButton(const QString &name, const QString &target, int glyph);
    void disableGovernedItems();
    /// Enables exactly the governed items in allowed.
    void applyRights(const QSet<QString> &allowed);
    /// Before a change of operator: closes every MDI child whose governing item is not in
    /// allowed and, when another operator takes over, every one holding unsaved rows, asking
    /// as closeSubWindows does. False when one stays open.
    bool closeChildrenForChange(const QSet<QString> &allowed, bool anotherOperator);
    /// Closes the sub-windows once each has agreed: every window's question (a desk holding
    /// rows asks) is asked before any closes, and a no leaves them all open. False when one
    /// stays open.
    bool closeSubWindows(const QList<QMdiSubWindow *> &subs);
    /// The governed menu item whose right an open MDI child lives under (empty for none).
    QString governingItem(const QWidget *child) const;
    bool isGovernedItem(const QString &name) const;
    void endProgram();
    void refreshOperatorPanel();

    QMdiArea *m_mdiArea = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    qj::controls::TXJXPMenu *XJXPMenu1 = nullptr;
    qj::controls::TXjHint *XjHint1 = nullptr;
    QTimer *Timer1 = nullptr;
    QLabel *m_panels[3] = {};
    QHash<QString, QAction *> m_actions;
    QHash<QString, qj::controls::tXJGifButton *> m_buttons;
    /// The MDI child classes under menu items' rights, with the item of each.
    std::vector<std::pair<const QMetaObject *, QString>> m_childItems;
    std::vector<std::function<void()>> m_afterLogin;
    std::vector<std::function<void()>> m_exitHooks;
    bool m_loginOnShow = true;
    bool m_shownOnce = false;
    bool m_ending = false;
};

/// The main window of the running program.
extern TFrmMain *FrmMain;
