#pragma once
// The designer's editor of an expression object: the expression, the report's fields and every
// registered function with its syntax and help; a double click (or "插入") puts a call of the
// chosen function, or the field, at the cursor.
#include <QDialog>
#include <QStringList>

class QLabel;
class QLineEdit;
class QTreeWidget;

class TRMExprEditor : public QDialog {
    Q_OBJECT
public:
    TRMExprEditor(const QString &expression, const QStringList &fields, QWidget *parent = nullptr);

    QString expression() const;
    /// Puts the call of the function in the list's current row (or the field) at the cursor.
    void insertCurrent();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showHelp();

    QLineEdit *m_edit = nullptr;
    QTreeWidget *m_list = nullptr;
    QLabel *m_help = nullptr;
    // Where the closing bracket of the last inserted call stands, counted from the line's end
    // (typing inside the call leaves that count as it is); -1 once typed over or none.
    qsizetype m_closeFromEnd = -1;
};
