/*
 * Provides the holdings per class. TFrmQryHoldings adds a state combo to the per-class query. Its
 * find hook first reads the state from the combo, then shows the chosen class scope. statement()
 * combines the scope shown with the stored state. BookQty and BookSum are the summed fields behind
 * the footer totals; the two subclasses only choose the twin, name and caption.
 */
#include "uQryHoldings.h"

#include "app/reports/ReportFields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

using qj::rpt::ReportTwin;

TFrmQryHoldings::TFrmQryHoldings(qj::db::Connection &connection, const ReportTwin &twin,
                                 const QString &componentName, const QString &caption, QWidget *parent)
    : TFrmQryPerClass(
          connection,
          [&] {
              QueryProfile p = reportProfile(componentName, caption);
              // These are the two columns totalled in the footer: item count and price sum.
              p.sumFields = {QStringLiteral("BookQty"), QStringLiteral("BookSum")};
              p.find = [](TMDIBaseQuery &w) { return static_cast<TFrmQryHoldings &>(w).find(); };
              return p;
          }(),
          twin, qj::rpt::fields::holdings(), parent)
{
    // The base caption label is reused as the class label.
    LbCaption->setText(QStringLiteral("类别:"));
    // The order of these calls sets the order on the panel: class edit, class picker, state label,
    // state combo.
    addToPanel(EditSort);
    addToPanel(SpeedButton1);
    Label12 = new QLabel(QStringLiteral("状态:"), Panel1);
    Label12->setObjectName(QStringLiteral("Label12"));
    addToPanel(Label12);
    CmbState = new QComboBox(Panel1);
    CmbState->setObjectName(QStringLiteral("CmbState"));
    CmbState->setEditable(true);
    CmbState->setInsertPolicy(QComboBox::NoInsert);
    CmbState->addItems({QStringLiteral("在馆"), QStringLiteral("外借"), QStringLiteral("报废")});
    // The combo starts empty, in step with m_state's initial Any.
    CmbState->setCurrentIndex(-1);
    CmbState->setEditText(QString());
    addToPanel(CmbState);
}

qj::db::SqlCondition TFrmQryHoldings::statement() const
{
    return qj::rpt::holdings(twin(), shownScope(), m_state);
}

bool TFrmQryHoldings::find()
{
    // The previous state is kept so that if showScope throws, m_state goes back and statement()
    // stays in step with the rows shown. For example, if rows of every state are shown and a
    // search for "外借" fails, m_state returns to Any.
    const qj::rpt::ItemState previous = m_state;
    m_state = qj::rpt::itemStateOf(CmbState->currentText());
    try {
        showScope(chosenScope());
    } catch (...) {
        m_state = previous;
        throw;
    }
    return true;
}

TFrmQryBookDataS::TFrmQryBookDataS(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryHoldings(connection, ReportTwin::books(), QStringLiteral("FrmQryBookDataS"),
                      QStringLiteral("馆藏图书分类统计"), parent)
{
}

TFrmQryMagzDataS::TFrmQryMagzDataS(qj::db::Connection &connection, QWidget *parent)
    : TFrmQryHoldings(connection, ReportTwin::periodicals(), QStringLiteral("FrmQryMagzDataS"),
                      QStringLiteral("馆藏期刊分类统计"), parent)
{
}
