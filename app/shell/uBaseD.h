#pragma once
// The root of nearly every window: one initialisation hook, and Esc closing the window. Dialogs
// run it modally; list windows and desks sit in the main window's MDI area.
#include <QDialog>

class QHBoxLayout;
class QPushButton;

class TFrmBaseD : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBaseD(QWidget *parent = nullptr);

    /// The initialisation hook; overrides call the inherited hook first. A dialog runs it each
    /// time it is shown; a window in the main window's MDI area runs it once, when it first
    /// appears, because minimising, restoring or maximising a sub-window hides and shows it and
    /// must not reset a desk's unsaved batch or mode. An error raised by it (other than the
    /// silent abort) is shown, and the window closes instead of staying half built.
    virtual void InitForm() {}
    /// Whether the window holds rows entered in it and not yet saved (a desk's batch): closing
    /// it loses them, and another operator saving them would record the wrong operator.
    virtual bool hasUnsavedRows() const { return false; }
    /// Asks what closing the window would ask (a desk holding rows: "数据未存盘，是否退出？")
    /// and answers whether it may close; it closes nothing. A window that asks nothing may.
    virtual bool mayClose() { return true; }
    /// Closes the window whose mayClose() has been answered yes, without asking again; false
    /// when it stays open all the same.
    bool closeAnswered();

    // The window colours of the application, as the windows set them in InitForm.
    static QColor dialogColor();       // dialogs, condition dialogs, finders, login
    static QColor listPanelColor();    // list windows' panels, exit-backup window
    static QColor listToolbarColor();  // list windows' tool bar and grid fixed cells
    static QColor editDialogColor();   // edit dialogs
    static QColor queryToolbarColor(); // query windows' tool bar and grid, finders' grid
    /// Paints a widget's background in a colour (autoFillBackground with the window role).
    static void setBackground(QWidget *widget, const QColor &color);

    /// Closes the window as Esc does: an MDI child closes (and frees) its sub-window, a dialog
    /// is rejected.
    void closeWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    /// Key handler that descendants bind to their controls' key events (installEventFilter on
    /// this form does that): Esc closes the window from any of them.
    virtual void FormKeyDown(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Makes Esc typed in child controls reach FormKeyDown.
    void bindKeyDown(QWidget *control);
    /// Whether the close under way was answered beforehand (closeAnswered): nothing is asked.
    bool closeWasAnswered() const { return m_closeAnswered; }

private:
    bool m_initialised = false;
    bool m_closeAnswered = false;
};

/// The "确定" (BitBtn1) and "取消" (BitBtn2) buttons of a small dialog, right-aligned in a row
/// for the caller to place. Enter moves from field to field there, so only a focused button
/// reacts to it.
QHBoxLayout *okCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel);
