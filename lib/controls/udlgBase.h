#pragma once
// TFrmDlgBase: a library dialog with a top bar and its "退出" button (unit udlgBase).
#include "uBase.h"
#include "uXJButtons.h"
#include "uXJPanel.h"

class QVBoxLayout;

namespace qj::controls {

/// A TFrmBase with a top bar 39 pixels high (PnlLeft 56 wide, Pnlcenter, PnlRight 73 wide) whose
/// right panel holds BtnClose "退出". Centred on the desktop. A closed dialog frees itself (by the
/// button, Esc or the window's close box), so create it with new and do not keep it after it closes.
/// Descendants add their controls to the form's layout, below the bar, or to Pnlcenter.
class TFrmDlgBase : public TFrmBase {
    Q_OBJECT
public:
    explicit TFrmDlgBase(QWidget *parent = nullptr);

    TXJPanel *PnlTop = nullptr;
    TXJPanel *PnlLeft = nullptr;
    TXJPanel *Pnlcenter = nullptr;
    TXJPanel *PnlRight = nullptr;
    TXjButton *BtnClose = nullptr;

    /// The form's layout: the top bar first; descendants add their controls after it (the
    /// part that fills the rest with a stretch factor).
    QVBoxLayout *FormLayout() const { return m_layout; }

protected:
    /// Closes the form.
    virtual void BtnCloseClick();

private:
    QVBoxLayout *m_layout = nullptr;
};

} // namespace qj::controls
