/*
 * Edit dialog for one catalogue record, built on TFrmBaseDataEdit and set up by a
 * CatalogueProfile. The add* helpers place fields and register them in m_wordLists, m_pickers and
 * m_longTexts. FormShow fills those word lists, then seeds m_storedCode and CodeOnEntry.
 * eventFilter runs CheckBarcode or CheckClass when the barcode or class field is left for another
 * field, hands keys to the pickers and opens a memo's pop-up on double-click. m_storedCode is the
 * barcode as last loaded or saved; CheckBarcode restores it on a duplicate and SaveRelated treats
 * it as the old barcode when moving loans.
 */
#include "app/catalogue/CatalogueEdit.h"

#include "app/bases/CodeCombo.h"
#include "app/bases/uFindSupplier.h"
#include "app/bases/uWindowParts.h"
#include "app/catalogue/PickerButton.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>

namespace {

/// Prices: a number with at most four decimals.
class FourDecimals : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // Optional minus, up to 15 integer digits, and an optional point followed by up to four
        // decimals; every part may be empty, so "-" and "." still match.
        static const QRegularExpression number(QStringLiteral("^-?\\d{0,15}(\\.\\d{0,4})?$"));
        // Only a trimmed copy is checked and input is left as typed, so " 12.5" is accepted with
        // its space.
        const QString t = input.trimmed();
        if (t.isEmpty())
            return Acceptable;
        if (!number.match(t).hasMatch())
            return Invalid;
        // "-" or "." match the pattern but hold no digit, so Intermediate lets typing go on
        // without accepting them; "3.1416" is Acceptable, while "3.14159" already failed at the
        // pattern.
        return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? Acceptable : Intermediate;
    }
};

} // namespace

// The base is built before any member, so its settings read profile before m_catalogue takes it by
// move. m_session is only a reference, so the session must outlive the dialog.
TCatalogueEdit::TCatalogueEdit(qj::db::Connection &connection, CatalogueProfile profile,
                               const Session &session, QWidget *parent)
    : TFrmBaseDataEdit(
          connection,
          {profile.editComponent, profile.editCaption, profile.itemTable, {QStringLiteral("Id")}, true},
          parent)
    , m_catalogue(std::move(profile))
    , m_session(session)
{
    // Leaving a field for "取消退出" checks nothing.
    BtCancelExit->setFocusPolicy(Qt::NoFocus);
}

TCatalogueEdit::~TCatalogueEdit() = default;

// ---- placing the fields -----------------------------------------------------------------------

QComboBox *TCatalogueEdit::addWordListCombo(int row, int pair, const QString &label, const QString &field,
                                            const QString &objectName, const QString &table)
{
    QComboBox *combo = addCombo(row, pair, label, field, objectName, true);
    // Each combo remembers its table so fillWordLists can refill it on every FormShow.
    m_wordLists.insert(combo, table);
    return combo;
}

void TCatalogueEdit::addWordListCombos(int row)
{
    // The labels, field names and tables are UTF-8 literals and are used exactly as written,
    // including table names whose spelling differs from their field.
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    addWordListCombo(row, 0, s("架位:"), s("BookPosi"), s("CmbPosi"), s("Bookposi"));
    addWordListCombo(row, 1, s("语言:"), s("language"), s("CmbLanguage"), s("Booklang"));
    addWordListCombo(row, 2, s("印刷:"), s("Print"), s("CmbPrint"), s("BookPrint"));
    addWordListCombo(row + 1, 0, s("尺寸:"), s("Size"), s("CmbSize"), s("Booksize"));
    addWordListCombo(row + 1, 1, s("等级:"), s("Grade"), s("CmbGrade"), s("BookGrade"));
    addWordListCombo(row + 1, 2, s("附件:"), s("Attach"), s("CmbAttach"), s("Bookattch"));
}

QLineEdit *TCatalogueEdit::addPickerEdit(int row, int pair, const QString &label, const QString &field,
                                         const QString &objectName, const QString &buttonName,
                                         const QString &hint, QToolButton **button,
                                         const std::function<void()> &pick, int span)
{
    QLineEdit *edit = addEdit(row, pair, label, field, objectName, span);
    // m_pickers pairs the edit with its button so that eventFilter can let a key in the edit press
    // the button; the button is handed back only when the caller passed somewhere to put it.
    QToolButton *b = m_pickers.add(panelLayout(), edit, buttonName, hint, pick);
    if (button)
        *button = b;
    return edit;
}

QLineEdit *TCatalogueEdit::addNumberEdit(int row, int pair, const QString &label, const QString &field,
                                         const QString &objectName)
{
    QLineEdit *edit = addEdit(row, pair, label, field, objectName);
    // The validator is parented to the edit, so it is deleted along with it.
    edit->setValidator(new FourDecimals(edit));
    return edit;
}

QLineEdit *TCatalogueEdit::addReadOnlyEdit(int row, int pair, const QString &label, const QString &field,
                                           const QString &objectName)
{
    QLineEdit *edit = addEdit(row, pair, label, field, objectName);
    edit->setReadOnly(true);
    // With no focus the field drops out of the tab order and never becomes the watched field of a
    // focus check.
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

QPlainTextEdit *TCatalogueEdit::addLongText(int row, int pair, const QString &label, const QString &field,
                                            const QString &objectName,
                                            const std::function<void(QPlainTextEdit *)> &popup, int span)
{
    QPlainTextEdit *memo = addMemo(row, pair, label, field, objectName, 1, span);
    memo->setToolTip(QStringLiteral("双击打开窗口"));
    memo->setMaximumHeight(64);
    // Double-clicks reach a QPlainTextEdit's viewport rather than the widget itself, so the filter
    // goes on the viewport and m_longTexts is keyed by it; eventFilter looks up that same object.
    memo->viewport()->installEventFilter(this);
    m_longTexts.insert(memo->viewport(), {memo, popup});
    return memo;
}

// ---- showing ----------------------------------------------------------------------------------

void TCatalogueEdit::fillWordLists()
{
    // The table names come from the dialog, never from typing.
    for (auto it = m_wordLists.cbegin(); it != m_wordLists.cend(); ++it)
        FillCodeCombo(it.key(), connection(), it.value());
}

void TCatalogueEdit::FormShow()
{
    // The combos get their items before the base shows the record.
    fillWordLists();
    TFrmBaseDataEdit::FormShow();
    // EditMode 1 is a new record: it has no stored barcode yet and is dated from the session.
    if (EditMode == 1) {
        m_storedCode.clear();
        AdoqEdit->fieldByName(QStringLiteral("RegDate")).setValue(m_session.businessDate);
    } else {
        m_storedCode = codeValue();
    }
    // CodeOnEntry starts from the shown barcode, because the field may hold the focus before any
    // FocusIn reaches the filter.
    CodeOnEntry = codeValue();
    if (EditCode)
        EditCode->setFocus();
}

// ---- the fields' rules ------------------------------------------------------------------------

void TCatalogueEdit::CheckBarcode()
{
    qj::db::Field &code = AdoqEdit->fieldByName(QStringLiteral("Code"));
    const QString barcode = code.asString().trimmed();
    // An empty barcode is left for CanSave to refuse.
    if (barcode.isEmpty())
        return;
    // Only the table name, taken from the profile, is concatenated; the barcode is bound.
    const QString sql =
        QStringLiteral("select count(*) from ") + m_catalogue.itemTable + QStringLiteral(" where Code=?");
    // A record being edited is no duplicate of itself.
    const bool taken =
        EditMode == 2 ? connection()
                                .scalar(sql + QStringLiteral(" and Id<>?"),
                                        {barcode, AdoqEdit->fieldByName(QStringLiteral("Id")).asInteger()})
                                .toInt() > 0
                      : connection().scalar(sql, {barcode}).toInt() > 0;
    // On a duplicate the field goes back to the stored barcode when editing, or is emptied for a
    // new record. For example, a record stored as "A100" and retyped as "A200", which another copy
    // already has, returns to "A100".
    if (!taken)
        return;
    ShowInfo(QStringLiteral("该图书已有重码！请重新录入"), this);
    code.setValue(EditMode == 2 ? m_storedCode : QString());
    if (EditCode)
        EditCode->setFocus();
}

void TCatalogueEdit::CheckClass()
{
    qj::db::Field &sort = AdoqEdit->fieldByName(QStringLiteral("SortCode"));
    const QString classCode = sort.asString().trimmed();
    // An empty class is asked for when saving; leaving it empty is no error yet.
    if (classCode.isEmpty())
        return;
    // The class table is only consulted when the profile has a message for unknown classes;
    // preCatalogue clears that message, so any class is kept.
    if (!m_catalogue.unknownClassMessage.isEmpty() &&
        connection()
                .scalar(QStringLiteral("select count(*) from Type where SortCode=?"), {classCode})
                .toInt() == 0) {
        ShowInfo(m_catalogue.unknownClassMessage, this);
        sort.setValue(QString());
        return;
    }
    if (EditMode != 1)
        return; // a catalogued copy keeps its call number
    // Runs each time the field is left in new mode, so changing the class recomputes SortNum and
    // Scode from the other records of the new class.
    const int number = NextCallNumber(connection(), m_catalogue, classCode);
    AdoqEdit->fieldByName(QStringLiteral("SortNum")).setValue(QString::number(number));
    AdoqEdit->fieldByName(QStringLiteral("Scode")).setValue(CallNumber::make(classCode, number));
}

void TCatalogueEdit::SpeedButton1Click()
{
    const ClassChoice choice = PickClass(connection(), this);
    // A cancelled pick leaves the field as it was. Focus returns to EditSort, so leaving it
    // afterwards runs CheckClass on the chosen class.
    if (choice.chosen())
        AdoqEdit->fieldByName(QStringLiteral("SortCode")).setValue(choice.sortCode);
    if (EditSort)
        EditSort->setFocus();
}

void TCatalogueEdit::SpeedButton2Click()
{
    // The finder runs modally on the stack; an empty SelectedCode, as after a cancel, leaves the
    // supplier unchanged.
    TFrmFindSupplier finder(connection(), this);
    qj::ui::execDialog(finder);
    if (!finder.SelectedCode.isEmpty())
        AdoqEdit->fieldByName(QStringLiteral("Supplier")).setValue(finder.SelectedCode);
    if (EditSupplier)
        EditSupplier->setFocus();
}

void TCatalogueEdit::CopyDescription(const qj::db::Dataset &source, int row)
{
    // Only columns that exist in both datasets are copied, and the others are skipped silently.
    // Neither profile lists Code or Id, so the new record keeps its own barcode and key.
    for (const QString &column : m_catalogue.copiedColumns) {
        const qj::db::Field *from = source.findField(column);
        qj::db::Field *to = AdoqEdit->findField(column);
        if (from && to)
            to->setValue(source.value(row, from->index()));
    }
}

// ---- saving -----------------------------------------------------------------------------------

bool TCatalogueEdit::CanSave()
{
    // Whitespace-only text counts as empty.
    auto filled = [this](const char *field) {
        return !AdoqEdit->fieldByName(QString::fromLatin1(field)).asString().trimmed().isEmpty();
    };
    // The barcode is only required when the profile says records have one, which is not the case
    // for preCatalogue.
    if ((!m_catalogue.barcoded || filled("Code")) && filled("Name") && filled("SortCode"))
        return true;
    ShowInfo(m_catalogue.requiredMessage, this);
    return false;
}

void TCatalogueEdit::SaveRecord()
{
    const QString name = AdoqEdit->fieldByName(QStringLiteral("Name")).asString();
    // Without a title the previous spell codes stay as they were.
    if (!name.isEmpty()) {
        const NameCodes codes = LookupNameCodes(name);
        AdoqEdit->fieldByName(QStringLiteral("Py")).setValue(codes.py);
        AdoqEdit->fieldByName(QStringLiteral("Wbh")).setValue(codes.wbh);
        AdoqEdit->fieldByName(QStringLiteral("Wb")).setValue(codes.wb);
    }
    TFrmBaseDataEdit::SaveRecord();
    // Refreshed after the base save, so a later duplicate check reverts to, and a later save
    // compares against, the barcode now stored.
    m_storedCode = codeValue();
}

void TCatalogueEdit::SaveRelated()
{
    const QString code = codeValue();
    if (EditMode == 2) {
        // The loans and reservations of the copy follow its new barcode, from the barcode stored
        // for it (not from whatever the field held when last entered).
        if (!m_catalogue.loanTable.isEmpty() && !m_storedCode.isEmpty() && code != m_storedCode)
            connection().exec(QStringLiteral("update ") + m_catalogue.loanTable +
                                  QStringLiteral(" set Code=? where Code=?"),
                              {code, m_storedCode});
        // Editing an existing copy never touches the orders.
        return;
    }
    // A new copy is one more received for the orders of its title, and of its ISBN when it has one.
    if (m_catalogue.orderTable.isEmpty())
        return;
    const QString name = AdoqEdit->fieldByName(QStringLiteral("Name")).asString();
    const QString isbn = AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString().trimmed();
    // Every order row whose Name matches, or whose BookIsbn matches when an ISBN is given, gets
    // one more; this is not limited to a single order. The title is bound untrimmed and the ISBN
    // trimmed.
    const QString update = QStringLiteral("update ") + m_catalogue.orderTable +
                           QStringLiteral(" set BeBuy=BeBuy+1 where Name=?");
    if (isbn.isEmpty())
        connection().exec(update, {name});
    else
        connection().exec(update + QStringLiteral(" or BookIsbn=?"), {name, isbn});
}

void TCatalogueEdit::BtSaveAddClick()
{
    TFrmBaseDataEdit::BtSaveAddClick();
    // The same reset as FormShow's new-record branch, applied to the fresh record the base
    // started.
    m_storedCode.clear();
    CodeOnEntry.clear();
    AdoqEdit->fieldByName(QStringLiteral("RegDate")).setValue(m_session.businessDate);
    // Copying needs the checkbox to exist, to be ticked, and the base to have recorded the Id it
    // just saved.
    if (ChkCopy && ChkCopy->isChecked() && !SavedRecordId.isEmpty()) {
        qj::db::Query previous(connection());
        previous.open(QStringLiteral("select * from ") + m_catalogue.itemTable +
                          QStringLiteral(" where Id=?"),
                      {SavedRecordId.toInt()});
        // Both profiles list RegDate among the copied columns, so a copied record takes the
        // previous copy's date over the one just set.
        if (!previous.isEmpty())
            CopyDescription(previous, 0);
    }
    if (EditCode)
        EditCode->setFocus();
}

QString TCatalogueEdit::codeValue() const
{
    // Records without a barcode yield an empty string, which keeps m_storedCode empty and makes
    // SaveRelated's barcode comparison a no-op.
    return m_catalogue.barcoded ? AdoqEdit->fieldByName(QStringLiteral("Code")).asString() : QString();
}

// ---- keys and focus ---------------------------------------------------------------------------

bool TCatalogueEdit::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        // The field value is read only while the dataset is open; otherwise CodeOnEntry is
        // emptied.
        if (watched == EditCode)
            CodeOnEntry =
                AdoqEdit->isActive() ? AdoqEdit->fieldByName(QStringLiteral("Code")).asString() : QString();
        break;
    case QEvent::FocusOut:
        // The checks run only when LeftForAnotherField accepts the focus move; a check's failure
        // is handed to qj::guarded instead of escaping the filter.
        if (watched == EditCode && LeftForAnotherField(this, event))
            qj::guarded([this] { CheckBarcode(); }, this);
        else if (watched == EditSort && LeftForAnotherField(this, event))
            qj::guarded([this] { CheckClass(); }, this);
        break;
    case QEvent::KeyPress: {
        // Picker keys are handled first and consumed.
        if (m_pickers.handleKey(watched, event))
            return true;
        // In a memo, an Enter that isEnterMovingOn accepts moves the focus to save-and-add and is
        // consumed, so the memo never receives it.
        if (isEnterMovingOn(watched, event) && qobject_cast<QPlainTextEdit *>(watched)) {
            BtSaveAdd->setFocus();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Only the viewports registered by addLongText open a pop-up, which receives the memo
        // itself.
        if (auto it = m_longTexts.constFind(watched); it != m_longTexts.cend()) {
            const auto [memo, popup] = it.value();
            qj::guarded([&] { popup(memo); }, this);
            return true;
        }
        break;
    default:
        break;
    }
    // Every event not consumed above, including the focus events, still reaches the base.
    return TFrmBaseDataEdit::eventFilter(watched, event);
}
