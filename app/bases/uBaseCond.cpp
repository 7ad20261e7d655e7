/*
 * Builds the common frame of the search-condition dialogs: a caption, Panel1 with the grid that
 * the derived dialog fills through addEdit and addCombo, and the OK and Cancel buttons. When the
 * dialog is shown, Enter handling is attached to the fields. OK stores BuildCondition's result in
 * Condition before accepting, so the caller reads it after an Accepted return.
 */
#include "uBaseCond.h"

#include "uWindowParts.h"

#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TFrmBaseCond::TFrmBaseCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseD(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("FrmBaseCond"));
    setWindowTitle(QStringLiteral("查询条件"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    Label1 = new QLabel(QStringLiteral("请输入查询条件(空格为所有):"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    m_grid = new QGridLayout(Panel1);
    m_grid->setContentsMargins(6, 6, 6, 6);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(6);
    layout->addWidget(Panel1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtConfirm = new QPushButton(QStringLiteral("确定"), this);
    BtConfirm->setObjectName(QStringLiteral("BtConfirm"));
    // Enter on a field is consumed by eventFilter, so the default button is only reached by Enter
    // while a button itself has focus.
    BtConfirm->setDefault(true);
    BtCancel = new QPushButton(QStringLiteral("取消"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtCancel->setAutoDefault(false);
    buttons->addWidget(BtConfirm);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    connect(BtConfirm, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BtConfirmClick(); }, this); });
    connect(BtCancel, &QPushButton::clicked, this,
            [this] { qj::guarded([this] { BtCancelClick(); }, this); });
}

void TFrmBaseCond::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
    setBackground(Panel1, dialogColor());
}

void TFrmBaseCond::showEvent(QShowEvent *event)
{
    // The fields the derived dialog placed: Enter moves on from each of them.
    for (QWidget *w : Panel1->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QDateEdit *>(w) ||
            qobject_cast<QCheckBox *>(w))
            w->installEventFilter(this);
    TFrmBaseD::showEvent(event);
}

void TFrmBaseCond::BtConfirmClick()
{
    // Condition is set before accept, so a caller seeing Accepted always finds the new one; Cancel
    // leaves the previous Condition untouched.
    Condition = BuildCondition();
    accept();
}

void TFrmBaseCond::BtCancelClick() { reject(); }

QLineEdit *TFrmBaseCond::addEdit(int row, int pair, const QString &label, const QString &objectName, int span)
{
    // A field at pair k goes to column 2k + 1 of Panel1's grid, with its label at 2k.
    return addFieldEdit(m_grid, Panel1, row, pair, label, objectName, span);
}

QComboBox *TFrmBaseCond::addCombo(int row, int pair, const QString &label, const QString &objectName,
                                  bool editable, int span)
{
    return addFieldCombo(m_grid, Panel1, row, pair, label, objectName, editable, span);
}

bool TFrmBaseCond::eventFilter(QObject *watched, QEvent *event)
{
    // isEnterMovingOn decides which events count; those move focus and are consumed, and all
    // others go to the base filter.
    if (isEnterMovingOn(watched, event)) {
        focusNextChild();
        return true;
    }
    return TFrmBaseD::eventFilter(watched, event);
}
