#pragma once
// TFrmMagzCond: the search conditions of the periodical list. Every filled field is one
// criterion, all of which must hold, and the kind of issue ("现刊" or "过刊") always is one; it
// opens on the current issues of the business date's year. What was typed is bound, never
// pasted.
#include "app/bases/uBaseCond.h"

class QRadioButton;
class QToolButton;

class TFrmMagzCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmMagzCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Fills the shelf positions, sets the year of the business date, focuses the barcode field.
    void InitForm() override;

    QLineEdit *EditCode = nullptr, *EditName = nullptr, *EditScode = nullptr, *EditPublisher = nullptr,
              *EditISBN = nullptr, *EditSort = nullptr, *EditWriter = nullptr, *EditYear = nullptr,
              *EditNo = nullptr, *EditRemarks = nullptr;
    QComboBox *CmbPosi = nullptr, *CmbState = nullptr;
    QRadioButton *Rbx = nullptr;         ///< "现刊", chosen in the form
    QRadioButton *Rbg = nullptr;         ///< "过刊"
    QToolButton *SpeedButton1 = nullptr; ///< the publisher finder
    QToolButton *SbtSort = nullptr;      ///< the class picker

    void SpeedButton1Click();
    void SbtSortClick();

protected:
    qj::db::SqlCondition BuildCondition() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
