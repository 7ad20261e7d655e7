/*
 * Builds the window that lists six Ctrl+F shortcut keys as two fixed text labels stacked
 * vertically, with margins, and paints it in the dialog colour its base TFrmBaseD provides.
 */
#include "uShortCut.h"

#include <QLabel>
#include <QVBoxLayout>

TFrmShortCut::TFrmShortCut(QWidget *parent)
    : TFrmBaseD(parent)
{
    setObjectName(QStringLiteral("FrmShortCut"));
    setWindowTitle(QStringLiteral("快捷键提示"));
    auto *label1 =
        new QLabel(QStringLiteral(" 图书编目 Ctrl+F2   期刊编目 Ctrl+F3  读者管理 Ctrl+F4 "), this);
    label1->setObjectName(QStringLiteral("Label1"));
    auto *label2 = new QLabel(QStringLiteral("借还图书 Ctrl+F5   借还期刊 Ctrl+F6  借阅查询 Ctrl+F7"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(12);
    layout->addWidget(label1);
    layout->addWidget(label2);
    setBackground(this, dialogColor());
}
