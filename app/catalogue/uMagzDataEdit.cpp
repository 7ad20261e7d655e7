/*
 * Builds and runs the periodical issue edit dialog on the catalogue edit base. The constructor
 * binds each edit to a column of the edited record, adds the picker, number, date, long-text and
 * read-only fields, and the current/back radios that show either the total issue number or the
 * missing-issues field. FormShow sets a new record's year, or loads an existing record's ISSN and
 * kind. SaveRecord writes the kind back before the base saves. Leaving the ISSN edit for another
 * field copies the description of the first Magzinfo row with that ISSN.
 */
#include "app/catalogue/uMagzDataEdit.h"

#include "app/catalogue/PickerButton.h"
#include "app/catalogue/uMagzMemo.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {
// Looks at column pair*2 of the row, where this code expects the label of that field pair; pair 1
// means column 2. It returns null when the cell is empty or holds no QLabel.
QLabel *labelOf(QGridLayout *grid, int row, int pair)
{
    QLayoutItem *item = grid->itemAtPosition(row, pair * 2);
    return item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
}

// The business date's year as text, the form Orderyear is stored in.
QString businessYear(const Session &session) { return QString::number(session.businessDate.year()); }
} // namespace

TFrmMagzDataEdit::TFrmMagzDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TCatalogueEdit(connection, CatalogueProfile::periodicals(), ProgramSession(), parent)
{
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    EditCode = addEdit(0, 0, s("期刊编号:(条形码)"), s("Code"), s("EditCode"));
    EditISBN = addEdit(0, 1, s("ISSN号:"), s("BookIsbn"), s("EditISBN"));
    addEdit(0, 2, s("统一刊号:"), s("PubNo"), s("EditPubNo"));
    EditSort = addPickerEdit(1, 0, s("分类号:"), s("SortCode"), s("EditSort"), s("SpeedButton1"),
                             s("选择类别"), &SpeedButton1, [this] { SpeedButton1Click(); });
    addEdit(1, 1, s("索刊号:"), s("Scode"), s("EditScode"));
    addEdit(1, 2, s("书次号:"), s("SortNum"), s("EditSortNum"));
    EditName = addEdit(2, 0, s("名  称:"), s("Name"), s("EditName"), 2);
    addEdit(2, 2, s("编辑部:"), s("Writer"), s("EditWriter"));
    CmbPubfreq = addCombo(3, 0, s("出版周期:"), s("Pubfreq"), s("CmbPubfreq"), true);
    CmbPubfreq->addItems({s("周刊"), s("半月刊"), s("月刊"), s("双月刊"), s("季刊"), s("日报"), s("周报"),
                          s("旬报"), s("半月报"), s("月报")});
    EditYear = addEdit(3, 1, s("订购年度:"), s("Orderyear"), s("EditYear"));
    // The pattern allows zero to four digits, so an empty year is still accepted.
    EditYear->setValidator(new QRegularExpressionValidator(QRegularExpression(s("\\d{0,4}")), EditYear));
    addEdit(3, 2, s("邮发代号:"), s("PostNo"), s("EditPostNo"));
    addEdit(4, 0, s("期 号:"), s("PeriodNo"), s("EditPeriodNo"));
    EditZPeriodNo = addEdit(4, 1, s("总期号:"), s("ZPeriodNo"), s("EditZPeriodNo"));
    // The labels are kept so showKindFields can hide them together with their edits.
    m_zPeriodLabel = labelOf(panelLayout(), 4, 1);
    EditPeriodSt = addEdit(4, 2, s("缺 期:"), s("PeriodSt"), s("EditPeriodSt"));
    m_periodStLabel = labelOf(panelLayout(), 4, 2);

    auto *kind = new QWidget(Panel1);
    auto *kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(0, 0, 0, 0);
    Rbx = new QRadioButton(s("现刊"), kind);
    Rbx->setObjectName(s("Rbx"));
    Rbg = new QRadioButton(s("过刊"), kind);
    Rbg->setObjectName(s("Rbg"));
    // A record shown in this dialog starts on back issues; FormShow only changes that for an
    // existing record.
    Rbg->setChecked(true);
    kindRow->addWidget(Rbx);
    kindRow->addWidget(Rbg);
    kindRow->addStretch(1);
    panelLayout()->addWidget(kind, 5, 1);
    // Only Rbx is connected: the two buttons share a parent and are exclusive, so checking either
    // one toggles Rbx.
    connect(Rbx, &QRadioButton::toggled, this, [this] { showKindFields(); });

    addWordListCombos(6);
    addNumberEdit(8, 0, s("期刊价格:"), s("BookPrice"), s("EditPrice"));
    addNumberEdit(8, 1, s("成本价:"), s("AvePrice"), s("EditAvePrice"));
    addEdit(8, 2, s("期刊页码:"), s("BookPage"), s("EditPage"));
    EditSupplier = addPickerEdit(9, 0, s("供应商:"), s("Supplier"), s("EditSupplier"), s("SpeedButton2"),
                                 s("选择供应商"), &SpeedButton2, [this] { SpeedButton2Click(); });
    addDate(9, 1, s("出版日期:"), s("PubDate"), s("EditPubDate"));
    addDate(9, 2, s("登记日期:"), s("RegDate"), s("EditRegDate"));
    CmbLimit = addCombo(10, 0, s("限制外借:"), s("IsLimit"), s("CmbLimit"), false);
    // The empty first item lets the field hold no restriction.
    CmbLimit->addItems({QString(), LoanLimitMark::Restricted});
    Memo1 = addLongText(
        11, 0, s("目  录:"), s("Remarks"), s("Memo1"),
        [this](QPlainTextEdit *memo) {
            TFrmMagzMemo popup(this);
            EditInMemoPopup(popup, memo);
        },
        3);
    addReadOnlyEdit(12, 0, s("借阅状况:"), s("IsOut"), s("EditIsOut"));
    addReadOnlyEdit(12, 1, s("最后借出:"), s("BorrowDate"), s("EditBorrowDate"));
    addReadOnlyEdit(12, 2, s("借阅次数:"), s("Times"), s("EditTimes"));
    addReadOnlyEdit(13, 0, s("借书人:"), s("Borrowman"), s("EditBorrowman"));
    ChkCopy = new QCheckBox(s("新增时是否复制上一本书信息"), Panel1);
    ChkCopy->setObjectName(s("ChkCopy"));
    panelLayout()->addWidget(ChkCopy, 13, 2, 1, 4);
    // ClickFocus leaves these three out of the tab order.
    for (QWidget *w : std::initializer_list<QWidget *>{Rbx, Rbg, ChkCopy})
        w->setFocusPolicy(Qt::ClickFocus);
    // Sets the initial visibility to match the default Rbg.
    showKindFields();
    resize(860, 540);
}

void TFrmMagzDataEdit::showKindFields()
{
    const bool current = Rbx->isChecked();
    // A current issue shows the total issue number and hides the missing-issues field; a back
    // issue does the reverse. Null labels are skipped because labelOf can return null.
    for (QWidget *w : std::initializer_list<QWidget *>{EditZPeriodNo, m_zPeriodLabel})
        if (w)
            w->setVisible(current);
    for (QWidget *w : std::initializer_list<QWidget *>{EditPeriodSt, m_periodStLabel})
        if (w)
            w->setVisible(!current);
}

void TFrmMagzDataEdit::FormShow()
{
    TCatalogueEdit::FormShow();
    // EditMode 1 is the mode AddMagz opens with. The stored ISSN is cleared so any ISSN typed
    // later triggers the description copy, and the year starts at the business year.
    if (EditMode == 1) {
        m_storedIssn.clear();
        AdoqEdit->fieldByName(QStringLiteral("Orderyear")).setValue(businessYear(session()));
    } else {
        // The stored ISSN lets EditISBNExit skip an ISSN left unchanged; the radios follow the
        // record's IsNew.
        m_storedIssn = AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString();
        const bool current =
            AdoqEdit->fieldByName(QStringLiteral("IsNew")).asBoolean() == IssueIsCurrent::Current;
        (current ? Rbx : Rbg)->setChecked(true);
    }
    // Called again because setChecked on an already checked button emits no toggled signal.
    showKindFields();
}

void TFrmMagzDataEdit::SaveRecord()
{
    // IsNew is set before the base saves so the stored row carries the chosen kind.
    AdoqEdit->fieldByName(QStringLiteral("IsNew"))
        .setValue(Rbx->isChecked() ? IssueIsCurrent::Current : IssueIsCurrent::Back);
    TCatalogueEdit::SaveRecord();
}

void TFrmMagzDataEdit::BtSaveAddClick()
{
    TCatalogueEdit::BtSaveAddClick();
    // A copy of the previous issue keeps its year; otherwise the new one starts in this year.
    qj::db::Field &year = AdoqEdit->fieldByName(QStringLiteral("Orderyear"));
    if (year.asString().isEmpty())
        year.setValue(businessYear(session()));
    // The next record has no stored ISSN to compare against.
    m_storedIssn.clear();
}

void TFrmMagzDataEdit::EditISBNExit()
{
    // Read from the record field, not the edit, and trimmed; an empty ISSN copies nothing.
    const QString issn = AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString().trimmed();
    if (issn.isEmpty())
        return;
    // An issue already catalogued takes another description only for a changed ISSN: leaving
    // the field as it was must not overwrite its number, year and contents.
    if (EditMode == 2 && issn == m_storedIssn.trimmed())
        return;
    qj::db::Query rows(connection());
    // The ISSN is bound, not pasted. Ordering by Id makes CopyDescription(rows, 0) copy the row
    // with the lowest Id.
    rows.open(QStringLiteral("select * from Magzinfo where BookIsbn=? order by Id"), {issn});
    if (!rows.isEmpty())
        CopyDescription(rows, 0);
}

bool TFrmMagzDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The copy runs only when focus moves to another field of this dialog. The event is still
    // passed on to the base filter afterwards.
    if (watched == EditISBN && event->type() == QEvent::FocusOut && LeftForAnotherField(this, event))
        qj::guarded([this] { EditISBNExit(); }, this);
    return TCatalogueEdit::eventFilter(watched, event);
}

void AddMagz(qj::db::Connection &connection, QWidget *parent)
{
    TFrmMagzDataEdit dialog(connection, parent);
    // EditMode is set before the dialog runs so FormShow treats the record as a new one.
    dialog.EditMode = 1;
    qj::ui::execDialog(dialog);
}
