/*
 * Pop-ups for editing a long text: a plain-text box with an always-on scroll bar above OK and
 * Cancel, which accept and reject the dialog. The protected constructor takes the object name and
 * caption, so the two classes differ only in these. EditInMemoPopup copies the memo's text in,
 * runs the pop-up modally and copies the text back only on acceptance.
 */
#include "app/catalogue/uBookMemo.h"

#include "platform/ui/Prompt.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBookMemo::TFrmBookMemo(QWidget *parent)
    : TFrmBookMemo(QStringLiteral("FrmBookMemo"), QStringLiteral("图书简介"), parent)
{
}

TFrmBookMemo::TFrmBookMemo(const QString &objectName, const QString &caption, QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    resize(480, 360);
    auto *layout = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo1, 1);
    auto *buttons = new QHBoxLayout;
    BtOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    // With auto-default off, a focused button does not become the dialog's default, so Enter does
    // not close the pop-up through it.
    for (QPushButton *b : {BtOK, BtCancel})
        b->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    connect(BtOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmBookMemo1::TFrmBookMemo1(QWidget *parent)
    : TFrmBookMemo(QStringLiteral("FrmBookMemo1"), QStringLiteral("图书摘要"), parent)
{
}

void EditInMemoPopup(TFrmBookMemo &popup, QPlainTextEdit *memo)
{
    popup.Memo1->setPlainText(memo->toPlainText());
    if (qj::ui::execDialog(popup) == QDialog::Accepted)
        memo->setPlainText(popup.Memo1->toPlainText());
}
