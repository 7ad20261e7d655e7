/*
 * Builds the reader search condition from the dialog's fields. Each non-empty trimmed field adds
 * one term, and the terms are joined with and. The name term comes from ReaderNameCondition, which
 * the reader list's quick search also uses.
 */
#include "app/circulation/uReaderCond.h"

#include "app/bases/CodeCombo.h"
#include "platform/db/Connection.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmReaderCond::TFrmReaderCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmBaseCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmReaderCond"));
    setWindowTitle(QStringLiteral("读者查询"));
    // Rows 0 to 5 of the panel grid hold the fields; the note spans both columns of row 6.
    EditCode = addEdit(0, 0, QStringLiteral("编  号："), QStringLiteral("EditCode"));
    EditName = addEdit(1, 0, QStringLiteral("姓  名："), QStringLiteral("EditName"));
    CmbSort = addCombo(2, 0, QStringLiteral("类  别："), QStringLiteral("CmbSort"));
    CmbDepartment = addCombo(3, 0, QStringLiteral("部  门："), QStringLiteral("CmbDepartment"));
    EditTel = addEdit(4, 0, QStringLiteral("电  话："), QStringLiteral("EditTel"));
    EditAddr = addEdit(5, 0, QStringLiteral("地  址："), QStringLiteral("EditAddr"));
    LbNote = new QLabel(QStringLiteral("注意:姓名支持按简拼/五笔码查询!"), Panel1);
    LbNote->setObjectName(QStringLiteral("LbNote"));
    LbNote->setStyleSheet(QStringLiteral("color: #0000ff"));
    panelLayout()->addWidget(LbNote, 6, 0, 1, 2);
    BtConfirm->setText(QStringLiteral("确定(&C)"));
    BtCancel->setText(QStringLiteral("取消(&E)"));
    resize(340, 300);
}

void TFrmReaderCond::InitForm()
{
    TFrmBaseCond::InitForm();
    // The type and department choices come from the ReaderType and Readerdept code lists each time
    // the form is initialised.
    FillCodeCombo(CmbSort, connection(), QStringLiteral("ReaderType"));
    FillCodeCombo(CmbDepartment, connection(), QStringLiteral("Readerdept"));
    EditCode->setFocus();
}

// Builds one term per alsoAnywhere column, then Name, then Py, Wb and Wbh, joined with or. The
// text may appear anywhere in the columns and in Name, but only at the start of the codes. For
// example, "zs" with {"Code"} gives five terms and five values: three anywhere matches (Code,
// Name) plus three start matches.
qj::db::SqlCondition ReaderNameCondition(const QString &text, const QStringList &alsoAnywhere)
{
    QStringList terms;
    QVariantList values;
    for (const QString &column : alsoAnywhere) {
        terms << likeCriterion(column);
        values << likeAnywhere(text);
    }
    terms << likeCriterion(QStringLiteral("Name"));
    values << likeAnywhere(text);
    for (const char *code : {"Py", "Wb", "Wbh"}) {
        terms << likeCriterion(QString::fromLatin1(code));
        values << likeStart(text);
    }
    return {QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")"), values};
}

qj::db::SqlCondition TFrmReaderCond::BuildCondition() const
{
    qj::db::SqlCondition c;
    const QString code = EditCode->text().trimmed();
    const QString name = EditName->text().trimmed();
    // The combo texts are compared exactly, not with like, so a partly typed type or department
    // finds nothing beyond an exact value.
    const QString sort = CmbSort->currentText().trimmed();
    const QString department = CmbDepartment->currentText().trimmed();
    const QString tel = EditTel->text().trimmed();
    const QString addr = EditAddr->text().trimmed();
    if (!code.isEmpty())
        c.andAlso(likeCriterion(QStringLiteral("Code")), {likeAnywhere(code)});
    if (!name.isEmpty())
        c.andAlso(ReaderNameCondition(name));
    if (!sort.isEmpty())
        c.andAlso(QStringLiteral("SortCode=?"), {sort});
    if (!department.isEmpty())
        c.andAlso(QStringLiteral("Department=?"), {department});
    // One phone value is searched in the day, night and mobile columns, so it is bound three
    // times.
    if (!tel.isEmpty())
        c.andAlso(QStringLiteral("(") + likeCriterion(QStringLiteral("TelDay")) + QStringLiteral(" or ") +
                      likeCriterion(QStringLiteral("TelNight")) + QStringLiteral(" or ") +
                      likeCriterion(QStringLiteral("HandTel")) + QStringLiteral(")"),
                  {likeAnywhere(tel), likeAnywhere(tel), likeAnywhere(tel)});
    if (!addr.isEmpty())
        c.andAlso(likeCriterion(QStringLiteral("Addr")), {likeAnywhere(addr)});
    return c;
}
