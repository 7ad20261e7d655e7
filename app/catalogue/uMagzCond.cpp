/*
 * Builds the periodical search dialog's panel and turns its fields into one SQL condition. The
 * constructor lays labelled edits and combos out on the base dialog's grid, puts the publisher and
 * class picker buttons beside their edits and runs their clicks through qj::guarded. InitForm then
 * fills the shelf positions and the year. BuildCondition joins one criterion for each non-empty
 * trimmed field with andAlso and always adds the issue kind. F5 in the class, publisher or year
 * edit presses the matching picker button.
 */
#include "app/catalogue/uMagzCond.h"

#include "app/bases/CodeCombo.h"
#include "app/catalogue/CatalogueProfile.h"
#include "app/catalogue/PickerButton.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/ui/SilentAbort.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

TFrmMagzCond::TFrmMagzCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmMagzCond"));
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    QGridLayout *grid = panelLayout();
    EditCode = addEdit(0, 0, QStringLiteral("期刊编号："), QStringLiteral("EditCode"));
    EditName = addEdit(0, 1, QStringLiteral("期刊名称："), QStringLiteral("EditName"));
    EditScode = addEdit(1, 0, QStringLiteral("索刊号："), QStringLiteral("EditScode"));
    EditPublisher = addEdit(1, 1, QStringLiteral("出版社："), QStringLiteral("EditPublisher"));
    SpeedButton1 =
        PlaceButtonBeside(grid, EditPublisher, QStringLiteral("SpeedButton1"), QStringLiteral("选择出版社"));
    EditISBN = addEdit(2, 0, QStringLiteral("ISBN号："), QStringLiteral("EditISBN"));
    EditSort = addEdit(2, 1, QStringLiteral("分类号："), QStringLiteral("EditSort"));
    SbtSort = PlaceButtonBeside(grid, EditSort, QStringLiteral("SbtSort"), QStringLiteral("选择类别"));
    EditWriter = addEdit(3, 0, QStringLiteral("编辑："), QStringLiteral("EditWriter"));
    CmbPosi = addCombo(3, 1, QStringLiteral("架位："), QStringLiteral("CmbPosi"));
    EditYear = addEdit(4, 0, QStringLiteral("年度："), QStringLiteral("EditYear"));
    EditNo = addEdit(4, 1, QStringLiteral("期号："), QStringLiteral("EditNo"));
    CmbState = addCombo(5, 0, QStringLiteral("状态:"), QStringLiteral("CmbState"));
    CmbState->addItems({QStringLiteral("在馆"), ItemOutState::OnLoan, ItemOutState::Discarded});
    // Clearing both the index and the edit text opens the form with no state chosen, so
    // BuildCondition passes an empty trimmed text to StateCondition.
    CmbState->setCurrentIndex(-1);
    CmbState->setEditText(QString());
    auto *kind = new QHBoxLayout;
    Rbx = new QRadioButton(IssueIsCurrent::CurrentText, Panel1);
    Rbx->setObjectName(QStringLiteral("Rbx"));
    // Current issues are the default, so the IsNew criterion uses IssueIsCurrent::Current unless
    // Rbg is picked.
    Rbx->setChecked(true);
    Rbg = new QRadioButton(IssueIsCurrent::BackText, Panel1);
    Rbg->setObjectName(QStringLiteral("Rbg"));
    kind->addWidget(Rbx);
    kind->addWidget(Rbg);
    kind->addStretch(1);
    grid->addLayout(kind, 5, 3);
    EditRemarks = addEdit(6, 0, QStringLiteral("目录："), QStringLiteral("EditRemarks"), 2);
    auto *note = new QLabel(QStringLiteral("注意:中文名称支持按拼音五笔码查询!"), Panel1);
    note->setObjectName(QStringLiteral("Label2"));
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    grid->addWidget(note, 7, 0, 1, 4);
    // The minimum width applies to the ten line edits only; the two combos keep their own size.
    for (QLineEdit *e : {EditCode, EditName, EditScode, EditPublisher, EditISBN, EditSort, EditWriter,
                         EditYear, EditNo, EditRemarks})
        e->setMinimumWidth(150);

    // Each picker click runs inside qj::guarded with this dialog, never as a bare slot call.
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { qj::guarded([this] { SpeedButton1Click(); }, this); });
    connect(SbtSort, &QToolButton::clicked, this, [this] { qj::guarded([this] { SbtSortClick(); }, this); });
}

void TFrmMagzCond::InitForm()
{
    TFrmBaseCond::InitForm();
    FillCodeCombo(CmbPosi, connection(), QStringLiteral("Bookposi"));
    EditYear->setText(QString::number(ProgramSession().businessDate.year()));
    EditCode->setFocus();
}

void TFrmMagzCond::SpeedButton1Click() { PickPublisherInto(connection(), this, EditPublisher); }

void TFrmMagzCond::SbtSortClick() { PickClassInto(connection(), this, EditSort); }

qj::db::SqlCondition TFrmMagzCond::BuildCondition() const
{
    qj::db::SqlCondition c;
    // A field adds a ContainsCondition only when its trimmed text is non-empty; for example "  abc
    // " in EditCode becomes ContainsCondition("Code", "abc"), and a blank field adds nothing.
    auto contains = [&](const QString &column, const QLineEdit *e) {
        if (const QString v = e->text().trimmed(); !v.isEmpty())
            c.andAlso(ContainsCondition(column, v));
    };
    // Exact-match fields are bound as "column=?" with the trimmed text as the parameter; for
    // example "12" in EditNo adds "PeriodNo=?" with {"12"}.
    auto equals = [&](const QString &column, const QString &typed) {
        if (const QString v = typed.trimmed(); !v.isEmpty())
            c.andAlso(column + QStringLiteral("=?"), {v});
    };
    contains(QStringLiteral("Code"), EditCode);
    // The name goes through NameCondition rather than the contains helper.
    if (const QString name = EditName->text().trimmed(); !name.isEmpty())
        c.andAlso(NameCondition(name));
    contains(QStringLiteral("Scode"), EditScode);
    contains(QStringLiteral("Publisher"), EditPublisher);
    contains(QStringLiteral("BookIsbn"), EditISBN);
    contains(QStringLiteral("SortCode"), EditSort);
    contains(QStringLiteral("Writer"), EditWriter);
    equals(QStringLiteral("BookPosi"), CmbPosi->currentText());
    equals(QStringLiteral("Orderyear"), EditYear->text());
    equals(QStringLiteral("PeriodNo"), EditNo->text());
    // The state is always handed to StateCondition, even when empty, so the rule for no chosen
    // state lies there, not here.
    c.andAlso(StateCondition(CmbState->currentText().trimmed()));
    contains(QStringLiteral("Remarks"), EditRemarks);
    // The issue kind is added unconditionally, so every search is limited to either current or
    // back issues.
    c.andAlso(QStringLiteral("IsNew=?"), {Rbx->isChecked() ? IssueIsCurrent::Current : IssueIsCurrent::Back});
    return c;
}

bool TFrmMagzCond::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the F5 so the base filter never sees it; every other event, and F5
    // in any other widget, goes on to TFrmBaseCond.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F5) {
        if (watched == EditSort) {
            SbtSort->click();
            return true;
        }
        if (watched == EditPublisher || watched == EditYear) {
            SpeedButton1->click();
            return true;
        }
    }
    return TFrmBaseCond::eventFilter(watched, event);
}
