#include "app/catalogue/uMagzRejectData.h"

#include "app/shell/uDMData.h"

TFrmMagzRejectData::TFrmMagzRejectData(QWidget *parent)
    : TDiscardList(DiscardProfile::periodicals(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmMagzRejectData::NewEditDialog()
{
    return std::make_unique<TFrmMagzRejectDataEdit>(this);
}

TFrmMagzRejectDataEdit::TFrmMagzRejectDataEdit(QWidget *parent)
    : TDiscardEdit(DMData->ADOConnection1, DiscardProfile::periodicals(), ProgramSession(), parent)
{
}
