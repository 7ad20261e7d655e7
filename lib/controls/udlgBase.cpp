/*
 * Builds the dialog frame: a zero-margin vertical layout whose first item is a 39-pixel top bar,
 * split by a horizontal layout into a 56-wide left panel, a stretching centre panel and a 73-wide
 * right panel. The right panel holds the close button, pushed to its right edge by a stretch. A
 * click goes through the virtual BtnCloseClick, which closes the form, and WA_DeleteOnClose then
 * deletes the closed form.
 */
#include "udlgBase.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace qj::controls {

// Creates a named bar panel with no outer bevel; used for the three panels inside PnlTop.
static TXJPanel *panel(QWidget *parent, const char *name)
{
    auto *p = new TXJPanel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->SetBevelOuter(TPanelBevel::bvNone);
    return p;
}

TFrmDlgBase::TFrmDlgBase(QWidget *parent)
    : TFrmBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose); // FormClose: Action := free

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    PnlTop = new TXJPanel(this);
    PnlTop->setObjectName(QStringLiteral("PnlTop"));
    PnlTop->SetAlign(TAlign::alTop);
    PnlTop->setFixedHeight(39);
    auto *bar = new QHBoxLayout(PnlTop);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);

    PnlLeft = panel(PnlTop, "PnlLeft");
    PnlLeft->SetAlign(TAlign::alLeft);
    PnlLeft->setFixedWidth(56);
    Pnlcenter = panel(PnlTop, "Pnlcenter");
    PnlRight = panel(PnlTop, "PnlRight");
    PnlRight->SetAlign(TAlign::alRight);
    PnlRight->setFixedWidth(73);
    bar->addWidget(PnlLeft);
    // Only the centre panel gets a stretch factor, so it takes all width the two fixed side panels
    // leave.
    bar->addWidget(Pnlcenter, 1);
    bar->addWidget(PnlRight);

    BtnClose = new TXjButton(PnlRight);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setText(QStringLiteral("退出"));
    BtnClose->setToolTip(QStringLiteral("退出当前模块"));
    BtnClose->SetLayout(TSWLayOut::GlyphTop); // the glyph above the caption
    BtnClose->SetButtonStyle(TXjButtonStyle::sbsNormal);
    BtnClose->SetGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16, 16));
    BtnClose->SetVersionIndex(0);
    // The 37-pixel height plus the right layout's one-pixel top and bottom margins fills the
    // 39-pixel bar exactly.
    BtnClose->setFixedSize(54, 37);
    // With no focus policy the button never takes keyboard focus from the dialog's own controls.
    BtnClose->setFocusPolicy(Qt::NoFocus);
    BtnClose->Loaded();
    auto *right = new QHBoxLayout(PnlRight);
    right->setContentsMargins(0, 1, 0, 1);
    right->addStretch(1);
    right->addWidget(BtnClose);
    connect(BtnClose, &TXjButton::clicked, this, [this] { BtnCloseClick(); });

    m_layout->addWidget(PnlTop, 0, Qt::AlignTop);
}

void TFrmDlgBase::BtnCloseClick() { close(); }

} // namespace qj::controls
