#pragma once
// The book and periodical catalogues are one engine (the list TCatalogueList, the edit dialog
// TCatalogueEdit and the search criteria below) with a profile each: the tables they keep, the
// captions and messages they show and the rules in which they differ.
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TXJDBGrid;
class QWidget;

namespace qj::db {
class Connection;
}

struct CatalogueProfile {
    // ---- tables ----
    QString itemTable;  ///< the copies: "Bookinfo" / "Magzinfo"
    QString loanTable;  ///< their loans and reservations: "Borrowinfo" / "Borrowinfo1"
    QString orderTable; ///< the subscription orders counting received copies: "BookShort" / "MagzOrder"
    /// The records have a barcode and a loan state (the catalogues). The pre-catalogue's have
    /// neither: its searches, checks and saves leave them out, and it has no loan or order table.
    bool barcoded = true;

    // ---- the list ----
    QString listComponent;  ///< "FrmBookData"
    QString listCaption;    ///< "图书编目"
    QString listReportFile; ///< "BookData.rmf"
    QString listOrder;      ///< the order of every query: " order by Id"
    QString quickLabel;     ///< "条形码/名称/索书号:"
    QString quickHint;      ///< "支持简拼/五笔码查询,输入后回车"
    QString importTable;    ///< the import wizard's table: "BookInfo"
    /// The class picker of the quick search runs the search even when nothing was chosen.
    bool searchAfterCancelledPick = false;

    // ---- the edit dialog ----
    QString editComponent;       ///< "FrmBookDataEdit"
    QString editCaption;         ///< "图书信息"
    QString requiredMessage;     ///< "图书编号、中文名称和类别必须填写！"
    QString unknownClassMessage; ///< "无此分类号!"; empty: a class code is not looked up in Type
    /// The description copied from one copy to another (copy cataloguing, the previous copy).
    QStringList copiedColumns;
    /// Where the call number of a new copy counts from: books take the largest SortNum of the
    /// class, periodicals the largest number after the first "/" of the class's call numbers.
    enum class CallNumberSource { SortNum, ScodeNumber };
    CallNumberSource callNumberSource = CallNumberSource::SortNum;

    static CatalogueProfile books();
    static CatalogueProfile periodicals();
    /// The pre-catalogue: book descriptions without barcode in BookinfoPre, call numbers
    /// counted over its own rows.
    static CatalogueProfile preCatalogue();
};

/// Opens the import wizard for a list ("Excel导入": the list's database, its grid, the mode
/// "Share", the table, an empty third text), as ShowImportData does. The wizard's unit sets it;
/// until then the lists' import buttons are disabled.
inline std::function<void(qj::db::Connection &connection, TXJDBGrid *grid, const QString &mode,
                          const QString &table, const QString &extra)>
    CatalogueImportHook;

// ---- call numbers -----------------------------------------------------------------------------

/// The next sequence number within a class: 1 + the largest number the class's copies carry
/// (SortNum, or the number after the class code and "/" in Scode), 1 when there is none. Empty
/// and non-numeric numbers are skipped.
int NextCallNumber(qj::db::Connection &connection, const CatalogueProfile &profile, const QString &classCode);

/// The publisher whose ISBN prefix an ISBN begins with: the first length from 4 to 10
/// characters that exactly one publisher's prefix has. Empty when none.
QString PublisherOfIsbn(qj::db::Connection &connection, const QString &isbn);

// ---- searching --------------------------------------------------------------------------------

/// The forms a typed ISBN is searched in: the text itself, then its ISBN-10/ISBN-13 forms,
/// bare and hyphenated. A text whose forms cannot be computed (a letter among the weighed
/// digits, another length) is searched as typed.
QStringList IsbnSearchForms(const QString &typed);

/// The quick search on barcode part, title part, exact call number or the start of a spell code.
qj::db::SqlCondition CodeOrNameCondition(const QString &text);
/// The same without the barcode part (records without barcode).
qj::db::SqlCondition TitleOrCallNumberCondition(const QString &text);
/// The ISBN quick search: any of the typed ISBN's forms.
qj::db::SqlCondition IsbnCondition(const QString &typed);
/// The title part or the start of a spell code, in parentheses so that later criteria bind to
/// the whole term.
qj::db::SqlCondition NameCondition(const QString &text);
/// "在馆" (NULL, "" or any text but "外借" and "报废"), "外借" or "报废"; another text gives no
/// criterion.
qj::db::SqlCondition StateCondition(const QString &state);
/// Registered within the new-item days before the business date.
qj::db::SqlCondition NewItemCondition(const QDate &businessDate, int newItemDays);
/// column like %text%, the text taken literally.
qj::db::SqlCondition ContainsCondition(const QString &column, const QString &text);
