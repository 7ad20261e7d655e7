/*
 * Implements the subscription list, edit dialog and condition dialog on top of the base list, edit
 * and condition classes. The table, component names, report and labels come from a
 * SubscriptionProfile that books() or periodicals() fills. The edit dialog places the order
 * number, date, class and name, and leaves the order fields to a derived dialog through
 * placeOrderFields. Its eventFilter runs CheckCode or ComputeSum when the focus leaves the code,
 * price or quantity field for another field, and passes F5 to the pickers. The condition dialog
 * joins its registered criteria into one SqlCondition, in the order they were added.
 */
#include "app/catalogue/Subscriptions.h"

#include "app/bases/CodeCombo.h"
#include "app/bases/uWindowParts.h"
#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/PickerButton.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uPublic.h"
#include "platform/db/Currency.h"
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

// Book orders: the quick search looks for the text in Code, Name and YName.
SubscriptionProfile SubscriptionProfile::books()
{
    SubscriptionProfile p;
    p.table = QStringLiteral("BookShort");
    p.listComponent = QStringLiteral("FrmBookShortData");
    p.listCaption = QStringLiteral("图书征订");
    p.reportFile = QStringLiteral("BookShortData.rmf");
    p.quickColumns = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("YName")};
    p.editComponent = QStringLiteral("FrmBookShortDataEdit");
    p.editCaption = QStringLiteral("图书征订");
    p.condComponent = QStringLiteral("FrmBookShortCond");
    p.nameLabel = QStringLiteral("中文名称:");
    p.isbnLabel = QStringLiteral("ISBN号:");
    p.priceLabel = QStringLiteral("书籍价格:");
    p.dateLabel = QStringLiteral("订购日期:");
    return p;
}

// Periodical orders: the quick search has only Code and Name.
SubscriptionProfile SubscriptionProfile::periodicals()
{
    SubscriptionProfile p;
    p.table = QStringLiteral("MagzOrder");
    p.listComponent = QStringLiteral("FrmMagzOrderData");
    p.listCaption = QStringLiteral("期刊征订");
    p.reportFile = QStringLiteral("MagzOrderData.rmf");
    p.quickColumns = {QStringLiteral("Code"), QStringLiteral("Name")};
    p.editComponent = QStringLiteral("FrmMagzOrderDataEdit");
    p.editCaption = QStringLiteral("征订信息");
    p.condComponent = QStringLiteral("FrmMagzOrderCond");
    p.nameLabel = QStringLiteral("期刊名称:");
    p.isbnLabel = QStringLiteral("ISSN号:");
    p.priceLabel = QStringLiteral("期刊价格:");
    p.dateLabel = QStringLiteral("预订日期:");
    return p;
}

QStringList PeriodicalFrequencies()
{
    return {QStringLiteral("周刊"),   QStringLiteral("半月刊"), QStringLiteral("月刊"),
            QStringLiteral("双月刊"), QStringLiteral("季刊"),   QStringLiteral("日报"),
            QStringLiteral("周报"),   QStringLiteral("旬报"),   QStringLiteral("半月报"),
            QStringLiteral("月报")};
}

// ---- the list ---------------------------------------------------------------------------------

TSubscriptionList::TSubscriptionList(qj::db::Connection &connection, SubscriptionProfile profile,
                                     QWidget *parent)
    : TMDIBaseData(connection, parent)
    , m_subscription(std::move(profile))
{
    // The list reads the whole profile table sorted by Code. Code is also the row key and the
    // field the list returns to after a requery.
    ListProfile p;
    p.componentName = m_subscription.listComponent;
    p.caption = m_subscription.listCaption;
    p.selectSql = QStringLiteral("select * from ") + m_subscription.table;
    p.orderSql = QStringLiteral(" order by Code");
    p.table = m_subscription.table;
    p.rowKey = {QStringLiteral("Code")};
    p.relocateField = QStringLiteral("Code");
    p.reportFile = m_subscription.reportFile;
    p.findCaption = QStringLiteral(" 查询(&F)");
    p.quickLabel = QStringLiteral("登记编号/名称:");
    setProfile(p);

    BtClear = new QToolButton(Panel2);
    BtClear->setObjectName(QStringLiteral("BtClear"));
    BtClear->setText(QStringLiteral("清除购齐"));
    BtClear->setToolTip(QStringLiteral("删除已全部到货的征订"));
    // The clear button is inserted right after the find button in Panel2's layout, wherever
    // SbtFind sits.
    Panel2Layout->insertWidget(Panel2Layout->indexOf(SbtFind) + 1, BtClear);
    connect(BtClear, &QToolButton::clicked, this, [this] { qj::guarded([this] { BtClearClick(); }, this); });
}

TSubscriptionList::~TSubscriptionList() = default;

qj::db::SqlCondition TSubscriptionList::QuickCondition(const QString &text)
{
    // Each quick column gets its own like term and its own copy of the pattern. The terms are
    // joined with or and bracketed, so that conditions and-ed on later cannot split the or. For
    // example, a book search for 12 gives (Code like ? or Name like ? or YName like ?) with three
    // bound values.
    QStringList terms;
    QVariantList values;
    for (const QString &column : m_subscription.quickColumns) {
        terms << likeCriterion(column);
        values << likeAnywhere(text);
    }
    qj::db::SqlCondition c;
    c.andAlso(QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")"), values);
    return c;
}

void TSubscriptionList::BtClearClick()
{
    // An order with more copies than ordered is not complete: someone should look at it.
    connection().exec(QStringLiteral("delete from ") + m_subscription.table +
                      QStringLiteral(" where BeBuy=RegQty"));
    // The current Code is saved before the delete and requery, so that the list can be positioned
    // back on that order afterwards.
    CurrentKey = currentValue(QStringLiteral("Code"));
    Requery();
    LocateKey(QStringLiteral("Code"), CurrentKey);
}

bool TSubscriptionList::runConditionDialog(TFrmBaseCond &dialog, qj::db::SqlCondition &condition)
{
    // Any result other than Accepted, including a dialog closed with Esc, leaves condition
    // untouched and returns false.
    if (qj::ui::execDialog(dialog) != QDialog::Accepted)
        return false;
    condition = dialog.Condition;
    return true;
}

// ---- the edit dialog --------------------------------------------------------------------------

TSubscriptionEdit::TSubscriptionEdit(qj::db::Connection &connection, SubscriptionProfile profile,
                                     const Session &session, QWidget *parent)
    : TFrmBaseDataEdit(
          connection,
          {profile.editComponent, profile.editCaption, profile.table, {QStringLiteral("Code")}, false},
          parent)
    , m_subscription(std::move(profile))
    , m_session(session)
{
    // Leaving a field for "取消退出" checks nothing.
    BtCancelExit->setFocusPolicy(Qt::NoFocus);
    // Order number and date share row 0, and the class and ISBN share row 1.
    EditCode = addEdit(0, 0, QStringLiteral("登记编号:"), QStringLiteral("Code"), QStringLiteral("EditCode"));
    addDate(0, 1, m_subscription.dateLabel, QStringLiteral("RegDate"), QStringLiteral("EditRegDate"));
    // addPickerEdit stores the new button in SpeedButton1. The button and F5 in the class field
    // both run SpeedButton1Click through m_pickers.
    EditSort = addPickerEdit(1, 0, QStringLiteral("分类号:"), QStringLiteral("Sortcode"),
                             QStringLiteral("EditSort"), QStringLiteral("SpeedButton1"),
                             QStringLiteral("选择类别"), &SpeedButton1, [this] { SpeedButton1Click(); });
    addEdit(1, 1, m_subscription.isbnLabel, QStringLiteral("BookIsbn"), QStringLiteral("EditISBN"));
    // Span 2 lets the name take both column pairs of row 2.
    EditName = addEdit(2, 0, m_subscription.nameLabel, QStringLiteral("Name"), QStringLiteral("EditName"), 2);
}

TSubscriptionEdit::~TSubscriptionEdit() = default;

QLineEdit *TSubscriptionEdit::addPickerEdit(int row, int pair, const QString &label, const QString &field,
                                            const QString &objectName, const QString &buttonName,
                                            const QString &hint, QToolButton **button,
                                            const std::function<void()> &pick, int span)
{
    // The edit is placed in the grid first, because m_pickers.add finds the picker box's place
    // from the edit's grid cell.
    QLineEdit *edit = addEdit(row, pair, label, field, objectName, span);
    *button = m_pickers.add(panelLayout(), edit, buttonName, hint, pick);
    return edit;
}

void TSubscriptionEdit::placeOrderFields(int row)
{
    EditPrice =
        addEdit(row, 0, m_subscription.priceLabel, QStringLiteral("BookPrice"), QStringLiteral("EditPrice"));
    EditQty =
        addEdit(row, 1, QStringLiteral("订购数量:"), QStringLiteral("RegQty"), QStringLiteral("EditQty"));
    EditBeBuy = addEdit(row + 1, 0, QStringLiteral("已到数量:"), QStringLiteral("BeBuy"),
                        QStringLiteral("EditBeBuy"));
    EditSum = addEdit(row + 1, 1, QStringLiteral("订购金额:"), QStringLiteral("BookSum"),
                      QStringLiteral("EditSum"));
    CmbLanguage = addCombo(row + 2, 0, QStringLiteral("语  系:"), QStringLiteral("language"),
                           QStringLiteral("CmbLanguage"));
    addEdit(row + 2, 1, QStringLiteral("联系人:"), QStringLiteral("LinkMan"), QStringLiteral("EditLinkMan"));
    addEdit(row + 3, 0, QStringLiteral("联系电话:"), QStringLiteral("Tel"), QStringLiteral("EditTel"));
    addEdit(row + 3, 1, QStringLiteral("开户行:"), QStringLiteral("Bank"), QStringLiteral("EditBank"));
    addEdit(row + 4, 0, QStringLiteral("银行帐号:"), QStringLiteral("BankNo"), QStringLiteral("EditBankNo"));
    addEdit(row + 5, 0, QStringLiteral("通信地址:"), QStringLiteral("Addr"), QStringLiteral("EditAddr"), 2);
    Memo1 = addMemo(row + 6, 0, QStringLiteral("备  注:"), QStringLiteral("Remarks"), QStringLiteral("Memo1"),
                    1, 2);
    // The note is capped at 72 pixels high so that it does not take all of the dialog's spare
    // height.
    Memo1->setMaximumHeight(72);
    // Money and counts are right-aligned.
    for (QLineEdit *e : {EditPrice, EditQty, EditBeBuy, EditSum})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TSubscriptionEdit::FormShow()
{
    // The language combo gets the Booklang codes before the base class's FormShow runs.
    FillCodeCombo(CmbLanguage, connection(), QStringLiteral("Booklang"));
    TFrmBaseDataEdit::FormShow();
    // An order is known by its number: it is not renumbered afterwards.
    EditCode->setReadOnly(EditMode == 2);
    // In mode 1, a new order, RegDate starts at the session's business date and typing starts at
    // the order number. In the other modes the number is set and the cursor goes to the name.
    if (EditMode == 1) {
        AdoqEdit->fieldByName(QStringLiteral("RegDate")).setValue(m_session.businessDate);
        EditCode->setFocus();
    } else {
        EditName->setFocus();
    }
}

bool TSubscriptionEdit::codeTaken(const QString &code)
{
    // The lookup binds the code as a parameter, and any count above zero means the code is taken.
    // The current row is not excluded, which is why only mode 1 calls this.
    return connection()
               .scalar(QStringLiteral("select count(*) from ") + m_subscription.table +
                           QStringLiteral(" where Code=?"),
                       {code})
               .toInt() > 0;
}

void TSubscriptionEdit::CheckCode()
{
    // Only a new order is checked, because mode 2 has the number read-only.
    if (EditMode != 1)
        return;
    qj::db::Field &code = AdoqEdit->fieldByName(QStringLiteral("Code"));
    // A blank number is left for CanSave to refuse. The trimmed text is what gets looked up, so "
    // A12 " is checked as A12.
    if (code.asString().trimmed().isEmpty() || !codeTaken(code.asString().trimmed()))
        return;
    ShowInfo(QStringLiteral("该编号已有重码！请重新录入"), this);
    // The number is emptied so the operator can type another. The focus goes back to it because
    // this runs as the focus leaves.
    code.setValue(QString());
    EditCode->setFocus();
}

void TSubscriptionEdit::ComputeSum()
{
    // The test uses the edit texts rather than the record fields, so an empty price or quantity
    // leaves any earlier amount as it was instead of writing zero.
    if (EditQty->text().trimmed().isEmpty() || EditPrice->text().trimmed().isEmpty())
        return;
    const qj::db::Currency price = AdoqEdit->fieldByName(QStringLiteral("BookPrice")).asCurrency();
    const int quantity = AdoqEdit->fieldByName(QStringLiteral("RegQty")).asInteger();
    // The price stays a Currency through the multiplication and becomes a double only for storage.
    // For example, 12.5 times 3 stores 37.5.
    AdoqEdit->fieldByName(QStringLiteral("BookSum")).setValue((price * quantity).toDouble());
}

void TSubscriptionEdit::SpeedButton1Click()
{
    const ClassChoice choice = PickClass(connection(), this);
    if (choice.chosen())
        AdoqEdit->fieldByName(QStringLiteral("Sortcode")).setValue(choice.sortCode);
    EditSort->setFocus();
}

bool TSubscriptionEdit::CanSave()
{
    // Both values are trimmed, so a code made only of spaces counts as empty.
    const QString code = AdoqEdit->fieldByName(QStringLiteral("Code")).asString().trimmed();
    if (code.isEmpty() || AdoqEdit->fieldByName(QStringLiteral("Name")).asString().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("编号和中文名称必须填写！"), this);
        return false;
    }
    // Typed and saved without leaving the field: said here rather than as a failed save.
    if (EditMode == 1 && codeTaken(code)) {
        ShowInfo(QStringLiteral("该编号已有重码！请重新录入"), this);
        EditCode->setFocus();
        return false;
    }
    return true;
}

void TSubscriptionEdit::BtSaveAddClick()
{
    // The base save-and-add runs first. The new row it starts then gets the business date and an
    // editable number, since the next order is always a new one.
    TFrmBaseDataEdit::BtSaveAddClick();
    AdoqEdit->fieldByName(QStringLiteral("RegDate")).setValue(m_session.businessDate);
    EditCode->setReadOnly(false);
    EditCode->setFocus();
}

bool TSubscriptionEdit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusOut:
        // Focus lost to a message box, a popup or a hidden dialog skips the checks. So the box
        // that CheckCode raises does not set off a second check.
        if (!LeftForAnotherField(this, event))
            break;
        if (watched == EditCode)
            qj::guarded([this] { CheckCode(); }, this);
        else if (watched == EditPrice || watched == EditQty)
            qj::guarded([this] { ComputeSum(); }, this);
        break;
    case QEvent::KeyPress: {
        // F5 in a picker field is consumed here, before the Enter handling and the base filter see
        // it.
        if (m_pickers.handleKey(watched, event))
            return true;
        // When isEnterMovingOn accepts the key in the note, the focus jumps to save-and-add and
        // the key goes no further.
        if (watched == Memo1 && isEnterMovingOn(watched, event)) {
            BtSaveAdd->setFocus();
            return true;
        }
        break;
    }
    default:
        break;
    }
    // Every event not consumed above, focus-outs included, still reaches the base filter.
    return TFrmBaseDataEdit::eventFilter(watched, event);
}

// ---- the condition dialog ---------------------------------------------------------------------

TSubscriptionCond::TSubscriptionCond(qj::db::Connection &connection, const SubscriptionProfile &profile,
                                     QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    // Only the profile's component name is used here. The fields and criteria come from the
    // derived dialog.
    setObjectName(profile.condComponent);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
}

TSubscriptionCond::~TSubscriptionCond() = default;

QLineEdit *TSubscriptionCond::addClassField(int row, int pair)
{
    EditSort = addEdit(row, pair, QStringLiteral("分类号："), QStringLiteral("EditSort"));
    // The class button here is not registered with PickerKeys. F5 in this field is handled by this
    // class's own eventFilter.
    SbtSort =
        PlaceButtonBeside(panelLayout(), EditSort, QStringLiteral("SbtSort"), QStringLiteral("选择类别"));
    connect(SbtSort, &QToolButton::clicked, this, [this] { qj::guarded([this] { SbtSortClick(); }, this); });
    return EditSort;
}

void TSubscriptionCond::addCriterion(QWidget *field, const QString &column, Match match)
{
    // The order of the calls fixes the order of the criteria, and that order decides how a
    // ClassCode criterion matches.
    m_criteria.push_back({field, column, match});
}

void TSubscriptionCond::InitForm()
{
    TFrmBaseCond::InitForm();
    // EditCode is set only by a derived dialog. When it stays null, the focus is left where the
    // base put it.
    if (EditCode)
        EditCode->setFocus();
}

void TSubscriptionCond::SbtSortClick()
{
    const ClassChoice choice = PickClass(connection(), this);
    if (choice.chosen())
        EditSort->setText(choice.sortCode);
    EditSort->setFocus();
}

qj::db::SqlCondition TSubscriptionCond::BuildCondition() const
{
    qj::db::SqlCondition c;
    for (const Criterion &criterion : m_criteria) {
        QString v;
        // Only line edits and combos give text. Any other widget gives an empty value and is
        // skipped.
        if (auto *edit = qobject_cast<QLineEdit *>(criterion.field))
            v = edit->text().trimmed();
        else if (auto *combo = qobject_cast<QComboBox *>(criterion.field))
            v = combo->currentText().trimmed();
        if (v.isEmpty())
            continue;
        // A class typed alone finds its sub-classes too; beside other criteria it narrows to
        // exactly that class.
        const bool exact =
            criterion.match == Match::Equals || (criterion.match == Match::ClassCode && !c.isEmpty());
        // For example, class TP entered alone becomes ContainsCondition on the class column. With
        // code 12 entered and registered earlier, c already holds that criterion, so TP becomes
        // column=?. A ClassCode criterion registered first is therefore always a contains test.
        if (exact)
            c.andAlso(criterion.column + QStringLiteral("=?"), {v});
        else
            c.andAlso(ContainsCondition(criterion.column, v));
    }
    return c;
}

bool TSubscriptionCond::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditSort && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        // Clicking the button lets F5 and the mouse share the same path to SbtSortClick.
        SbtSort->click();
        return true;
    }
    return TFrmBaseCond::eventFilter(watched, event);
}
