/*
 * Builds the condition window of the borrow queries. The constructor lays out reader and book code
 * edits, the borrowing period, a three-way state choice, the department and an ISBN edit on the
 * panel's rows. BuildCondition turns each filled field into one more test, joined with "and". The
 * ISBN is matched through isbnSearchForms, so a number typed in one form also finds rows that
 * store it in another.
 */
#include "uBorrowCond.h"

#include "app/reports/ReportSql.h"
#include "app/shell/uPublic.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

QStringList isbnSearchForms(const QString &typed)
{
    // The typed text always comes first, so the list is never empty and a failed conversion still
    // leaves something to search.
    QStringList forms{typed};
    const qsizetype n = typed.size();
    QString a1, a2, a3;
    try {
        // The case is chosen by length and prefix. For example, a 13-character text starting with
        // "978" is taken as a plain ISBN-13; it gives its 10-digit form, its hyphenated 13-digit
        // form and the hyphenated form of that 10-digit number.
        if (n == 13 && typed.startsWith(QStringLiteral("978"))) {
            a1 = Isbn13To10(typed);
            a2 = FormatIsbn13(typed);
            a3 = FormatIsbn10(a1);
        } else if (n == 17) { // an ISBN-13 with its hyphens
            a1 = Isbn13To10(typed);
            a2 = StripHyphens(typed);
            a3 = FormatIsbn10(a1);
        } else if (n == 10 || n == 13) { // 13 characters without 978: an ISBN-10 with hyphens
            a1 = Isbn10To13(typed);
            a2 = FormatIsbn13(a1);
            a3 = n == 10 ? FormatIsbn10(typed) : StripHyphens(typed);
        }
    } catch (const std::invalid_argument &) {
        return forms; // not an ISBN the converters read: as typed only
    }
    // A text of any other length, say 12 characters, leaves all three forms empty, so only the
    // typed text is searched.
    for (const QString &form : {a1, a2, a3})
        if (!form.isEmpty())
            forms << form;
    return forms;
}

TFrmBorrowCond::TFrmBorrowCond(qj::db::Connection &connection, QWidget *parent)
    : TFrmReportCond(connection, parent)
{
    setObjectName(QStringLiteral("FrmBorrowCond"));
    EditRcode = addCodeEdit(0, QStringLiteral("读者编号："), QStringLiteral("EditRcode"),
                            QStringLiteral("SpeedButton1"), true);
    EditBcode = addCodeEdit(1, QStringLiteral("图书编号："), QStringLiteral("EditBcode"),
                            QStringLiteral("SpeedButton2"), false);
    addPeriod(2, QStringLiteral("借书日期：从"));
    auto *states = new QHBoxLayout;
    Rb1 = new QRadioButton(QStringLiteral("全部"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("未还"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb3 = new QRadioButton(QStringLiteral("已还"), Panel1);
    Rb3->setObjectName(QStringLiteral("Rb3"));
    Rb1->setChecked(true);
    for (QRadioButton *rb : {Rb1, Rb2, Rb3})
        states->addWidget(rb);
    states->addStretch(1);
    panelLayout()->addLayout(states, 3, 1);
    CmbDepartment = addDepartment(4);
    EditIsbn = addEdit(5, 0, QStringLiteral("ISBN号："), QStringLiteral("EditIsbn"));
    // The tab chain follows the rows from top to bottom and ends on BtConfirm; Rb1 stands for the
    // state row.
    setTabOrder(EditRcode, EditBcode);
    setTabOrder(EditBcode, DateFrom);
    setTabOrder(DateFrom, DateTo);
    setTabOrder(DateTo, Rb1);
    setTabOrder(Rb1, CmbDepartment);
    setTabOrder(CmbDepartment, EditIsbn);
    setTabOrder(EditIsbn, BtConfirm);
    resize(420, 300);
}

qj::db::SqlCondition TFrmBorrowCond::BuildCondition() const
{
    // The condition starts from the period on BorrowDate. Each filled field then narrows it
    // further through andAlso.
    qj::db::SqlCondition c = period(QStringLiteral("BorrowDate"));
    if (!EditRcode->text().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Rcode"), EditRcode->text()));
    if (!EditBcode->text().isEmpty())
        c.andAlso(qj::db::containsText(QStringLiteral("Code"), EditBcode->text()));
    if (!EditIsbn->text().isEmpty()) {
        QStringList tests;
        QVariantList values;
        // There is one "BookIsbn=?" per form, with the values in the same order. Three forms give
        // "(BookIsbn=? or BookIsbn=? or BookIsbn=?)"; the parentheses keep the "or" from mixing
        // with the surrounding "and".
        for (const QString &form : isbnSearchForms(EditIsbn->text())) {
            tests << QStringLiteral("BookIsbn=?");
            values << form;
        }
        c.andAlso(QLatin1Char('(') + tests.join(QStringLiteral(" or ")) + QLatin1Char(')'), values);
    }
    if (!CmbDepartment->currentText().isEmpty())
        c.andAlso(QStringLiteral("Department=?"), {CmbDepartment->currentText()});
    // Rb1 ("全部") adds no state test.
    if (Rb2->isChecked())
        c.andAlso(QStringLiteral("State='未还'"));
    else if (Rb3->isChecked())
        c.andAlso(QStringLiteral("State='已还'"));
    return c;
}
