#pragma once
// TCatalogueEdit: the edit dialog of one book or periodical copy (a TFrmBaseDataEdit with a
// CatalogueProfile). What the two catalogues share lives here:
//   - the barcode is checked for duplicates when it is left;
//   - the class code is checked when it is left and, for a new copy, gives the call number;
//   - the title gives the spell codes on save;
//   - saving a copy moves its loans and reservations to a changed barcode and counts a new copy
//     as received in the subscription orders of its title or ISBN, in the save's transaction;
//   - "保存增加(&A)" starts the next copy, with the previous copy's description when
//     "新增时是否复制上一本书信息" is ticked;
//   - F5 and the picker buttons of the class and supplier fields.
// A catalogue's dialog places the fields (with the helpers below) and adds its own rules.
#include "app/bases/uBaseDataEdit.h"
#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/PickerButton.h"
#include "app/shell/Session.h"

#include <QHash>

#include <functional>

class QToolButton;

namespace qj::db {
class Dataset;
}

class TCatalogueEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    ~TCatalogueEdit() override;

    /// The barcode the record held when the barcode field last got the focus.
    QString CodeOnEntry;

    // ---- the fields the engine works on (placed by the catalogue's dialog) ----
    QLineEdit *EditCode = nullptr;       ///< the barcode
    QLineEdit *EditSort = nullptr;       ///< the class code
    QToolButton *SpeedButton1 = nullptr; ///< the class picker
    QLineEdit *EditSupplier = nullptr;
    QToolButton *SpeedButton2 = nullptr; ///< the supplier finder
    QCheckBox *ChkCopy = nullptr;        ///< "新增时是否复制上一本书信息"

    /// Barcode (when the records have one), title and class code must be filled.
    bool CanSave() override;
    /// Spell codes of the title, then the base's save.
    void SaveRecord() override;
    /// Loans follow a changed barcode (edit mode); a new copy counts in the subscription orders.
    void SaveRelated() override;
    /// The word lists, the row, the registration date of a new copy, the focus on the barcode.
    void FormShow() override;
    /// Saves, and starts the next copy (with the previous one's description when ChkCopy).
    void BtSaveAddClick() override;

    /// Leaving the barcode: a barcode another copy has is refused ("该图书已有重码！请重新录入").
    void CheckBarcode();
    /// Leaving the class code: an unknown class is refused (where classes are looked up); a new
    /// copy gets its call number.
    void CheckClass();
    /// The class picker: a chosen class goes into the field; the focus returns to it.
    void SpeedButton1Click();
    /// The supplier finder.
    void SpeedButton2Click();
    /// Copies the description columns of a row of another dataset into the record.
    void CopyDescription(const qj::db::Dataset &source, int row);

    const CatalogueProfile &catalogue() const { return m_catalogue; }
    /// The session the dialog was handed (its working date dates new copies).
    const Session &session() const { return m_session; }
    /// The barcode stored for the edited record (empty for a new one).
    QString storedCode() const { return m_storedCode; }
    /// The record's barcode as it stands (empty for records without barcode).
    QString codeValue() const;

protected:
    /// A new copy is registered on the session's working date; the connection and the
    /// session outlive the dialog.
    TCatalogueEdit(qj::db::Connection &connection, CatalogueProfile profile, const Session &session,
                   QWidget *parent = nullptr);

    /// A combo filled with the Code column of a word list (e.g. "Bookposi").
    QComboBox *addWordListCombo(int row, int pair, const QString &label, const QString &field,
                                const QString &objectName, const QString &table);
    /// The six word-list combos of a copy (shelf, language, print, size, grade, attachment) on
    /// that row and the next.
    void addWordListCombos(int row);
    /// A field with a picker button; F5 in the field presses the button.
    QLineEdit *addPickerEdit(int row, int pair, const QString &label, const QString &field,
                             const QString &objectName, const QString &buttonName, const QString &hint,
                             QToolButton **button, const std::function<void()> &pick, int span = 1);
    /// A number edit of a Double field that takes at most four decimals.
    QLineEdit *addNumberEdit(int row, int pair, const QString &label, const QString &field,
                             const QString &objectName);
    /// A field the operator reads but does not change (the circulation data).
    QLineEdit *addReadOnlyEdit(int row, int pair, const QString &label, const QString &field,
                               const QString &objectName);
    /// A memo whose double-click opens a pop-up and from which Enter goes to "保存增加(&A)".
    QPlainTextEdit *addLongText(int row, int pair, const QString &label, const QString &field,
                                const QString &objectName, const std::function<void(QPlainTextEdit *)> &popup,
                                int span);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillWordLists();

    CatalogueProfile m_catalogue;
    const Session &m_session;
    QString m_storedCode;
    QHash<QComboBox *, QString> m_wordLists;
    PickerKeys m_pickers{this};
    QHash<QObject *, std::pair<QPlainTextEdit *, std::function<void(QPlainTextEdit *)>>> m_longTexts;
};
