/*
 * The periodical contents pop-up is the book-contents pop-up under its own object name and title.
 */
#include "app/catalogue/uMagzMemo.h"

TFrmMagzMemo::TFrmMagzMemo(QWidget *parent)
    : TFrmBookMemo(QStringLiteral("FrmMagzMemo"), QStringLiteral("期刊目录"), parent)
{
}
