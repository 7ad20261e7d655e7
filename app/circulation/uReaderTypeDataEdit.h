#pragma once
// TFrmReaderTypeDataEdit "读者类别": one reader type and its lending limits. A type's name is its
// key: it is typed once, when the type is added, and read-only afterwards, since the readers of
// the type refer to it by that name.
#include "app/bases/uBaseDataEdit.h"

class QCheckBox;
class QLineEdit;

class TFrmReaderTypeDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmReaderTypeDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// The name is filled, and in add mode not taken; otherwise says why and answers false.
    bool CanSave() override;
    /// Add mode: both limits off, the name focused. Edit mode: the name read-only and the focus
    /// on "借书天数:".
    void FormShow() override;
    /// Saves, then starts the next type with both limits off.
    void BtSaveAddClick() override;
    /// Leaving the name in add mode: a name already on file is said and emptied.
    void EditCodeExit();

    QLineEdit *EditCode = nullptr;  ///< "类别名称:"
    QLineEdit *EditQty = nullptr;   ///< "借书册数:"  CeQty
    QLineEdit *EditRenew = nullptr; ///< "续借次数:"  RenewTime
    QLineEdit *EditDays = nullptr;  ///< "借书天数:"  LimitDay
    QCheckBox *ChkLimit = nullptr;  ///< "限制借书"   IsLimit
    QLineEdit *EditQty1 = nullptr;  ///< "借刊册数:"  CeQty1
    QLineEdit *EditDays1 = nullptr; ///< "借刊天数:"  LimitDay1
    QCheckBox *ChkLimit1 = nullptr; ///< "限制借刊"   IsLimit1

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// True when another type already has the typed name (said, and the name emptied).
    bool refuseTakenName();
    void startNewType();
};

/// Runs the dialog in add mode (the reader-type finder's "增加(&A)"); answers the name saved last.
QString addReaderType(qj::db::Connection &connection, QWidget *parent);
