#pragma once
// TFrmQryPerClass: what the per-class statistics share (holdings and loans per class). They list
// the top-level classes, or the sub-classes of the class whose code is in EditSort; the class
// is typed or chosen in the class picker (SpeedButton1), and only " 查询(&F) " counts again.
#include "app/reports/ReportSql.h"
#include "app/reports/uReportQuery.h"

class QLineEdit;
class QToolButton;

class TFrmQryPerClass : public TFrmReportQuery {
    Q_OBJECT
public:
    TFrmQryPerClass(qj::db::Connection &connection, QueryProfile profile, const qj::rpt::ReportTwin &twin,
                    QStringList fields, QWidget *parent = nullptr);

    /// The class code; empty for the top level. Its class's key is looked up as it changes.
    QLineEdit *EditSort = nullptr;
    /// Opens the class picker.
    QToolButton *SpeedButton1 = nullptr;

    /// The key of the class in EditSort (empty when no class has that code).
    QString classKey() const { return m_classKey; }
    /// The classes the next search lists: the top level when EditSort is empty, else the
    /// sub-classes of its class.
    qj::rpt::ClassScope chosenScope() const;
    /// The classes the rows shown list.
    const qj::rpt::ClassScope &shownScope() const { return m_scope; }

    /// The class picker: a chosen class's code goes into EditSort, and its key is kept. The
    /// focus returns to EditSort.
    void SpeedButton1Click();
    /// Looks up the key of the class whose code was typed or set.
    void EditSortChange();

protected:
    /// Runs the statement for the classes of scope; a failing query keeps the scope shown.
    void showScope(const qj::rpt::ClassScope &scope);

private:
    QString m_classKey;
    qj::rpt::ClassScope m_scope;
};
