/*
 * Book subscription order list, its edit dialog and its condition dialog, each built on the shared
 * subscription bases with SubscriptionProfile::books(). The list creates the other two on its own
 * connection. The edit dialog adds the book's fields (original title, publisher with a finder
 * button, author, translator) above the common order fields. The condition dialog places its edits
 * and ties each to a column and a kind of match.
 */
#include "app/catalogue/uBookShortData.h"

#include "app/bases/uFindPublish.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"

#include <QLineEdit>

TFrmBookShortData::TFrmBookShortData(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionList(connection, SubscriptionProfile::books(), parent)
{
}

std::unique_ptr<TFrmBaseDataEdit> TFrmBookShortData::NewEditDialog()
{
    return std::make_unique<TFrmBookShortDataEdit>(connection(), this);
}

bool TFrmBookShortData::ExecConditionDialog(qj::db::SqlCondition &condition)
{
    TFrmBookShortCond dialog(connection(), this);
    return runConditionDialog(dialog, condition);
}

TFrmBookShortDataEdit::TFrmBookShortDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionEdit(connection, SubscriptionProfile::books(), ProgramSession(), parent)
{
    // Rows 3 to 5 hold the book's own fields; placeOrderFields starts at row 6, so a field added
    // here must stay above that row or the two would overlap.
    addEdit(3, 0, QStringLiteral("原文名称:"), QStringLiteral("YName"), QStringLiteral("EditYName"), 2);
    // The publisher edit gets a picker button, stored in SpeedButton3, whose click runs the finder
    // below.
    EditPublisher = addPickerEdit(
        4, 0, QStringLiteral("出版社:"), QStringLiteral("Publisher"), QStringLiteral("EditPublisher"),
        QStringLiteral("SpeedButton3"), QStringLiteral("选择出版社"), &SpeedButton3,
        [this] { SpeedButton3Click(); }, 2);
    addEdit(5, 0, QStringLiteral("作  者:"), QStringLiteral("Writer"), QStringLiteral("EditWriter"));
    addEdit(5, 1, QStringLiteral("译  者:"), QStringLiteral("Translator"), QStringLiteral("EditTranslator"));
    placeOrderFields(6);
    resize(620, 520);
}

// Runs the publisher finder modally and writes what it returns into the record.
void TFrmBookShortDataEdit::SpeedButton3Click()
{
    TFrmFindPublish finder(connection(), this);
    qj::ui::execDialog(finder);
    // An empty SelectedCode, as when the finder is closed without a choice, leaves the publisher
    // as it was; a choice is set on the Publisher field of AdoqEdit, not typed into the edit.
    if (!finder.SelectedCode.isEmpty())
        AdoqEdit->fieldByName(QStringLiteral("Publisher")).setValue(finder.SelectedCode);
    EditPublisher->setFocus();
}

TFrmBookShortCond::TFrmBookShortCond(qj::db::Connection &connection, QWidget *parent)
    : TSubscriptionCond(connection, SubscriptionProfile::books(), parent)
{
    // The edits are laid out in two columns over four rows; the class field takes row 3, column 0.
    EditCode = addEdit(0, 0, QStringLiteral("登记编号："), QStringLiteral("EditCode"));
    EditName = addEdit(0, 1, QStringLiteral("中文名称："), QStringLiteral("EditName"));
    EditYName = addEdit(1, 0, QStringLiteral("原文名称："), QStringLiteral("EditYName"));
    EditPublisher = addEdit(1, 1, QStringLiteral("出版社："), QStringLiteral("EditPublisher"));
    EditWriter = addEdit(2, 0, QStringLiteral("作者："), QStringLiteral("EditWriter"));
    EditISBN = addEdit(2, 1, QStringLiteral("ISBN号："), QStringLiteral("EditISBN"));
    addClassField(3, 0);
    EditTranslator = addEdit(3, 1, QStringLiteral("译者："), QStringLiteral("EditTranslator"));
    // Text columns match on any part of the typed text.
    addCriterion(EditCode, QStringLiteral("Code"), Match::Contains);
    addCriterion(EditName, QStringLiteral("Name"), Match::Contains);
    addCriterion(EditYName, QStringLiteral("YName"), Match::Contains);
    addCriterion(EditPublisher, QStringLiteral("Publisher"), Match::Contains);
    addCriterion(EditWriter, QStringLiteral("Writer"), Match::Contains);
    // The ISBN must match BookIsbn exactly, unlike the text fields.
    addCriterion(EditISBN, QStringLiteral("BookIsbn"), Match::Equals);
    // EditSort is matched as a class code, with Match::ClassCode.
    addCriterion(EditSort, QStringLiteral("Sortcode"), Match::ClassCode);
    addCriterion(EditTranslator, QStringLiteral("Translator"), Match::Contains);
}
