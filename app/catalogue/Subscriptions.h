#pragma once
// Subscription orders (征订): the titles the library has ordered, how many copies and how many
// have arrived. Books keep them in BookShort, periodicals in MagzOrder; one engine serves both
// with a SubscriptionProfile: the list TSubscriptionList (quick search, "清除购齐"), the edit
// dialog TSubscriptionEdit (order number, amount, class picker) and the condition dialog
// TSubscriptionCond. The catalogue's edit dialogs count each new copy as arrived (BeBuy).
#include "app/bases/uBaseCond.h"
#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"
#include "app/catalogue/PickerButton.h"
#include "app/shell/Session.h"

#include <QHash>

#include <functional>
#include <vector>

class QToolButton;

struct SubscriptionProfile {
    QString table;         ///< "BookShort" / "MagzOrder"
    QString listComponent; ///< "FrmBookShortData"
    QString listCaption;   ///< "图书征订"
    QString reportFile;    ///< "BookShortData.rmf"
    /// The columns the quick search finds the typed text in.
    QStringList quickColumns;
    QString editComponent; ///< "FrmBookShortDataEdit"
    QString editCaption;   ///< "图书征订" / "征订信息"
    QString condComponent; ///< "FrmBookShortCond"
    // Labels of the fields both dialogs have.
    QString nameLabel;  ///< "中文名称:" / "期刊名称:"
    QString isbnLabel;  ///< "ISBN号:" / "ISSN号:"
    QString priceLabel; ///< "书籍价格:" / "期刊价格:"
    QString dateLabel;  ///< "订购日期:" / "预订日期:"

    static SubscriptionProfile books();
    static SubscriptionProfile periodicals();
};

/// The publication frequencies a periodical is ordered and catalogued with.
QStringList PeriodicalFrequencies();

// ---- the list ---------------------------------------------------------------------------------

class TSubscriptionList : public TMDIBaseData {
    Q_OBJECT
public:
    ~TSubscriptionList() override;

    QToolButton *BtClear = nullptr; ///< "清除购齐"

    /// Part of the order number or of a title.
    qj::db::SqlCondition QuickCondition(const QString &text) override;
    /// Removes the orders whose copies have all arrived (exactly as many as ordered) and shows
    /// the list without them.
    void BtClearClick();

    const SubscriptionProfile &subscription() const { return m_subscription; }

protected:
    TSubscriptionList(qj::db::Connection &connection, SubscriptionProfile profile, QWidget *parent = nullptr);
    /// Runs a condition dialog; true with its condition when the operator confirmed.
    bool runConditionDialog(TFrmBaseCond &dialog, qj::db::SqlCondition &condition);

private:
    SubscriptionProfile m_subscription;
};

// ---- the edit dialog --------------------------------------------------------------------------

class TSubscriptionEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    ~TSubscriptionEdit() override;

    // ---- the fields both dialogs have ----
    QLineEdit *EditCode = nullptr;       ///< "登记编号:"
    QLineEdit *EditSort = nullptr;       ///< "分类号:"
    QToolButton *SpeedButton1 = nullptr; ///< the class picker
    QLineEdit *EditName = nullptr;
    QLineEdit *EditPrice = nullptr;   ///< BookPrice
    QLineEdit *EditQty = nullptr;     ///< "订购数量:" RegQty
    QLineEdit *EditBeBuy = nullptr;   ///< "已到数量:"
    QLineEdit *EditSum = nullptr;     ///< "订购金额:" BookSum
    QComboBox *CmbLanguage = nullptr; ///< "语  系:", from Booklang
    QPlainTextEdit *Memo1 = nullptr;  ///< "备  注:"

    /// Order number and title are required; an order number already used is refused.
    bool CanSave() override;
    /// The language list, the row, the order date of a new order and the focus.
    void FormShow() override;
    /// Saves and starts the next order on the business date.
    void BtSaveAddClick() override;

    /// Leaving the order number of a new order: a number already used is said and emptied.
    void CheckCode();
    /// Leaving the price or the quantity: the amount is quantity × price when both are given.
    void ComputeSum();
    /// The class picker: a chosen class goes into the field; the focus returns to it.
    void SpeedButton1Click();

    const SubscriptionProfile &subscription() const { return m_subscription; }

protected:
    /// A new order is dated on the session's working date; the connection and the
    /// session outlive the dialog.
    TSubscriptionEdit(qj::db::Connection &connection, SubscriptionProfile profile, const Session &session,
                      QWidget *parent = nullptr);

    /// A field with a picker button; F5 in the field presses the button.
    QLineEdit *addPickerEdit(int row, int pair, const QString &label, const QString &field,
                             const QString &objectName, const QString &buttonName, const QString &hint,
                             QToolButton **button, const std::function<void()> &pick, int span = 1);
    /// Places the quantities, language, contact fields and the note from row on; a dialog calls
    /// it after placing its own fields (from row 3).
    void placeOrderFields(int row);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool codeTaken(const QString &code);

    SubscriptionProfile m_subscription;
    const Session &m_session;
    PickerKeys m_pickers{this};
};

// ---- the condition dialog ---------------------------------------------------------------------

class TSubscriptionCond : public TFrmBaseCond {
    Q_OBJECT
public:
    ~TSubscriptionCond() override;

    QLineEdit *EditCode = nullptr;  ///< "登记编号："
    QLineEdit *EditSort = nullptr;  ///< "分类号："
    QToolButton *SbtSort = nullptr; ///< the class picker

    void InitForm() override;
    void SbtSortClick();

    /// How a filled field becomes a criterion.
    enum class Match {
        Contains,  ///< column like %text%
        Equals,    ///< column = text
        ClassCode, ///< like %text% when it is the first criterion, = text when appended
    };

protected:
    explicit TSubscriptionCond(qj::db::Connection &connection, const SubscriptionProfile &profile,
                               QWidget *parent = nullptr);
    /// The next criterion, in the order they are joined.
    void addCriterion(QWidget *field, const QString &column, Match match);
    /// The class field with its picker at (row, pair); F5 in it opens the picker.
    QLineEdit *addClassField(int row, int pair);

    qj::db::SqlCondition BuildCondition() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Criterion {
        QWidget *field;
        QString column;
        Match match;
    };
    std::vector<Criterion> m_criteria;
};
