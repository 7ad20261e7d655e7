/*
 * Builds the reader-type edit dialog on the base data-edit form, with each field bound to a column
 * of the ReaderType table, and guards the type name. FormShow picks the mode: EditMode 2 locks the
 * name, and any other mode goes through startNewType, which turns both limit flags off and reopens
 * the name. The name is checked against the table when the field is left and again in CanSave,
 * both through refuseTakenName, which acts only when EditMode is 1. addReaderType runs the dialog
 * with EditMode 1 and returns SavedCode.
 */
#include "app/circulation/uReaderTypeDataEdit.h"

#include "app/bases/uDataBinder.h"
#include "app/bases/uWindowParts.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>

TFrmReaderTypeDataEdit::TFrmReaderTypeDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseDataEdit(
          connection,
          {QStringLiteral("FrmReaderTypeDataEdit"), QStringLiteral("读者类别"), QStringLiteral("ReaderType")},
          parent)
{
    // Each field is placed at a grid row and column and bound to the ReaderType column given
    // third; the book limits fill rows 1 to 2 and the periodical limits rows 3 to 4.
    EditCode =
        addEdit(0, 0, QStringLiteral("类别名称:"), QStringLiteral("Code"), QStringLiteral("EditCode"), 2);
    EditQty = addEdit(1, 0, QStringLiteral("借书册数:"), QStringLiteral("CeQty"), QStringLiteral("EditQty"));
    EditDays =
        addEdit(1, 1, QStringLiteral("借书天数:"), QStringLiteral("LimitDay"), QStringLiteral("EditDays"));
    EditRenew =
        addEdit(2, 0, QStringLiteral("续借次数:"), QStringLiteral("RenewTime"), QStringLiteral("EditRenew"));
    ChkLimit =
        addCheck(2, 1, QStringLiteral("限制借书"), QStringLiteral("IsLimit"), QStringLiteral("ChkLimit"));
    EditQty1 =
        addEdit(3, 0, QStringLiteral("借刊册数:"), QStringLiteral("CeQty1"), QStringLiteral("EditQty1"));
    EditDays1 =
        addEdit(3, 1, QStringLiteral("借刊天数:"), QStringLiteral("LimitDay1"), QStringLiteral("EditDays1"));
    ChkLimit1 =
        addCheck(4, 1, QStringLiteral("限制借刊"), QStringLiteral("IsLimit1"), QStringLiteral("ChkLimit1"));
    // Routes the name field's events through eventFilter, where leaving the field runs the
    // taken-name check.
    EditCode->installEventFilter(this);
    resize(420, 230);
}

void TFrmReaderTypeDataEdit::FormShow()
{
    TFrmBaseDataEdit::FormShow();
    // Only mode 2 is treated as editing an existing type; every other mode takes the add path
    // below.
    if (EditMode == 2) {
        // Readers refer to their type by its name: once saved it stays.
        EditCode->setReadOnly(true);
        EditDays->setFocus();
    } else {
        startNewType();
    }
}

void TFrmReaderTypeDataEdit::startNewType()
{
    // The flags are set on the record's fields bound to ChkLimit and ChkLimit1, so each new type
    // starts with both limits off.
    AdoqEdit->fieldByName(QStringLiteral("IsLimit")).setValue(false);
    AdoqEdit->fieldByName(QStringLiteral("IsLimit1")).setValue(false);
    EditCode->setReadOnly(false);
    EditCode->setFocus();
}

void TFrmReaderTypeDataEdit::BtSaveAddClick()
{
    // The base save runs first, so the reset below applies to the next type entered, not to the
    // one just saved.
    TFrmBaseDataEdit::BtSaveAddClick();
    startNewType();
}

bool TFrmReaderTypeDataEdit::refuseTakenName()
{
    const QString name = EditCode->text().trimmed();
    // In edit mode the name is read-only and would find its own row. An empty name is left to
    // CanSave, which refuses it with its own message.
    if (EditMode != 1 || name.isEmpty())
        return false;
    // No row gives an invalid value, so the name is free. The trimmed text is looked up, so "
    // Staff " is checked as "Staff".
    if (!connection().scalar(QStringLiteral("select Code from ReaderType where Code=?"), {name}).isValid())
        return false;
    ShowInfo(QStringLiteral("该类别已有重码！请重新录入"), this);
    // Clears the bound field, not only the text box, so a later save cannot carry the taken name.
    AdoqEdit->fieldByName(QStringLiteral("Code")).setValue(QString());
    EditCode->setFocus();
    return true;
}

void TFrmReaderTypeDataEdit::EditCodeExit() { refuseTakenName(); }

bool TFrmReaderTypeDataEdit::CanSave()
{
    // Whitespace-only names are refused here, before the table is queried.
    if (EditCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("类型名称必须填写！"), this);
        EditCode->setFocus();
        return false;
    }
    // A save reached without leaving the name (a shortcut key) is checked as leaving it is.
    return !refuseTakenName();
}

bool TFrmReaderTypeDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The check runs inside qj::guarded, and the event always goes on to the base filter
    // afterwards.
    if (watched == EditCode && isFieldLeft(this, event, BtCancelExit))
        qj::guarded([this] { EditCodeExit(); }, this);
    return TFrmBaseDataEdit::eventFilter(watched, event);
}

QString addReaderType(qj::db::Connection &connection, QWidget *parent)
{
    // The dialog lives on the stack for one modal run. Its SavedCode is read after it closes.
    TFrmReaderTypeDataEdit dialog(connection, parent);
    dialog.EditMode = 1;
    qj::ui::execDialog(dialog);
    return dialog.SavedCode;
}
