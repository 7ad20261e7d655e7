#pragma once
// Picks a book copy by code or ISBN, by title (or its search codes) or by class code; shows
// whether each copy is out and when it is due.
#include "uFindCode.h"

#include <functional>

/// The three search modes of the item finders (books, periodicals and their loans); the
/// second mode's caption differs between the two.
std::vector<FinderMode> itemFinderModes(const QString &nameCaption);
/// The loan finders' queries over the open loans "b" of selectSql, restricted to one reader
/// when readerCode is given, the first thousand rows in code order.
void setLoanFinderQueries(FinderProfile &profile, const QString &selectSql, const QString &readerCode);

class TFrmFindBook : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindBook(qj::db::Connection &connection, QWidget *parent = nullptr);
    void BtAddClick() override;

    /// Opens the book edit dialog in add mode; set by the catalogue once it exists.
    static std::function<void(qj::db::Connection &connection, QWidget *parent)> addBookDialog;
};
