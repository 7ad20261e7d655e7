/*
 * Resolves a part name typed into a field to a material code. SelectItemName looks in tMaterial
 * for names that contain the text, and also for the same model when the settings match models. One
 * match is stored at once. No match calls the new-material hook. Several matches run
 * TFrmSelectItemName modally over the query, which it hands over. The dialog owns that query and
 * its data source. A double-click or Enter stores the current row's first column through store.
 */
#include "uXJSelectItemName.h"

#include "uDMDataBase.h"
#include "uXJRctStr.h"

#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"
#include "platform/db/SqlCondition.h"
#include "platform/office/uXJADODB.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace qj::records {

TShowNewMaterial &ShowNewMaterialHook()
{
    // A function-local static, so every caller shares one hook; it stays empty until something
    // assigns it.
    static TShowNewMaterial hook;
    return hook;
}

namespace {

// The field takes a value as typed text, with its lookups.
void store(qj::db::Field &field, const QVariant &value)
{
    qj::db::Dataset &d = *field.dataset();
    if (d.state() != qj::db::Dataset::State::Edit && d.state() != qj::db::Dataset::State::Insert)
        d.edit();
    // Only a TXJRctStr dataset has the text handler; for any other dataset the value is simply
    // set.
    auto *structure = dynamic_cast<TXJRctStr *>(&d);
    if (structure && structure->OnXJSetText && !value.isNull()) {
        // As the operator's text, so the code's lookups fill in the part's name and price.
        structure->OnXJSetText(field, value.toString());
        return;
    }
    // A null value, or a structure without a handler, is set directly; the handler still runs
    // afterwards, fed the field's resulting text.
    field.setValue(value);
    if (structure && structure->OnXJSetText)
        structure->OnXJSetText(field, field.asString());
}

} // namespace

TFrmSelectItemName::TFrmSelectItemName(qj::db::Field *target, std::unique_ptr<TXJADOQuery> query)
    : TFrmDlgBase(nullptr)
    , m_target(target)
    , m_query(std::move(query))
    , m_dsItemName(std::make_unique<qj::db::DataSource>(m_query.get()))
{
    setObjectName(QStringLiteral("FrmSelectItemName"));
    setWindowTitle(QStringLiteral("请选择品种"));
    resize(509, 367);
    dbgridItemName = new TXJDBGrid(this);
    dbgridItemName->setObjectName(QStringLiteral("dbgridItemName"));
    dbgridItemName->setOptions(dbgridItemName->Options() | dgRowSelect);
    dbgridItemName->setReadOnly(true);
    dbgridItemName->setDataSource(m_dsItemName.get());
    FormLayout()->addWidget(dbgridItemName, 1);
    connect(dbgridItemName, &TXJCustomGrid::doubleClicked, this, [this] { dbgridItemNameDblClick(); });
}

// The grid is a child widget and is destroyed by the base class, after the member data source is
// already freed; detaching it first keeps it from referring to a dead source.
TFrmSelectItemName::~TFrmSelectItemName() { dbgridItemName->setDataSource(nullptr); }

void TFrmSelectItemName::dbgridItemNameDblClick()
{
    // Field 0 is the ItemCode column of the query SelectItemName opens; an empty result stores
    // nothing, but the dialog still closes.
    if (m_target && !m_query->isEmpty())
        store(*m_target, m_query->field(0).value());
    close();
}

void TFrmSelectItemName::FormKeyDown(QKeyEvent *event)
{
    // The base handler goes first; a key it accepted is not treated again as a pick.
    TFrmDlgBase::FormKeyDown(event);
    if (event->isAccepted())
        return;
    if (qj::ui::isEnterKey(event)) {
        event->accept();
        dbgridItemNameDblClick();
    }
}

void SelectItemName(const QString &name, const QString &model, qj::db::Field *target)
{
    if (!target || !dmDatabase)
        return;
    // An empty name clears the target without querying.
    if (name.isEmpty()) {
        store(*target, QVariant());
        return;
    }
    QString condition = QStringLiteral(" where ") + qj::db::likeCriterion(QStringLiteral("ItemName"));
    // Values bind in the order of their placeholders: the name pattern first, then the model when
    // one is added.
    QVariantList values{qj::db::likeAnywhere(name.trimmed())};
    if (!model.isEmpty() && dmDatabase->SysControl.MatchModel) {
        condition += QStringLiteral(" and Model=?");
        values << model;
    }
    auto query = std::make_unique<TXJADOQuery>(dmDatabase->MainConnection);
    query->open(QStringLiteral("select ItemCode as 编号,ItemName as 名称,Model as 车型 from tMaterial") +
                    condition + QStringLiteral(" limit 200"),
                values);
    // Exactly one row is stored with no dialog; a name found in more rows than the limit shows
    // only the first 200.
    if (query->recordCount() == 1) {
        store(*target, query->field(0).value());
    } else if (query->isEmpty()) {
        store(*target, QVariant());
        if (ShowNewMaterialHook())
            ShowNewMaterialHook()(target, QString(), name);
    } else {
        // Kept here, not freed by its own close, so it is gone exactly when this run ends.
        TFrmSelectItemName dialog(target, std::move(query));
        dialog.setAttribute(Qt::WA_DeleteOnClose, false);
        qj::ui::execDialog(dialog);
    }
}

void InstallSelectItemName()
{
    SelectItemNameHook() = [](const QString &text, const QString &model, qj::db::Field *field) {
        SelectItemName(text, model, field);
    };
}

} // namespace qj::records
