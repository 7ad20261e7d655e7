#include "app/circulation/uMagzDest.h"

TFrmMagzDest::TFrmMagzDest(QWidget *parent)
    : TFrmBookDest(qj::circ::ListProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmMagzDest"));
}
