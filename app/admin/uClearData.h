#pragma once
// Data clearing: everything but the reference data and the administration tables, all
// circulation records, or the returned loans of a date range; each in one transaction.
#include "app/shell/uBaseD.h"

#include <QDate>

#include <functional>

class QDateEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace qj::db {
class Connection;
}

enum class ClearKind {
    AllData,        ///< Radio1: catalogue, readers, acquisition, discards and circulation
    AllCirculation, ///< Radio2: every loan, return and reservation
    ReturnedLoans,  ///< Radio3: the returned loans with a return date in a range (both ends in)
};

/// Runs one kind of clearing in one transaction: all of its statements take effect or none
/// (the DbError is passed on after the rollback). progress gets 20, 40, 60 as the kind reaches
/// them; the range matters only for ReturnedLoans. Answers the number of rows deleted.
int clearData(qj::db::Connection &connection, ClearKind kind, const QDate &from, const QDate &to,
              const std::function<void(int percent)> &progress = {});

/// The range the dialog proposes for a business date: the last day of the previous month and
/// 30 days before it.
std::pair<QDate, QDate> proposedClearRange(const QDate &businessDate);

/// The question asked before a kind that empties whole tables, naming what goes; empty for a
/// kind that clears only a date range.
QString clearQuestion(ClearKind kind);

class TFrmClearData : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmClearData(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    QWidget *Panel1;
    QRadioButton *Radio1;
    QRadioButton *Radio2;
    QRadioButton *Radio3;
    QDateEdit *DateFrom;
    QDateEdit *DateTo;
    QProgressBar *ProgressBar1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    /// "确定": a kind emptying whole tables asks first (No by default, which changes nothing);
    /// then the clearing. "清理成功!" closes the dialog; "清理不成功!" and a range without
    /// returned loans keep it open.
    void BitBtn1Click();

private:
    void setProgress(int percent);
    qj::db::Connection &m_connection;
};
