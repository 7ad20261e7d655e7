/*
 * Opens a lookup for the field a control edits and writes its result back. The field comes from an
 * edit box, a data grid or a vertical grid, and its structure's section names the action. BPYWB
 * runs the IME lookup and stores the pick as typed text. BGetDate opens the date setter. Any other
 * action goes to a settable hook. InstallRecordLookups routes the controls' lookup hooks and a
 * data grid's hook into this dispatch.
 */
#include "uXJFieldLookup.h"

#include "uDMDataBase.h"
#include "uXJDBVGrid.h"
#include "uXJIME.h"
#include "uXJRctStr.h"

#include "lib/controls/uXJDBCtrls.h"
#include "lib/controls/uXJLookupHooks.h"
#include "lib/grid/uSetQueryDate.h"
#include "lib/grid/uXJDBGrid.h"
#include "platform/db/DataSource.h"

namespace qj::records {

TShowSelectForField &ShowSelectForFieldHook()
{
    // One function-local hook shared by every caller; it stays empty until assigned.
    static TShowSelectForField hook;
    return hook;
}

namespace {

// The field a control edits and the structure it belongs to; {nullptr, nullptr} otherwise.
std::pair<qj::db::Field *, TXJRctStr *> boundField(QWidget *control)
{
    qj::db::Field *field = nullptr;
    if (auto *edit = qobject_cast<qj::controls::TXJDBEDIT *>(control))
        field = edit->Field();
    else if (auto *grid = qobject_cast<TXJCustomDBGrid *>(control))
        field = grid->SelectedField();
    else if (auto *vgrid = qobject_cast<TXJCustomDBVGrid *>(control))
        field = vgrid->SelectedField();
    if (!field)
        return {nullptr, nullptr};
    // The structure is null when the field's dataset is not a TXJRctStr, and then the lookup does
    // nothing.
    return {field, dynamic_cast<TXJRctStr *>(field->dataset())};
}

void editing(qj::db::Dataset &dataset)
{
    // A dataset already in Edit or Insert is left as is, so a pending insert is not turned into an
    // edit.
    if (dataset.state() != qj::db::Dataset::State::Edit && dataset.state() != qj::db::Dataset::State::Insert)
        dataset.edit();
}

} // namespace

void ShowFieldLookup(QWidget *control)
{
    const auto [field, structure] = boundField(control);
    if (!field || !structure)
        return;
    const TMstSection *section = structure->sectionOf(field->name());
    if (!section || section->ActionType.isEmpty()) {
        ShowFrameworkMessage(QStringLiteral("请先设置数据浏览结构!!"));
        return;
    }
    const QString action = section->ActionType;
    if (action.compare(QLatin1String("BPYWB"), Qt::CaseInsensitive) == 0) {
        ShowImeLookup(QStringLiteral("I") + field->name(), field);
        // With an empty result the dataset is not put into edit and the field stays unchanged.
        if (ImeLookupResult.isEmpty())
            return;
        editing(*structure);
        // Stored as typed text, so the field's own lookups run as they would for the operator's.
        structure->setText(*field, ImeLookupResult);
        if (structure->OnXJSetText)
            structure->OnXJSetText(*field, field->asString());
    } else if (action.compare(QLatin1String("BGetDate"), Qt::CaseInsensitive) == 0) {
        editing(*structure);
        ShowSetQueryDate(field, control);
        if (structure->OnXJSetText)
            structure->OnXJSetText(*field, field->asString());
    } else if (ShowSelectForFieldHook()) {
        ShowSelectForFieldHook()(control, structure, action);
    }
}

void InstallRecordLookups()
{
    qj::controls::ShowImeLookup() = [](QWidget *, const QString &inputCode) {
        // No field is passed, so the lookup only fills the shared ImeLookupResult, which is then
        // returned.
        qj::records::ShowImeLookup(inputCode, nullptr);
        return ImeLookupResult;
    };
    qj::controls::ShowFieldLookup() = [](QWidget *edit) { qj::records::ShowFieldLookup(edit); };
}

void InstallRecordLookups(TXJDBGrid &grid)
{
    // The grid itself is passed, so its selected field decides the lookup.
    grid.ShowFieldLookupHook = [](TXJCustomDBGrid *g) { ShowFieldLookup(g); };
}

} // namespace qj::records
