#pragma once
// TFrmBookCond: the search conditions of the book list (and of the pre-catalogue list, which
// disables the barcode, state and barcode-range criteria its records do not have). Every filled
// field is one criterion, all of which must hold; what was typed is bound, never pasted.
#include "app/bases/uBaseCond.h"

class QCheckBox;
class QToolButton;

class TFrmBookCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmBookCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Fills the shelf positions and focuses the barcode field.
    void InitForm() override;
    /// For lists of records without barcode or state (the pre-catalogue): "图书编号：", "状态:"
    /// and "编码从：" are disabled and add nothing.
    void DisableCopyCriteria();

    QLineEdit *EditCode = nullptr, *EditName = nullptr, *EditYName = nullptr, *EditScode = nullptr,
              *EditPublisher = nullptr, *EditISBN = nullptr, *EditSort = nullptr, *EditWriter = nullptr,
              *EditTranslator = nullptr, *EditRemarks = nullptr, *EditRemarks1 = nullptr, *EditFrom = nullptr,
              *EditTo = nullptr;
    QComboBox *CmbPosi = nullptr, *CmbState = nullptr;
    QCheckBox *ChkNew = nullptr, *ChkCode = nullptr;
    QToolButton *SpeedButton1 = nullptr; ///< the publisher finder
    QToolButton *SbtSort = nullptr;      ///< the class picker

    void SpeedButton1Click();
    void SbtSortClick();

protected:
    qj::db::SqlCondition BuildCondition() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
