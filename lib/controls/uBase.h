#pragma once
// TFrmBase: the base form of the library's dialogs (unit uBase).
#include <QDialog>
#include <QPointer>

class QKeyEvent;

namespace qj::controls {

class TXJMsgdlg;

/// The base of every dialog of the component library: Esc closes it from any of its controls
/// (the form sees keys before its controls), and every show runs DoBeforeShow, the form dressing
/// and DoAfterShow. Font "宋体" 9 points.
class TFrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBase(QWidget *parent = nullptr);

    /// The library data module's message dialog component. The data module is never assigned in
    /// this system, so this is the library's one shared component (created on first use).
    static TXJMsgdlg &GetMsgDlg();

protected:
    /// Runs once, at creation; does nothing. (Kept for the descendants' inherited calls.)
    virtual void FormCreate() {}
    /// Sees every key typed in the form or any of its controls before the control does (the
    /// platform's KeyPreview). Esc closes the form and is consumed, unless the control with the
    /// focus claims it (accepts it as a ShortcutOverride: an open drop-down list); other keys
    /// pass on unchanged.
    /// An override that handles a key accepts the event to stop it.
    virtual void FormKeyDown(QKeyEvent *event);
    /// The show handler: DoBeforeShow, DressForm on the form, DoAfterShow.
    virtual void FormShow();
    /// The two show hooks; empty here.
    virtual void DoBeforeShow() {}
    virtual void DoAfterShow() {}

    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Makes the form see the keys of a control and of everything the control holds.
    void previewKeysOf(QObject *object);

    // The key event being previewed and the widget it was last seen at, so that a key that a
    // control ignores is not handed to FormKeyDown again as it travels up to the form.
    const QEvent *m_previewEvent = nullptr;
    QPointer<QObject> m_previewAt;
};

} // namespace qj::controls
