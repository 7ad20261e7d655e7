#pragma once
// TFrmBorrowCond: the conditions of the borrow queries (reader, book, period, state,
// department, ISBN in any of its forms).
#include "app/reports/uReportCond.h"

class QRadioButton;

/// The forms an ISBN is searched in: the text as typed, then the other forms the converters
/// derive from it (10 or 13 digits, with or without hyphens). A text the converters cannot read
/// is searched only as typed.
QStringList isbnSearchForms(const QString &typed);

class TFrmBorrowCond : public TFrmReportCond {
    Q_OBJECT
public:
    explicit TFrmBorrowCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditRcode, *EditBcode, *EditIsbn;
    QRadioButton *Rb1, *Rb2, *Rb3;
    QComboBox *CmbDepartment;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};
