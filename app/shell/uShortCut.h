#pragma once
// The window listing the main window's shortcut keys.
#include "uBaseD.h"

class TFrmShortCut : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmShortCut(QWidget *parent = nullptr);
};
