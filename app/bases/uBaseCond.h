#pragma once
// TFrmBaseCond: the base of the search-condition dialogs. The operator fills some fields and
// confirms; the dialog hands back a condition: SQL text with one "?" per value and the values,
// so that what was typed is always bound, never pasted into the statement (a quote is text).
//
// A derived dialog places its fields on Panel1 (addEdit / addCombo, or its own widgets) and
// builds its condition in BuildCondition() with the and-joiner SqlCondition::andAlso: the first
// criterion stands alone, each later one is joined with " and ". Its caller runs it modally and,
// when it returns Accepted, reads Condition (empty: all rows).
#include "app/shell/uBaseD.h"
#include "platform/db/SqlCondition.h"

namespace qj::db {
class Connection;
}

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialogs' LIKE criteria: a typed "%", "_" or "\" matches itself (platform/db/SqlCondition.h).
using qj::db::likeAnywhere;
using qj::db::likeCriterion;
using qj::db::likeStart;

class TFrmBaseCond : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmBaseCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// The dialog's database, which its choices and pickers read.
    qj::db::Connection &connection() const { return m_connection; }

    void InitForm() override;

    /// The condition built by "确定"; empty when nothing was filled (all rows).
    qj::db::SqlCondition Condition;

    QLabel *Label1 = nullptr;         ///< "请输入查询条件(空格为所有):"
    QWidget *Panel1 = nullptr;        ///< the fields of the derived dialog
    QPushButton *BtConfirm = nullptr; ///< "确定", the default button
    QPushButton *BtCancel = nullptr;  ///< "取消", pressed by Esc

    /// Builds Condition and closes with OK.
    virtual void BtConfirmClick();
    virtual void BtCancelClick();

protected:
    /// The condition of the filled fields (the derived dialog's rules).
    virtual qj::db::SqlCondition BuildCondition() const { return {}; }

    /// Panel1's grid: a label in column 2k and its field in column 2k + 1.
    QGridLayout *panelLayout() const { return m_grid; }
    QLineEdit *addEdit(int row, int pair, const QString &label, const QString &objectName, int span = 1);
    QComboBox *addCombo(int row, int pair, const QString &label, const QString &objectName,
                        bool editable = true, int span = 1);

    /// Enter in a field moves to the next control (on the buttons Enter presses them).
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    qj::db::Connection &m_connection;
    QGridLayout *m_grid = nullptr;
};
