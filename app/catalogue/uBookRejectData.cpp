#include "app/catalogue/uBookRejectData.h"

TFrmBookRejectData::TFrmBookRejectData(QWidget *parent)
    : TDiscardList(DiscardProfile::books(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookRejectData::NewEditDialog()
{
    return std::make_unique<TFrmBookRejectDataEdit>(this);
}

TFrmBookRejectDataEdit::TFrmBookRejectDataEdit(QWidget *parent)
    : TDiscardEdit(DiscardProfile::books(), ProgramSession(), parent)
{
}
