#pragma once
// TFrmMagzMemo "期刊目录": the pop-up in which a periodical issue's table of contents is edited.
#include "app/catalogue/uBookMemo.h"

class TFrmMagzMemo : public TFrmBookMemo {
    Q_OBJECT
public:
    explicit TFrmMagzMemo(QWidget *parent = nullptr);
};
