#pragma once
// TFrmBookPubData "出版社": the publishers and their ISBN prefixes (table BookPub). The book edit
// dialog finds a publisher by the prefix of a typed ISBN; the publisher finder lists them by
// name. TFrmBookPubDataEdit edits one publisher; the finder's "增加(&A)" opens it in add mode.
#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"

class TFrmBookPubData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmBookPubData(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// A publisher whose name a book carries is kept: "该出版社还有图书数据,不能删除!".
    bool CanDelete() override;
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
    /// Part of the name, the exact prefix, or the start of a spell code.
    qj::db::SqlCondition QuickCondition(const QString &text) override;
};

class TFrmBookPubDataEdit : public TFrmBaseDataEdit {
    Q_OBJECT
public:
    explicit TFrmBookPubDataEdit(qj::db::Connection &connection, QWidget *parent = nullptr);

    QLineEdit *EditCode = nullptr; ///< "出版社:"
    QLineEdit *EditIsbn = nullptr; ///< "Isbn:"

    /// The name is required; a prefix another publisher has is refused.
    bool CanSave() override;
    /// Spell codes of the name; an empty prefix is stored as none.
    void SaveRecord() override;
    void FormShow() override;
    void BtSaveAddClick() override;

    /// Leaving the name or the prefix: a prefix another publisher has is said at once.
    void CheckIsbn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// True when another publisher has the prefix (an empty prefix is never a duplicate).
    bool prefixTaken(const QString &prefix);
};

/// Opens the publisher dialog in add mode over parent (the publisher finder's "增加(&A)").
void AddPublisher(qj::db::Connection &connection, QWidget *parent);
