/*
 * Builds the report help dialog in code: a read-only text box filled from helpText, with an exit
 * button under it pushed right by a stretch. Exit accepts the dialog, and InitForm applies the
 * dialog colour after the base setup.
 */
#include "app/catalogue/uBarHelp.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmBarHelp::TFrmBarHelp(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmBarHelp"));
    setWindowTitle(QStringLiteral("报表帮助"));
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(helpText());
    // The memo's minimum size sets the dialog's smallest size, leaving 520 by 260 pixels for the
    // text.
    Memo1->setMinimumSize(520, 260);
    BtExit = new QPushButton(QStringLiteral("退出"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    // With auto-default off, focusing the exit button does not make it the default button for
    // Enter.
    BtExit->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtExit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Memo1);
    layout->addLayout(buttons);
    connect(BtExit, &QPushButton::clicked, this, [this] { accept(); });
}

void TFrmBarHelp::InitForm()
{
    TFrmBaseD::InitForm();
    setBackground(this, dialogColor());
}

QString TFrmBarHelp::helpText()
{
    // The lines are joined with newlines, and the empty strings give blank lines between the three
    // numbered items.
    return QStringList{
        QStringLiteral("  1、打印条码时,输入前缀,号码从多少到多少(小到大),选择允许重复"),
        QStringLiteral("的个数,默认为1,然后点击”生成”,生成后,可以”打印”或预览,必要是"),
        QStringLiteral("亦可重新设计报表。"),
        QString(),
        QStringLiteral("  2、报表设计时，双击条码可以选择条码类型，点右键点属性可以设置"),
        QStringLiteral("条码的高度，宽度等属性，在灰色区域点右键点属性设置列数，间隔、"),
        QStringLiteral("列宽等属性，每页的行数可以通过设置灰色区域的高度得到。"),
        QString(),
        QStringLiteral("  3、其他报表修改方法：移动时，先选择，四周会出现黑点，然后用鼠"),
        QStringLiteral("标或按Ctrl加上下左右箭头键即可。增大或缩小时，先选择，四周会出现"),
        QStringLiteral("黑点，然后用鼠标或按Shift加上下左右箭头键即可。"),
    }
        .join(QLatin1Char('\n'));
}
