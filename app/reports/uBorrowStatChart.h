#pragma once
// TFrmBorrowStatChart: the chart of the loans per class; "统计项目：" chooses the count drawn
// ("借书数", "已还数", "未还数") and redraws the chart kind shown.
#include "app/reports/uBaseChart.h"

class TFrmBorrowStatChart : public TFrmBaseChart {
    Q_OBJECT
public:
    explicit TFrmBorrowStatChart(QWidget *parent = nullptr);

    /// The count of the chosen item (a text that is none of them keeps the count), then the
    /// current kind drawn again.
    void CmbItemChange();
};
