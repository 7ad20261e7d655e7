#include "app/catalogue/uBookRejectData.h"

#include "app/shell/uDMData.h"

TFrmBookRejectData::TFrmBookRejectData(QWidget *parent)
    : TDiscardList(DiscardProfile::books(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookRejectData::NewEditDialog()
{
    return std::make_unique<TFrmBookRejectDataEdit>(this);
}

TFrmBookRejectDataEdit::TFrmBookRejectDataEdit(QWidget *parent)
    : TDiscardEdit(DMData->ADOConnection1, DiscardProfile::books(), ProgramSession(), parent)
{
}
