#include "app/circulation/uMagzExccedlist.h"

TFrmMagzExceedList::TFrmMagzExceedList(QWidget *parent)
    : TFrmBookExceedList(qj::circ::ListProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmMagzExceedList"));
    setWindowTitle(QStringLiteral("期刊逾期未还"));
}
