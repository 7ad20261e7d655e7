#pragma once
// The pop-ups in which the edit dialogs' long texts are edited at ease: TFrmBookMemo "图书简介"
// (content summary), TFrmBookMemo1 "图书摘要" (abstract); the periodical twin differs only in
// its caption.
#include "app/shell/uBaseD.h"

class QPlainTextEdit;
class QPushButton;

class TFrmBookMemo : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBookMemo(QWidget *parent = nullptr);

    QPlainTextEdit *Memo1 = nullptr;
    QPushButton *BtOK = nullptr;     ///< "确定(&O)"
    QPushButton *BtCancel = nullptr; ///< "取消(&C)"

protected:
    TFrmBookMemo(const QString &objectName, const QString &caption, QWidget *parent);
};

class TFrmBookMemo1 : public TFrmBookMemo {
    Q_OBJECT
public:
    explicit TFrmBookMemo1(QWidget *parent = nullptr);
};

/// Shows memo's text in the pop-up; OK puts the edited text back into memo.
void EditInMemoPopup(TFrmBookMemo &popup, QPlainTextEdit *memo);
