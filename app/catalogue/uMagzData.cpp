/*
 * Ties the catalogue list, opened with the periodical profile, to the periodical edit dialog and
 * the periodical condition dialog.
 */
#include "app/catalogue/uMagzData.h"

#include "app/catalogue/uMagzCond.h"
#include "app/catalogue/uMagzDataEdit.h"
#include "platform/ui/Prompt.h"

TFrmMagzData::TFrmMagzData(qj::db::Connection &connection, QWidget *parent)
    : TCatalogueList(connection, CatalogueProfile::periodicals(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmMagzData::NewEditDialog()
{
    return std::make_unique<TFrmMagzDataEdit>(connection(), this);
}

// On cancel the caller's condition is left untouched and false is returned; on accept it takes the
// dialog's Condition.
bool TFrmMagzData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmMagzCond dialog(connection(), this);
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    condition = dialog.Condition;
    return true;
}
