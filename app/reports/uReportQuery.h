#pragma once
// TFrmReportQuery: the query window of the reports. Each report names the columns it can show
// (its field set, which every statement it runs returns and which it shows in that order when
// no column layout exists), runs its own statement for books or periodicals, and opens its help
// topic "040301.html".
#include "app/bases/uMDIBaseQuery.h"
#include "app/reports/ReportProfile.h"

class TFrmReportQuery : public TMDIBaseQuery {
    Q_OBJECT
public:
    TFrmReportQuery(qj::db::Connection &connection, QueryProfile profile, const qj::rpt::ReportTwin &twin,
                    QStringList fields, QWidget *parent = nullptr);

    void InitForm() override;

    const qj::rpt::ReportTwin &twin() const { return m_twin; }
    /// The columns every statement of the window returns, in the order shown without a layout.
    const QStringList &fieldSet() const { return m_fields; }

protected:
    /// Places a control of the window's own in Panel1, after those already there.
    void addToPanel(QWidget *control);
    /// Shows the rows of a new condition: the rows, Condition and the period line change
    /// together, and a failing query leaves all three as they were.
    void runSearch(const qj::db::SqlCondition &condition, const QString &captionText);
    /// Runs the statement with one of its inputs changed (the classes, a period, a state); a
    /// failing query leaves the input as it was, beside the rows it gave.
    template <class T>
    void openWith(T &input, const T &value)
    {
        const T previous = input;
        input = value;
        try {
            OpenWithCondition();
        } catch (...) {
            input = previous;
            throw;
        }
    }

private:
    const qj::rpt::ReportTwin &m_twin;
    QStringList m_fields;
    int m_panelCount = 1; // LbCaption
};

/// The profile every report window starts from: component name, caption, help topic.
QueryProfile reportProfile(const QString &componentName, const QString &caption);
