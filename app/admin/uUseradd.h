#pragma once
// The operator dialog of the rights window: adds an operator (with its 35 rights rows, all off)
// or edits one. Passwords are stored as salted hashes; an edit shows none and keeps the stored
// one unless a new password is typed twice.
#include <QDialog>

namespace qj::db {
class Connection;
}

class QComboBox;
class QLineEdit;
class QPushButton;

/// 0: the dialog adds an operator; 1: it edits TFrmUseradd::EditedUserCode. Set by the rights
/// window before it shows the dialog.
extern int UserDialogMode;

class TFrmUseradd : public QDialog {
    Q_OBJECT
public:
    explicit TFrmUseradd(qj::db::Connection &connection, QWidget *parent = nullptr);

    QWidget *Panel1;
    QLineEdit *EditCode;
    QLineEdit *Editname;
    QComboBox *ComboBox1; // 职务: the three duties or a typed one
    QLineEdit *Editpassword;
    QLineEdit *EditPassword1;
    QPushButton *BitBtn1; // 确定
    QPushButton *BitBtn2; // 取消

    /// Edit mode: the code of the operator being edited.
    QString EditedUserCode;
    /// The code of the operator saved; empty when the dialog was cancelled.
    QString SavedUserCode;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormActivate();
    void save(const QString &code);
    qj::db::Connection &m_connection;
    bool m_filled = false;
};
