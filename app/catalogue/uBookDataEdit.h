#pragma once
// TFrmBookDataEdit "图书信息": one book copy (the catalogue edit dialog with the book profile).
// Beyond the shared rules, Enter in the ISBN fills the publisher from the ISBN's publisher
// prefix and, with "套录" ticked, copies the description of a book already pre-catalogued
// ("预编库") or catalogued ("图书库") under that ISBN. The pre-catalogue's dialog is the same
// dialog over records without barcode: it has no barcode, circulation or "套录" fields.
#include "app/catalogue/CatalogueEdit.h"

class QRadioButton;

class TFrmBookDataEdit : public TCatalogueEdit {
    Q_OBJECT
public:
    explicit TFrmBookDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditISBN = nullptr;
    QLineEdit *EditName = nullptr;
    QLineEdit *EditPublisher = nullptr;
    QToolButton *SpeedButton3 = nullptr; ///< the publisher finder
    QComboBox *CmbLimit = nullptr;       ///< "限制外借:"
    QPlainTextEdit *Memo1 = nullptr;     ///< "内容简介:" (Remarks)
    QPlainTextEdit *Memo2 = nullptr;     ///< "摘  要:" (Remarks1)
    QCheckBox *ChkSet = nullptr;         ///< "套录"
    QRadioButton *Rb1 = nullptr;         ///< "图书库"
    QRadioButton *Rb2 = nullptr;         ///< "预编库"

    void FormShow() override;
    /// Enter in the ISBN: the publisher by prefix, then copy cataloguing.
    void EditISBNEnter();
    /// The publisher of the ISBN's prefix goes into the publisher field (none found: unchanged).
    void FillPublisherFromIsbn();
    /// The publisher whose prefix the ISBN begins with: the first length from 4 to 10
    /// characters that exactly one publisher's prefix has. Empty when none.
    QString PublisherOfIsbn(const QString &isbn);
    /// The publisher finder.
    void SpeedButton3Click();

protected:
    /// The dialog over another book profile (the pre-catalogue's, without barcode).
    TFrmBookDataEdit(qj::db::Connection &connection, CatalogueProfile profile, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyCatalogue(const QString &isbn);
    QString m_storedIsbn;
};

/// Opens the book dialog in add mode over parent (the book finder's "增加(&A)").
void AddBook(qj::db::Connection &connection, QWidget *parent);
