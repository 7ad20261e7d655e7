/*
 * Maps the lookup input mode to the code column searched, and cycles the mode kept in the data
 * module. The caption goes onto the first "BtnIme" button found among the top-level windows.
 */
#include "ImeMode.h"

#include "uDMDataBase.h"

#include "lib/controls/uXJButtons.h"

#include <QApplication>
#include <QWidget>

namespace qj::records {

QString imeSearchColumn(int imeType, const QString &inputCode)
{
    switch (imeType) {
    case 1:
        return QStringLiteral("WB");
    case 2:
        return QStringLiteral("WBH");
    case 3:
        // Mode 3 drops the input code's first character: "XNAME" searches "NAME".
        return inputCode.mid(1);
    default:
        return QStringLiteral("PY");
    }
}

void ToggleImeMode()
{
    if (!dmDatabase)
        return;
    int &type = dmDatabase->SysControl.ImeType;
    type = (type + 1) % 4;
    static const char *const captions[] = {"拼音", "五笔", "五笔划", "标准"};
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *button = top->findChild<qj::controls::TXjButton *>(QStringLiteral("BtnIme"))) {
            button->SetCaption(QString::fromUtf8(captions[type]));
            button->update();
            return;
        }
}

} // namespace qj::records
