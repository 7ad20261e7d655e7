#include "uBaseD.h"

#include "platform/ui/SilentAbort.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>

TFrmBaseD::TFrmBaseD(QWidget *parent)
    : QDialog(parent)
{
    setFont(QFont(QStringLiteral("宋体"), 9));
}

QColor TFrmBaseD::dialogColor() { return QColor(255, 242, 222); }
QColor TFrmBaseD::listPanelColor() { return QColor(208, 243, 255); }
QColor TFrmBaseD::listToolbarColor() { return QColor(255, 227, 170); }
QColor TFrmBaseD::editDialogColor() { return QColor(204, 236, 255); }
QColor TFrmBaseD::queryToolbarColor() { return QColor(157, 231, 255); }

void TFrmBaseD::setBackground(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, color);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

void TFrmBaseD::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        reject();
}

bool TFrmBaseD::closeAnswered()
{
    m_closeAnswered = true;
    bool closed = true;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        closed = sub->close();
    else
        reject();
    m_closeAnswered = false;
    return closed;
}

void TFrmBaseD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    const bool mdiChild = qobject_cast<QMdiSubWindow *>(parentWidget()) != nullptr;
    if (mdiChild && m_initialised)
        return;
    m_initialised = true;
    bool setUpFailed = false;
    qj::guarded(
        [&] {
            try {
                InitForm();
            } catch (const qj::SilentAbort &) {
                // The window's own stop (a list without its layout row): it stays as it stopped.
            } catch (...) {
                setUpFailed = true;
                throw;
            }
        },
        this);
    // A window whose set-up met a database error (a dropped server session, a failed read) is
    // missing its columns, rows or keys; used as it stands it would show raw fields, edit
    // nothing and save to fields it never read. The error box has said why; the window closes
    // once its showing is over, and opening it again builds it whole.
    if (setUpFailed)
        QMetaObject::invokeMethod(this, &TFrmBaseD::closeWindow, Qt::QueuedConnection);
}

void TFrmBaseD::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (!event->isAccepted())
        QDialog::keyPressEvent(event);
}

void TFrmBaseD::FormKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closeWindow();
        return;
    }
    event->ignore();
}

bool TFrmBaseD::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape) {
            FormKeyDown(key);
            if (key->isAccepted())
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmBaseD::bindKeyDown(QWidget *control) { control->installEventFilter(this); }

QHBoxLayout *okCancelRow(QWidget *parent, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("确定"), parent);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    cancel = new QPushButton(QStringLiteral("取消"), parent);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    ok->setAutoDefault(true);
    cancel->setAutoDefault(true);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
