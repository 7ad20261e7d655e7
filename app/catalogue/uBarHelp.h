#pragma once
// The label window's help: how to generate labels and how to change the templates.
#include "app/shell/uBaseD.h"

class QPlainTextEdit;
class QPushButton;

class TFrmBarHelp : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBarHelp(QWidget *parent = nullptr);
    void InitForm() override;

    /// The instructions, line by line as they are shown.
    static QString helpText();

    QPlainTextEdit *Memo1;
    QPushButton *BtExit;
};
