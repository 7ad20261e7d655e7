#include "udlgBase.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qj::controls {

static QFrame *panel(QWidget *parent, const char *name)
{
    auto *p = new QFrame(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFrameShape(QFrame::NoFrame);   // no bevel
    return p;
}

TFrmDlgBase::TFrmDlgBase(QWidget *parent) : TFrmBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);   // FormClose: Action := free

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    PnlTop = panel(this, "PnlTop");
    PnlTop->setFrameShape(QFrame::StyledPanel);
    PnlTop->setFixedHeight(39);
    PnlTop->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(PnlTop);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    PnlLeft = panel(PnlTop, "PnlLeft");
    PnlLeft->setFixedWidth(56);
    Pnlcenter = panel(PnlTop, "Pnlcenter");
    PnlRight = panel(PnlTop, "PnlRight");
    PnlRight->setFixedWidth(73);
    bar->addWidget(PnlLeft);
    bar->addWidget(Pnlcenter, 1);
    bar->addWidget(PnlRight);

    BtnClose = new QToolButton(PnlRight);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setText(QStringLiteral("退出"));
    BtnClose->setToolTip(QStringLiteral("退出当前模块"));
    BtnClose->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);   // the glyph above the caption
    BtnClose->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    BtnClose->setIconSize(QSize(16, 16));
    BtnClose->setAutoRaise(true);
    BtnClose->setFixedSize(54, 37);
    BtnClose->setFocusPolicy(Qt::NoFocus);
    auto *right = new QHBoxLayout(PnlRight);
    right->setContentsMargins(0, 1, 0, 1);
    right->addStretch(1);
    right->addWidget(BtnClose);
    connect(BtnClose, &QToolButton::clicked, this, [this] { BtnCloseClick(); });

    m_layout->addWidget(PnlTop, 0, Qt::AlignTop);
}

void TFrmDlgBase::BtnCloseClick() { close(); }

} // namespace qj::controls
