#pragma once
// Discards (报废): a copy withdrawn, lost or damaged, with the reader responsible and an amount
// when there is one. Saving a discard marks the copy "报废", so the lending desks refuse it;
// deleting the discard gives the copy back its state. Both run in one transaction with the
// discard row. Books (BookReject) and periodicals (MagzReject) are one engine with a
// DiscardProfile: the list TDiscardList and the edit dialog TDiscardEdit.
#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"
#include "app/catalogue/PickerButton.h"
#include "app/shell/Session.h"

#include <functional>
#include <memory>

class QToolButton;
class TFrmFindCode;

struct DiscardProfile {
    QString itemTable;       ///< "Bookinfo" / "Magzinfo"
    QString loanTable;       ///< "Borrowinfo" / "Borrowinfo1"
    QString rejectTable;     ///< "BookReject" / "MagzReject"
    QString listView;        ///< the discards with their item and reader: "QryReject" / "QryReject1"
    QString listComponent;   ///< "FrmBookRejectData"
    QString caption;         ///< "图书报废" / "期刊报废"
    QString reportFile;      ///< "BookRejectData.rmf"
    QString editComponent;   ///< "FrmBookRejectDataEdit"
    QString itemLabel;       ///< "图书编号:" / "期刊编号:"
    QString nameLabel;       ///< "中文名称:" / "期刊名称:"
    QString publisherLabel;  ///< "出版社:" / "编辑部:"
    QString publisherColumn; ///< the item's column shown there: "Publisher" / "Writer"
    /// Periodicals show the issue's "订购年:" (Orderyear) and "期号:" (PeriodNo).
    bool issueFields = false;
    /// The item finder: TFrmFindBook "选择图书" / TFrmFindMagz "选择期刊".
    std::function<std::unique_ptr<TFrmFindCode>(qj::db::Connection &connection, QWidget *parent)>
        newItemFinder;

    static DiscardProfile books();
    static DiscardProfile periodicals();
};

// ---- the list ---------------------------------------------------------------------------------

class TDiscardList : public TMDIBaseData {
    Q_OBJECT
public:
    ~TDiscardList() override;

    QLineEdit *EditBook = nullptr;    ///< the item code (the base's quick-search edit)
    QToolButton *SbtBook = nullptr;   ///< the item finder
    QLineEdit *EditReader = nullptr;  ///< "读者编号:"
    QToolButton *SbtReader = nullptr; ///< the reader finder

    /// Part of the item code, else part of the reader code; all discards when both are empty.
    void SbtFindClick() override;
    /// Inside the delete's transaction: the copy goes back on loan while it has an open loan
    /// (older data), otherwise into stock.
    void DeleteRelated() override;
    void SbtBookClick();
    void SbtReaderClick();

    const DiscardProfile &discard() const { return m_discard; }

protected:
    TDiscardList(qj::db::Connection &connection, DiscardProfile profile, QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DiscardProfile m_discard;
};

// ---- the edit dialog --------------------------------------------------------------------------

class TDiscardEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    ~TDiscardEdit() override;

    QLineEdit *EditBCode = nullptr;       ///< the item code
    QToolButton *SpeedButton1 = nullptr;  ///< the item finder
    QLineEdit *EditRcode = nullptr;       ///< "读者编号:"
    QToolButton *SpeedButton3 = nullptr;  ///< the reader finder
    TDBDateEdit *DTPRejectDate = nullptr; ///< "报废日期:"
    QLineEdit *EditRejectsum = nullptr;   ///< "报废金额:"
    // Shown, not stored.
    QLineEdit *EditRName = nullptr;     ///< "读者姓名:"
    QLineEdit *EditBName = nullptr;     ///< the item's title
    QLineEdit *EditPublisher = nullptr; ///< the item's publisher (periodicals: editorial office)
    QLineEdit *EditYear = nullptr;      ///< "订购年:" (periodicals)
    QLineEdit *EditNo = nullptr;        ///< "期号:" (periodicals)

    /// An item code of a catalogued copy, not yet discarded and not on loan (a new discard),
    /// and a reader code that is a reader's or none.
    bool CanSave() override;
    /// The copy becomes "报废" in the save's transaction.
    void SaveRelated() override;
    /// The row; a new discard on the business date, a saved one with its item code fixed.
    void FormShow() override;
    /// Saves and starts the next discard on the business date.
    void BtSaveAddClick() override;

    /// Leaving the item code: the item is shown and, when the code changed, the amount is its
    /// price (an unknown code empties both).
    void ItemCodeLeft();
    /// Leaving the reader code: the reader's name is shown.
    void ShowReader();
    void SpeedButton1Click();
    void SpeedButton3Click();

    const DiscardProfile &discard() const { return m_discard; }

protected:
    /// A new discard is dated on the session's working date; the connection and the
    /// session outlive the dialog.
    TDiscardEdit(qj::db::Connection &connection, DiscardProfile profile, const Session &session,
                 QWidget *parent = nullptr);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString itemCode() const;
    /// Shows the item of a code; with setAmount its price becomes the amount.
    void showItem(const QString &code, bool setAmount);

    DiscardProfile m_discard;
    const Session &m_session;
    PickerKeys m_pickers{this};
    QString m_itemShown; // the item code whose item and price were taken last
};
