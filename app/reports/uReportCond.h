#pragma once
// What the five report condition dialogs share: the period pickers that start on the business
// date's month, the finder buttons beside a code edit, the department list, the count fields
// that are never left empty, and the confirm and cancel captions.
#include "app/bases/uBaseCond.h"

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QToolButton;

class TFrmReportCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmReportCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Sets DateTo to the business date and DateFrom to the first of its month; a derived
    /// dialog then fills its lists.
    void InitForm() override;

    QDateEdit *DateFrom = nullptr;
    QDateEdit *DateTo = nullptr;

    /// The period line of a report: prefix ("借书日期: 从") + DateFrom + " 到 " + DateTo.
    QString periodLine(const QString &prefix) const;
    /// "<column>>=? and <column><=?" with the two pickers' dates.
    qj::db::SqlCondition period(const QString &column) const;

    /// A count field left empty counts as 0 (and shows it), then the condition is built.
    void BtConfirmClick() override;

protected:
    /// "借书日期：从" [DateFrom] "到" [DateTo] on one row of the panel.
    void addPeriod(int row, const QString &label);
    /// A code edit with its finder button; the finder is opened by openFinder.
    QLineEdit *addCodeEdit(int row, const QString &label, const QString &editName, const QString &buttonName,
                           bool readerFinder);
    /// The department box, filled from Readerdept when the dialog is shown.
    QComboBox *addDepartment(int row);
    /// A count field: digits only, 0 when shown, and 0 again when it is left empty.
    QLineEdit *addCount(int row, const QString &label, const QString &name);
    /// The number in a count field; an empty field counts as 0.
    static int countOf(const QLineEdit *edit);

    /// Opens the reader or book finder preset to the edit's text; a chosen code replaces it,
    /// and the focus returns to the edit either way.
    void openFinder(QLineEdit *edit, bool readerFinder);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_department = nullptr;
    QList<QLineEdit *> m_counts;
};
