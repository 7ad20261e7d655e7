#pragma once
// TFrmReaderDataEdit "读者信息": one reader's card data, type, contact, deposit and photo, with
// the lending desks' counters shown read-only.
//
// A reader's loans are filed under the card number. When a saved reader's number changes, the
// loan rows of books and of periodicals follow it in the same transaction as the reader, from
// the number the reader had when the dialog read it; a new reader takes no loans.
#include "app/bases/uBaseDataEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBImage;

class TFrmReaderDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmReaderDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Number, name and type are filled, the number is not another reader's and the type is
    /// on file; otherwise says why and answers false.
    bool CanSave() override;
    /// Search codes of the name, the photo's path when the photo was changed here, then the save.
    void SaveRecord() override;
    /// A changed card number takes the reader's book and periodical loan rows along.
    void SaveRelated() override;
    /// Add mode: registered on the business date, not stopped. The departments are read again;
    /// the number is focused.
    void FormShow() override;
    void BtSaveAddClick() override;

    /// The number's field got the focus: OldCode is what it holds.
    void EditCodeEnter();
    /// Leaving the number: another reader's number is said and undone (emptied when adding,
    /// back to OldCode when editing).
    void EditCodeExit();
    /// Leaving the type: a type not on file is said and emptied.
    void EditSortExit();
    /// The reader-type finder (the button, F5 or keypad "+" in the type).
    void SpeedButton1Click();
    /// "连接相片": a picture file from the "bmp" folder beside the program.
    void SBtInClick();
    /// "取消": no photo.
    void SpeedButton2Click();

    QString OldCode;   ///< the number held when its field last got the focus
    QString PhotoPath; ///< the picture chosen here; empty until one is (or after "取消")

    QGroupBox *GroupBox1 = nullptr, *GroupBox2 = nullptr, *GroupBox3 = nullptr;
    QLineEdit *EditCode = nullptr; ///< "读者编号:"
    QLineEdit *EditSort = nullptr; ///< "读者类别:"
    QToolButton *SpeedButton1 = nullptr;
    QComboBox *EditSax = nullptr;  ///< "性  别:"
    QLineEdit *EditName = nullptr; ///< "读者姓名:"
    QLineEdit *EditTelDay = nullptr, *EditTelNight = nullptr, *EditHandTel = nullptr;
    QLineEdit *EditCardId = nullptr, *EditBornDate = nullptr;
    QComboBox *CmbDept = nullptr;      ///< "部  门:"
    TDBDateEdit *DTPRegDate = nullptr; ///< "登记日期:"
    QLineEdit *EditAddr = nullptr, *EditMail = nullptr;
    QLineEdit *DBEdit3 = nullptr;     ///< "备注:"
    QLineEdit *EditDepoSum = nullptr; ///< "押金:"
    QCheckBox *ChkStop = nullptr;     ///< "停用否"
    QList<QLineEdit *> counters;      ///< BookQty, Times, Overdue, BookQty1, Times1, Overdue1
    TDBImage *DBImage1 = nullptr;
    QPushButton *SBtIn = nullptr;        ///< "连接相片"
    QPushButton *SpeedButton2 = nullptr; ///< "取消"

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildGroups();
    void startNewReader();
    /// True when the typed number is another reader's: said, and undone.
    bool refuseTakenCode();
    /// True when the typed type is not on file: said, and emptied.
    bool refuseUnknownType();
    QString fieldText(const char *field) const;
    void setField(const char *field, const QVariant &value);

    QString m_storedCode; // the number the reader is filed under; empty for a new reader
    bool m_photoChanged = false;
};
