/*
 * Builds the book search dialog and turns its filled fields into one SqlCondition. The constructor
 * lays the fields on the panel grid and adds publisher and class picker buttons, a new-book check
 * box and a code range. InitForm fills the shelf combo from Bookposi. BuildCondition and-joins one
 * criterion for each non-empty, enabled field, in a fixed order. DisableCopyCriteria switches off
 * the code, state and code-range controls, which BuildCondition and InitForm then pass over.
 */
#include "app/catalogue/uBookCond.h"

#include "app/bases/CodeCombo.h"
#include "app/bases/uFindPublish.h"
#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/PickerButton.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/SilentAbort.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TFrmBookCond::TFrmBookCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmBookCond"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    QGridLayout *grid = panelLayout();
    EditCode = addEdit(0, 0, QStringLiteral("图书编号："), QStringLiteral("EditCode"));
    EditName = addEdit(0, 1, QStringLiteral("中文名称："), QStringLiteral("EditName"));
    EditYName = addEdit(1, 0, QStringLiteral("原文名称："), QStringLiteral("EditYName"));
    EditScode = addEdit(1, 1, QStringLiteral("索书号："), QStringLiteral("EditScode"));
    EditPublisher = addEdit(2, 0, QStringLiteral("出版社："), QStringLiteral("EditPublisher"));
    // PlaceButtonBeside needs the cell that addEdit just gave the edit, and swaps it for a box
    // holding the edit and the button.
    SpeedButton1 =
        PlaceButtonBeside(grid, EditPublisher, QStringLiteral("SpeedButton1"), QStringLiteral("选择出版社"));
    EditISBN = addEdit(2, 1, QStringLiteral("ISBN号："), QStringLiteral("EditISBN"));
    EditSort = addEdit(3, 0, QStringLiteral("分类号："), QStringLiteral("EditSort"));
    SbtSort = PlaceButtonBeside(grid, EditSort, QStringLiteral("SbtSort"), QStringLiteral("选择类别"));
    EditWriter = addEdit(3, 1, QStringLiteral("作者："), QStringLiteral("EditWriter"));
    EditTranslator = addEdit(4, 0, QStringLiteral("译者："), QStringLiteral("EditTranslator"));
    CmbPosi = addCombo(4, 1, QStringLiteral("架位："), QStringLiteral("CmbPosi"));
    CmbState = addCombo(5, 0, QStringLiteral("状态:"), QStringLiteral("CmbState"));
    CmbState->addItems({QStringLiteral("在馆"), QStringLiteral("外借"), QStringLiteral("报废")});
    // Index -1 and empty text start the state combo blank, with no state chosen.
    CmbState->setCurrentIndex(-1);
    CmbState->setEditText(QString());
    EditRemarks = addEdit(6, 0, QStringLiteral("内容简介："), QStringLiteral("EditRemarks"), 2);
    EditRemarks1 = addEdit(7, 0, QStringLiteral("摘要："), QStringLiteral("EditRemarks1"), 2);

    ChkNew = new QCheckBox(QStringLiteral("是否新书"), Panel1);
    ChkNew->setObjectName(QStringLiteral("ChkNew"));
    grid->addWidget(ChkNew, 5, 3);
    ChkCode = new QCheckBox(QStringLiteral("编码从："), Panel1);
    ChkCode->setObjectName(QStringLiteral("ChkCode"));
    EditFrom = new QLineEdit(Panel1);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditTo = new QLineEdit(Panel1);
    EditTo->setObjectName(QStringLiteral("EditTo"));
    auto *range = new QHBoxLayout;
    range->addWidget(EditFrom, 1);
    range->addWidget(new QLabel(QStringLiteral("到"), Panel1));
    range->addWidget(EditTo, 1);
    grid->addWidget(ChkCode, 8, 0, Qt::AlignRight);
    // The check box labels the range, and the From–To layout spans columns 1 to 3 of row 8.
    grid->addLayout(range, 8, 1, 1, 3);
    auto *note = new QLabel(QStringLiteral("注意:中文名称支持按简拼/五笔码查询!"), Panel1);
    note->setObjectName(QStringLiteral("Label2"));
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    grid->addWidget(note, 9, 0, 1, 4);
    // A common minimum width keeps the edit columns aligned across rows.
    for (QLineEdit *e : {EditCode, EditName, EditYName, EditScode, EditPublisher, EditISBN, EditSort,
                         EditWriter, EditTranslator, EditRemarks, EditRemarks1, EditFrom, EditTo})
        e->setMinimumWidth(150);

    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton1Click(); }, this); });
    connect(SbtSort, &QToolButton::clicked, this, [this] { qj::guarded([this] { SbtSortClick(); }, this); });
}

void TFrmBookCond::InitForm()
{
    TFrmBaseCond::InitForm();
    FillCodeCombo(CmbPosi, connection(), QStringLiteral("Bookposi"));
    // After DisableCopyCriteria the code field is disabled, so the name field takes the focus.
    if (EditCode->isEnabled())
        EditCode->setFocus();
    else
        EditName->setFocus();
}

void TFrmBookCond::DisableCopyCriteria()
{
    for (QWidget *w : std::initializer_list<QWidget *>{EditCode, CmbState, ChkCode, EditFrom, EditTo})
        w->setEnabled(false);
}

void TFrmBookCond::SpeedButton1Click() { PickPublisherInto(connection(), this, EditPublisher); }

void TFrmBookCond::SbtSortClick() { PickClassInto(connection(), this, EditSort); }

qj::db::SqlCondition TFrmBookCond::BuildCondition() const
{
    qj::db::SqlCondition c;
    // A disabled edit reads as empty, so DisableCopyCriteria drops its criterion without clearing
    // the text.
    auto text = [](const QLineEdit *e) { return e->isEnabled() ? e->text().trimmed() : QString(); };
    auto contains = [&](const QString &column, const QLineEdit *e) {
        if (const QString v = text(e); !v.isEmpty())
            c.andAlso(ContainsCondition(column, v));
    };
    contains(QStringLiteral("Code"), EditCode);
    // The name goes through NameCondition rather than a plain contains test, which matches the red
    // note about searching by abbreviated codes.
    if (const QString name = text(EditName); !name.isEmpty())
        c.andAlso(NameCondition(name));
    contains(QStringLiteral("YName"), EditYName);
    contains(QStringLiteral("Scode"), EditScode);
    contains(QStringLiteral("Publisher"), EditPublisher);
    contains(QStringLiteral("BookIsbn"), EditISBN);
    contains(QStringLiteral("SortCode"), EditSort);
    contains(QStringLiteral("Writer"), EditWriter);
    contains(QStringLiteral("Translator"), EditTranslator);
    // The shelf is an exact match, and the combo's enabled state is not checked.
    if (const QString posi = CmbPosi->currentText().trimmed(); !posi.isEmpty())
        c.andAlso(QStringLiteral("BookPosi=?"), {posi});
    // Only the enabled state decides here: when enabled, even an empty state text is passed to
    // StateCondition.
    if (CmbState->isEnabled())
        c.andAlso(StateCondition(CmbState->currentText().trimmed()));
    contains(QStringLiteral("Remarks"), EditRemarks);
    contains(QStringLiteral("Remarks1"), EditRemarks1);
    if (ChkNew->isChecked())
        c.andAlso(NewItemCondition(ProgramSession().businessDate, ProgramSession().newItemDays));
    if (ChkCode->isEnabled() && ChkCode->isChecked())
        c.andAlso(QStringLiteral("Code>=? and Code<=?"),
                  {EditFrom->text().trimmed(), EditTo->text().trimmed()});
    return c;
}

bool TFrmBookCond::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        if (watched == EditSort) {
            SbtSort->click();
            return true;
        }
        // F5 in the publisher field opens the publisher picker, and so does F5 in either remark
        // field.
        if (watched == EditPublisher || watched == EditRemarks || watched == EditRemarks1) {
            SpeedButton1->click();
            return true;
        }
    }
    return TFrmBaseCond::eventFilter(watched, event);
}
