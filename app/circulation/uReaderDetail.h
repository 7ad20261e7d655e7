#pragma once
// The contact card of one reader: code, name, department, e-mail, telephones and address,
// read-only, opened from the desks and the reservation and overdue lists to call the reader.
#include "app/shell/uBaseD.h"

#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

class TFrmReaderDetail : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmReaderDetail(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmReaderDetail() override;

    /// Opens the reader's row and fills the card; the caller adds the phone lines to Memo1.
    void openReader(const QString &code);
    /// The card's colour.
    void InitForm() override;
    /// "发信": a new mail to the reader in the desktop's mail program.
    void SpeedButton1Click();

    std::unique_ptr<qj::db::Query> ADOqReader;
    QLineEdit *EditCode, *EditName, *EditDept, *Editmail;
    QPlainTextEdit *Memo1, *MemoAddr;
    QPushButton *SpeedButton1, *BtClose;

private:
    qj::db::Connection &m_connection;
};

/// Shows the card of a reader with the three telephone lines, modally (the desks' F7, the
/// lists' "联系"). Nothing happens for an empty code.
void showReaderCard(qj::db::Connection &connection, QWidget *parent, const QString &readerCode);

/// The "mailto:" address of a stored e-mail text, percent-encoded whole: a "?" or "&" in the
/// text adds no subject, header or attachment to the mail.
QString MailToUrl(const QString &address);
