/*
 * Builds the dialog for one book copy from its catalogue profile and handles Enter in the ISBN
 * field. A barcoded profile gets the barcode, the circulation read-outs and the copy-cataloguing
 * options; any other profile puts the ISBN first and leaves ChkSet, Rb1 and Rb2 null. FormShow
 * keeps the stored ISBN in edit mode 2. The event filter sends Enter in the ISBN to EditISBNEnter.
 * That method fills the publisher from the ISBN prefix, then copies a description when "套录" is
 * ticked, unless mode 2 left the ISBN unchanged. AddBook runs the dialog in mode 1.
 */
#include "app/catalogue/uBookDataEdit.h"

#include "app/bases/uFindBookSet.h"
#include "app/bases/uFindPublish.h"
#include "app/catalogue/uBookMemo.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

TFrmBookDataEdit::TFrmBookDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookDataEdit(connection, CatalogueProfile::books(), parent)
{
}

TFrmBookDataEdit::TFrmBookDataEdit(qj::db::Connection &connection, CatalogueProfile profile, QWidget *parent)
    : TCatalogueEdit(connection, std::move(profile), ProgramSession(), parent)
{
    auto s = [](const char *text) { return QString::fromUtf8(text); };
    // The profile picks the layout. With a barcode, row 0 holds the barcode, the volume number and
    // the ISBN. Without one, the ISBN moves to column 0 so it is the first field.
    const bool barcoded = catalogue().barcoded;
    if (barcoded) {
        EditCode = addEdit(0, 0, s("书籍编号:(条形码)"), s("Code"), s("EditCode"));
        addEdit(0, 1, s("卷册号："), s("CodeSet"), s("EditCodeSet"));
        EditISBN = addEdit(0, 2, s("ISBN号:"), s("BookIsbn"), s("EditISBN"));
    } else {
        EditISBN = addEdit(0, 0, s("ISBN号:"), s("BookIsbn"), s("EditISBN"));
        addEdit(0, 1, s("卷册号："), s("CodeSet"), s("EditCodeSet"));
    }
    EditSort = addPickerEdit(1, 0, s("分类号:"), s("SortCode"), s("EditSort"), s("SpeedButton1"),
                             s("选择类别"), &SpeedButton1, [this] { SpeedButton1Click(); });
    addEdit(1, 1, s("索书号:"), s("Scode"), s("EditScode"));
    addEdit(1, 2, s("书次号:"), s("SortNum"), s("EditSortNum"));
    EditName = addEdit(2, 0, s("中文名称:"), s("Name"), s("EditName"), 2);
    addEdit(2, 2, s("作  者:"), s("Writer"), s("EditWriter"));
    addEdit(3, 0, s("原文名称:"), s("YName"), s("EditYName"), 2);
    addEdit(3, 2, s("译  者:"), s("Translator"), s("EditTranslator"));
    EditPublisher = addPickerEdit(
        4, 0, s("出版社:"), s("Publisher"), s("EditPublisher"), s("SpeedButton3"), s("选择出版社"),
        &SpeedButton3, [this] { SpeedButton3Click(); }, 2);
    addEdit(4, 2, s("版次:"), s("PubNum"), s("EditPubNum"));
    addWordListCombos(5);
    addNumberEdit(7, 0, s("书籍价格:"), s("BookPrice"), s("EditPrice"));
    addNumberEdit(7, 1, s("成本价:"), s("AvePrice"), s("EditAvePrice"));
    addEdit(7, 2, s("书籍页码:"), s("BookPage"), s("EditPage"));
    EditSupplier = addPickerEdit(8, 0, s("供应商:"), s("Supplier"), s("EditSupplier"), s("SpeedButton2"),
                                 s("选择供应商"), &SpeedButton2, [this] { SpeedButton2Click(); });
    addDate(8, 1, s("登记日期:"), s("RegDate"), s("EditRegDate"));
    addEdit(8, 2, s("出版日期:"), s("PubDate"), s("EditPubDate"));
    CmbLimit = addCombo(9, 0, s("限制外借:"), s("IsLimit"), s("CmbLimit"), false);
    CmbLimit->addItems({QString(), s("限制")});
    // The pop-up is built anew on each use. EditInMemoPopup writes back into the memo only on OK,
    // so Cancel leaves the typed text as it was.
    Memo1 = addLongText(
        10, 0, s("内容简介:"), s("Remarks"), s("Memo1"),
        [this](QPlainTextEdit *memo) {
            TFrmBookMemo popup(this);
            EditInMemoPopup(popup, memo);
        },
        3);
    Memo2 = addLongText(
        11, 0, s("摘  要:"), s("Remarks1"), s("Memo2"),
        [this](QPlainTextEdit *memo) {
            TFrmBookMemo1 popup(this);
            EditInMemoPopup(popup, memo);
        },
        3);
    // Only barcoded profiles get the circulation fields in rows 12 and 13. They are read-only, so
    // the dialog shows these columns but never edits them.
    if (barcoded) {
        addReadOnlyEdit(12, 0, s("借阅状况:"), s("IsOut"), s("EditIsOut"));
        addReadOnlyEdit(12, 1, s("最后借出:"), s("BorrowDate"), s("EditBorrowDate"));
        addReadOnlyEdit(12, 2, s("借阅次数:"), s("Times"), s("EditTimes"));
        addReadOnlyEdit(13, 0, s("借书人:"), s("Borrowman"), s("EditBorrowman"));
    }

    auto *options = new QWidget(Panel1);
    auto *row = new QHBoxLayout(options);
    row->setContentsMargins(0, 0, 0, 0);
    // These options exist only for barcoded profiles. Rb2 is checked by default, so copying reads
    // BookinfoPre unless the operator picks "图书库".
    if (barcoded) {
        ChkSet = new QCheckBox(s("套录"), options);
        ChkSet->setObjectName(s("ChkSet"));
        ChkSet->setChecked(true);
        Rb2 = new QRadioButton(s("预编库"), options);
        Rb2->setObjectName(s("Rb2"));
        Rb2->setChecked(true);
        Rb1 = new QRadioButton(s("图书库"), options);
        Rb1->setObjectName(s("Rb1"));
        // Click focus keeps the options out of the Tab order, so Tab and focusNextChild move only
        // through the data fields.
        for (QWidget *w : std::initializer_list<QWidget *>{ChkSet, Rb2, Rb1}) {
            row->addWidget(w);
            w->setFocusPolicy(Qt::ClickFocus);
        }
        row->addSpacing(24);
    }
    ChkCopy = new QCheckBox(s("新增时是否复制上一本书信息"), options);
    ChkCopy->setObjectName(s("ChkCopy"));
    ChkCopy->setFocusPolicy(Qt::ClickFocus);
    row->addWidget(ChkCopy);
    row->addStretch(1);
    // The options row follows the circulation fields. Barcoded, it shares row 13 with "借书人:" from
    // column 2, spanning 4. Otherwise it takes row 12 from column 0, spanning 6.
    panelLayout()->addWidget(options, barcoded ? 13 : 12, barcoded ? 2 : 0, 1, barcoded ? 4 : 6);
    resize(860, 560);
}

void TFrmBookDataEdit::FormShow()
{
    TCatalogueEdit::FormShow();
    // In modes other than 2 the stored ISBN is empty, so any non-empty ISBN typed there counts as
    // changed.
    m_storedIsbn = EditMode == 2 ? AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString() : QString();
}

QString TFrmBookDataEdit::PublisherOfIsbn(const QString &isbn)
{
    // The leading :: calls the free function with this dialog's connection rather than this
    // member, which would recurse.
    return ::PublisherOfIsbn(connection(), isbn);
}

void TFrmBookDataEdit::copyCatalogue(const QString &isbn)
{
    // The table names are the two sources the operator chooses between.
    const QString source = Rb1->isChecked() ? QStringLiteral("Bookinfo") : QStringLiteral("BookinfoPre");
    // Ordering by Id makes row 0 the earliest record with that ISBN. No match leaves the dialog
    // untouched, one match is copied at once, and several go to the finder.
    const QString sql =
        QStringLiteral("select * from ") + source + QStringLiteral(" where BookIsbn=? order by Id");
    qj::db::Query rows(connection());
    rows.open(sql, {isbn});
    if (rows.isEmpty())
        return;
    if (rows.recordCount() == 1) {
        CopyDescription(rows, 0);
        return;
    }
    TFrmFindBookSet finder(connection(), this);
    // The finder reruns the same query on its own dataset, so the copied row is the one the
    // operator left current there.
    finder.AdoqOther1->open(sql, {isbn});
    qj::ui::execDialog(finder);
    if (finder.Confirmed && !finder.AdoqOther1->isEmpty())
        CopyDescription(*finder.AdoqOther1, std::max(0, finder.AdoqOther1->recNo()));
}

void TFrmBookDataEdit::FillPublisherFromIsbn()
{
    const QString isbn = AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString().trimmed();
    if (isbn.isEmpty())
        return;
    // An ISBN with no matching publisher leaves the publisher field as it was.
    if (const QString publisher = PublisherOfIsbn(isbn); !publisher.isEmpty())
        AdoqEdit->fieldByName(QStringLiteral("Publisher")).setValue(publisher);
}

void TFrmBookDataEdit::EditISBNEnter()
{
    const QString isbn = AdoqEdit->fieldByName(QStringLiteral("BookIsbn")).asString().trimmed();
    if (isbn.isEmpty())
        return;
    // The publisher is refreshed even for an unchanged ISBN; only the description copy below is
    // skipped.
    FillPublisherFromIsbn();
    // A catalogued copy takes another description only when its ISBN was changed: Enter on an
    // unchanged ISBN must not overwrite its title, class and call number.
    if (EditMode == 2 && isbn == m_storedIsbn.trimmed())
        return;
    // ChkSet is null for profiles without barcode, so those never copy a description.
    if (ChkSet && ChkSet->isChecked())
        copyCatalogue(isbn);
}

void TFrmBookDataEdit::SpeedButton3Click()
{
    TFrmFindPublish finder(connection(), this);
    qj::ui::execDialog(finder);
    // A finder closed without a choice leaves an empty SelectedCode and an unchanged publisher.
    // The focus returns to the field either way.
    if (!finder.SelectedCode.isEmpty())
        AdoqEdit->fieldByName(QStringLiteral("Publisher")).setValue(finder.SelectedCode);
    EditPublisher->setFocus();
}

bool TFrmBookDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditISBN && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Only a plain Enter is taken. It is consumed even when EditISBNEnter fails, so the base
        // filter never sees it. The focus moves on only when guarded returns true.
        if (qj::ui::isEnterKey(key) && key->modifiers() == Qt::NoModifier) {
            if (qj::guarded([this] { EditISBNEnter(); }, this))
                focusNextChild();
            return true;
        }
    }
    return TCatalogueEdit::eventFilter(watched, event);
}

void AddBook(qj::db::Connection &connection, QWidget *parent)
{
    TFrmBookDataEdit dialog(connection, parent);
    // Mode 1 starts the dialog on a new record.
    dialog.EditMode = 1;
    qj::ui::execDialog(dialog);
}
