/*
 * A small borderless progress window: Lb carries the message and PB a 0 to 100 bar that
 * setProgress updates while the caller's work runs on the GUI thread.
 */
#include "uShowProcMess.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TFrmShowProcMess::TFrmShowProcMess(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmShowProcMess"));
    // No border icons: the window goes away by itself when the work is done.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setBackground(this, QColor(166, 202, 240)); // sky blue
    Lb = new QLabel(this);
    Lb->setObjectName(QStringLiteral("Lb"));
    PB = new QProgressBar(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setRange(0, 100);
    PB->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(12);
    layout->addWidget(Lb);
    layout->addWidget(PB);
    setMinimumWidth(320);
}

void TFrmShowProcMess::setProgress(int percent)
{
    PB->setValue(percent);
    // Lets the bar repaint mid-work while clicks and keys are kept out, so the user cannot act
    // during the work.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
