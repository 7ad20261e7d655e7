#include "uBase.h"

#include "uFormDress.h"
#include "uXjMsgDlg.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QKeyEvent>

namespace qj::controls {

TFrmBase::TFrmBase(QWidget *parent)
    : QDialog(parent)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
    previewKeysOf(this);
    FormCreate();
}

TXJMsgdlg &TFrmBase::GetMsgDlg()
{
    static TXJMsgdlg *const shared = new TXJMsgdlg();
    return *shared;
}

void TFrmBase::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // A control that takes Esc for itself (a cell's open pick list closes with it) says so
        // as a control claims any key a shortcut would take; the key is then its own.
        QObject *control = m_previewAt ? m_previewAt.data() : focusWidget();
        if (control) {
            QKeyEvent claim(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
            claim.ignore();
            QCoreApplication::sendEvent(control, &claim);
            if (claim.isAccepted())
                return;
        }
        event->accept();
        close();
    }
}

void TFrmBase::FormShow()
{
    DoBeforeShow();
    DressForm(*this);
    DoAfterShow();
}

void TFrmBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmBase::previewKeysOf(QObject *object)
{
    if (!object || !object->isWidgetType())
        return;
    object->installEventFilter(this); // installing twice keeps one filter
    for (QObject *child : object->children())
        previewKeysOf(child);
}

bool TFrmBase::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: // controls made later (an in-place editor) are previewed too
        previewKeysOf(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::KeyRelease:
        m_previewEvent = nullptr;
        break;
    case QEvent::KeyPress: {
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != this)
            break;
        // An ignored key travels from the control up to the form: preview it only once.
        if (event == m_previewEvent && m_previewAt && m_previewAt->isWidgetType() &&
            static_cast<QWidget *>(m_previewAt.data())->parentWidget() == w) {
            m_previewAt = watched;
            break;
        }
        m_previewEvent = event;
        m_previewAt = watched;
        auto *key = static_cast<QKeyEvent *>(event);
        const bool wasAccepted = key->isAccepted();
        key->ignore();
        FormKeyDown(key);
        if (key->isAccepted()) {
            m_previewEvent = nullptr;
            return true;
        }
        key->setAccepted(wasAccepted);
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qj::controls
