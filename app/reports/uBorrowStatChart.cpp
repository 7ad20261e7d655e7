/*
 * Charts the loans per class. CmbItem chooses which count field supplies the values. Any change of
 * its text sets ValuesField and redraws the chart kind currently shown.
 */
#include "uBorrowStatChart.h"

#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QToolButton>

TFrmBorrowStatChart::TFrmBorrowStatChart(QWidget *parent)
    : TFrmBaseChart(parent)
{
    setObjectName(QStringLiteral("FrmBorrowStatChart"));
    CmbItem->setEditable(true);
    CmbItem->setInsertPolicy(QComboBox::NoInsert);
    CmbItem->addItems({QStringLiteral("借书数"), QStringLiteral("已还数"), QStringLiteral("未还数")});
    // The combo is emptied before the connect below, so the constructor triggers no redraw.
    CmbItem->setCurrentIndex(-1);
    CmbItem->setEditText(QString());
    connect(CmbItem, &QComboBox::currentTextChanged, this,
            [this] { qj::guarded([this] { CmbItemChange(); }, this); });
}

void TFrmBorrowStatChart::CmbItemChange()
{
    const QString item = CmbItem->currentText();
    if (item == QStringLiteral("借书数"))
        ValuesField = QStringLiteral("BookQty");
    else if (item == QStringLiteral("已还数"))
        ValuesField = QStringLiteral("BeQty");
    else if (item == QStringLiteral("未还数"))
        ValuesField = QStringLiteral("NotQty");
    (ChartKind == 1 ? SbtType1 : ChartKind == 2 ? SbtType2 : SbtType3)->click();
}
