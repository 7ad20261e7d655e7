/*
 * Gives every report window the same help topic through reportProfile. TFrmReportQuery keeps the
 * twin and the field set, places panel controls in the order they are added, and shows its field
 * set as grid columns when nothing else defines them. runSearch opens with a condition and then
 * shows its caption.
 */
#include "uReportQuery.h"

#include <QHBoxLayout>
#include <QLabel>

QueryProfile reportProfile(const QString &componentName, const QString &caption)
{
    QueryProfile p;
    p.componentName = componentName;
    p.caption = caption;
    p.helpTopic = QStringLiteral("040301.html");
    return p;
}

TFrmReportQuery::TFrmReportQuery(qj::db::Connection &connection, QueryProfile profile,
                                 const qj::rpt::ReportTwin &twin, QStringList fields, QWidget *parent)
    : TMDIBaseQuery(connection, std::move(profile), parent)
    , m_twin(twin)
    , m_fields(std::move(fields))
{
}

void TFrmReportQuery::InitForm()
{
    TMDIBaseQuery::InitForm();
    // Set after the base InitForm so that the report topic is the one the window keeps.
    HelpTopic = QStringLiteral("040301.html");
    // Without a layout the window shows its field set, not every column of its statement.
    if (TableCode.isEmpty() && !DBGridEh1->queryModel()->hasOwnColumns()) {
        std::vector<TXJQueryColumn> columns;
        for (const QString &field : m_fields)
            columns.push_back({field, field, 80});
        DBGridEh1->setColumns(std::move(columns));
    }
}

// The counter puts each control after the ones added before it, ahead of the layout's other items;
// the third call inserts at index 2.
void TFrmReportQuery::addToPanel(QWidget *control) { Panel1Layout->insertWidget(m_panelCount++, control); }

void TFrmReportQuery::runSearch(const qj::db::SqlCondition &condition, const QString &captionText)
{
    openWith(Condition, condition);
    // Set only after openWith returns, so a search that throws leaves the old caption and label.
    CaptionText = captionText;
    LbCaption->setText(captionText);
}
