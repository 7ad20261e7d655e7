#pragma once
// The print dialog of every report: printer (with what is known of it), page range and copies.
#include "platform/reports/ReportPrinting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TRMReport;

class TRptPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TRptPrintForm(QWidget *parent = nullptr);

    /// The report to print: its page count fills the range.
    void setReport(const TRMReport *report);
    /// The choice made; valid once the dialog was accepted.
    qj::reports::PrintChoice choice() const;

    int Copies = 1;
    int FromPage = 0; // 0 all pages, -1 the current page, else the numbers entered
    int ToPage = 0;

    QComboBox *CB1;
    QPushButton *PropButton;
    QLabel *lblStatus, *lblType, *lblPosition, *lblCommon;
    QRadioButton *RB1, *RB2, *RB3;
    QLineEdit *FromEdt, *ToEdt;
    QSpinBox *E1;
    QCheckBox *chkCollate;
    QLabel *imgCollate;
    QPushButton *Button1, *Button2;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showDetails();
    void showCollate();

    const TRMReport *m_report = nullptr;
};
