/*
 * Profiles for the book, periodical and pre-catalogue lists and edits, plus free functions both
 * use: the next call number, a publisher found from an ISBN prefix, the spellings under which an
 * ISBN is searched, and SqlCondition builders. A profile carries the table names, captions,
 * messages, copied columns and how call numbers are read. preCatalogue is derived from books with
 * its loan and order tables, barcode and class check removed. The builders concatenate only column
 * and table names and bind every typed value.
 */
#include "app/catalogue/CatalogueProfile.h"

#include "app/bases/uBaseCond.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"

#include <stdexcept>

// Books are listed by Id, and their call numbers are counted from SortNum.
CatalogueProfile CatalogueProfile::books()
{
    CatalogueProfile p;
    p.itemTable = QStringLiteral("Bookinfo");
    p.loanTable = QStringLiteral("Borrowinfo");
    p.orderTable = QStringLiteral("BookShort");
    p.listComponent = QStringLiteral("FrmBookData");
    p.listCaption = QStringLiteral("图书编目");
    p.listReportFile = QStringLiteral("BookData.rmf");
    p.listOrder = QStringLiteral(" order by Id");
    p.quickLabel = QStringLiteral("条形码/名称/索书号:");
    p.quickHint = QStringLiteral("支持简拼/五笔码查询,输入后回车");
    p.importTable = QStringLiteral("BookInfo");
    p.editComponent = QStringLiteral("FrmBookDataEdit");
    p.editCaption = QStringLiteral("图书信息");
    p.requiredMessage = QStringLiteral("图书编号、中文名称和类别必须填写！");
    p.unknownClassMessage = QStringLiteral("无此分类号!");
    p.copiedColumns =
        QStringList{QStringLiteral("Name"),       QStringLiteral("YName"),    QStringLiteral("CodeSet"),
                    QStringLiteral("Scode"),      QStringLiteral("SortCode"), QStringLiteral("Publisher"),
                    QStringLiteral("Writer"),     QStringLiteral("PubDate"),  QStringLiteral("BookPrice"),
                    QStringLiteral("AvePrice"),   QStringLiteral("BookPage"), QStringLiteral("BookIsbn"),
                    QStringLiteral("Translator"), QStringLiteral("Attach"),   QStringLiteral("language"),
                    QStringLiteral("Print"),      QStringLiteral("Size"),     QStringLiteral("Grade"),
                    QStringLiteral("Supplier"),   QStringLiteral("RegDate"),  QStringLiteral("Remarks"),
                    QStringLiteral("BookPosi"),   QStringLiteral("IsLimit"),  QStringLiteral("SortNum"),
                    QStringLiteral("PubNum"),     QStringLiteral("Remarks1")};
    p.callNumberSource = CallNumberSource::SortNum;
    return p;
}

// Periodicals are listed by Code and count their numbers from the part of Scode after the class; a
// cancelled class pick still searches.
CatalogueProfile CatalogueProfile::periodicals()
{
    CatalogueProfile p;
    p.itemTable = QStringLiteral("Magzinfo");
    p.loanTable = QStringLiteral("Borrowinfo1");
    p.orderTable = QStringLiteral("MagzOrder");
    p.listComponent = QStringLiteral("FrmMagzData");
    p.listCaption = QStringLiteral("期刊编目");
    p.listReportFile = QStringLiteral("MagzData.rmf");
    p.listOrder = QStringLiteral(" order by Code");
    p.quickLabel = QStringLiteral("条形码/名称/索刊号:");
    p.quickHint = QStringLiteral("支持拼音五笔码查询,输入后回车");
    p.importTable = QStringLiteral("MagzInfo");
    p.searchAfterCancelledPick = true;
    p.editComponent = QStringLiteral("FrmMagzDataEdit");
    p.editCaption = QStringLiteral("期刊信息");
    p.requiredMessage = QStringLiteral("期刊编号、名称和分类号必须填写！");
    p.unknownClassMessage = QStringLiteral("无此类别!");
    p.copiedColumns =
        QStringList{QStringLiteral("Name"),      QStringLiteral("Scode"),    QStringLiteral("SortCode"),
                    QStringLiteral("Publisher"), QStringLiteral("Writer"),   QStringLiteral("PubDate"),
                    QStringLiteral("BookPrice"), QStringLiteral("AvePrice"), QStringLiteral("BookPage"),
                    QStringLiteral("BookIsbn"),  QStringLiteral("Attach"),   QStringLiteral("language"),
                    QStringLiteral("Print"),     QStringLiteral("Size"),     QStringLiteral("Grade"),
                    QStringLiteral("Supplier"),  QStringLiteral("RegDate"),  QStringLiteral("Remarks"),
                    QStringLiteral("BookPosi"),  QStringLiteral("IsLimit"),  QStringLiteral("Pubfreq"),
                    QStringLiteral("PubNo"),     QStringLiteral("PeriodNo"), QStringLiteral("ZPeriodNo"),
                    QStringLiteral("Orderyear"), QStringLiteral("PeriodSt"), QStringLiteral("SortNum")};
    p.callNumberSource = CallNumberSource::ScodeNumber;
    return p;
}

CatalogueProfile CatalogueProfile::preCatalogue()
{
    // Everything not reset below is inherited from books, including its copied columns, required
    // message and SortNum numbering.
    CatalogueProfile p = books();
    p.itemTable = QStringLiteral("BookinfoPre");
    // Empty loan and order tables make SaveRelated skip both updates, and barcoded false drops the
    // barcode requirement and the loan check on delete.
    p.loanTable.clear();
    p.orderTable.clear();
    p.barcoded = false;
    p.listComponent = QStringLiteral("FrmBookPreData");
    p.listCaption = QStringLiteral("图书预编");
    p.listReportFile = QStringLiteral("BookDataPre.rmf");
    p.importTable = QStringLiteral("BookInfoPre");
    p.editComponent = QStringLiteral("FrmBookPreDataEdit");
    p.editCaption = QStringLiteral("图书预编");
    // Records typed ahead may carry classes the tree does not have yet.
    p.unknownClassMessage.clear();
    return p;
}

int NextCallNumber(qj::db::Connection &connection, const CatalogueProfile &profile, const QString &classCode)
{
    qj::db::Query rows(connection);
    const bool fromSortNum = profile.callNumberSource == CatalogueProfile::CallNumberSource::SortNum;
    // The table name comes from the profile; the class code is bound.
    if (fromSortNum)
        rows.open(QStringLiteral("select SortNum as N from ") + profile.itemTable +
                      QStringLiteral(" where SortCode=?"),
                  {classCode});
    else
        rows.open(QStringLiteral("select Scode as N from ") + profile.itemTable + QStringLiteral(" where ") +
                      likeCriterion(QStringLiteral("Scode")),
                  {likeStart(classCode + QLatin1Char('/'))});
    // Stays empty when no row yields a number; nextSortNum then chooses the first number.
    std::optional<int> largest;
    for (rows.first(); !rows.eof(); rows.next()) {
        QString text = rows.fieldByName(QStringLiteral("N")).asString();
        // The number follows the class code and its "/", which may itself hold a "/".
        if (!fromSortNum)
            text = text.mid(classCode.size() + 1);
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        // An empty or non-numeric number is no number: it neither counts nor stops the count.
        if (ok && (!largest || n > *largest))
            largest = n;
    }
    return CallNumber::nextSortNum(largest);
}

QString PublisherOfIsbn(qj::db::Connection &connection, const QString &isbn)
{
    qj::db::Query publishers(connection);
    // Prefixes of 4 up to 10 characters are tried, shortest first, without going past the ISBN's
    // length; the first prefix matching exactly one BookPub row decides. A prefix matching no row
    // or several rows moves on to a longer one, so a 6-character ISBN tries only 4, 5 and 6.
    for (int n = 4; n <= 10 && n <= isbn.size(); ++n) {
        publishers.open(QStringLiteral("select Code from BookPub where Isbn=?"), {isbn.left(n)});
        if (publishers.recordCount() == 1)
            return publishers.fieldByName(QStringLiteral("Code")).asString();
    }
    return {};
}

QStringList IsbnSearchForms(const QString &typed)
{
    // The typed text is always the first form.
    QStringList forms{typed};
    try {
        // 13 characters starting with 978 are taken as a plain ISBN-13.
        if (typed.size() == 13 && typed.startsWith(QStringLiteral("978"))) {
            const QString isbn10 = Isbn13To10(typed);
            forms << isbn10 << FormatIsbn13(typed) << FormatIsbn10(isbn10);
        } else if (typed.size() == 17) {
            const QString isbn10 = Isbn13To10(typed);
            forms << isbn10 << StripHyphens(typed) << FormatIsbn10(isbn10);
        } else if (typed.size() == 10 || typed.size() == 13) {
            const QString isbn13 = Isbn10To13(typed);
            forms << isbn13 << FormatIsbn13(isbn13)
                  << (typed.size() == 10 ? FormatIsbn10(typed) : StripHyphens(typed));
        }
    } catch (const std::invalid_argument &) {
        // If any conversion throws, none of its forms are kept.
        return {typed}; // no forms to compute: the text as typed
    }
    // Empty results are dropped and duplicates removed, keeping the first occurrence, so the typed
    // text stays first.
    forms.removeAll(QString());
    forms.removeDuplicates();
    return forms;
}

namespace {

/// Title part, exact call number or the start of a spell code, with the barcode part in front
/// when the records have one.
qj::db::SqlCondition quickTextCondition(const QString &text, bool withBarcode)
{
    // The title matches anywhere, the call number exactly and each spell code by its start; values
    // must stay in the same order as the placeholders.
    QString terms = likeCriterion(QStringLiteral("Name")) + QStringLiteral(" or Scode=? or ") +
                    likeCriterion(QStringLiteral("Py")) + QStringLiteral(" or ") +
                    likeCriterion(QStringLiteral("Wb")) + QStringLiteral(" or ") +
                    likeCriterion(QStringLiteral("Wbh"));
    QVariantList values{likeAnywhere(text), text, likeStart(text), likeStart(text), likeStart(text)};
    if (withBarcode) {
        terms = likeCriterion(QStringLiteral("Code")) + QStringLiteral(" or ") + terms;
        // Prepending keeps the barcode value aligned with the Code term now placed first.
        values.prepend(likeAnywhere(text));
    }
    qj::db::SqlCondition c;
    // The parentheses keep the ors together when andAlso joins this with other conditions.
    c.andAlso(QStringLiteral("(") + terms + QStringLiteral(")"), values);
    return c;
}

} // namespace

qj::db::SqlCondition CodeOrNameCondition(const QString &text) { return quickTextCondition(text, true); }

qj::db::SqlCondition TitleOrCallNumberCondition(const QString &text)
{
    return quickTextCondition(text, false);
}

qj::db::SqlCondition IsbnCondition(const QString &typed)
{
    // One BookIsbn term per form, joined by or.
    const QStringList forms = IsbnSearchForms(typed);
    QStringList terms;
    QVariantList values;
    for (const QString &f : forms) {
        terms << QStringLiteral("BookIsbn=?");
        values << f;
    }
    qj::db::SqlCondition c;
    c.andAlso(QStringLiteral("(") + terms.join(QStringLiteral(" or ")) + QStringLiteral(")"), values);
    return c;
}

qj::db::SqlCondition NameCondition(const QString &text)
{
    qj::db::SqlCondition c;
    c.andAlso(QStringLiteral("(") + likeCriterion(QStringLiteral("Name")) + QStringLiteral(" or ") +
                  likeCriterion(QStringLiteral("Py")) + QStringLiteral(" or ") +
                  likeCriterion(QStringLiteral("Wb")) + QStringLiteral(" or ") +
                  likeCriterion(QStringLiteral("Wbh")) + QStringLiteral(")"),
              {likeAnywhere(text), likeStart(text), likeStart(text), likeStart(text)});
    return c;
}

qj::db::SqlCondition StateCondition(const QString &state)
{
    qj::db::SqlCondition c;
    // "在馆" means IsOut is null or neither on loan nor discarded; the on-loan and discarded states
    // match exactly, and any other state yields an empty condition that filters nothing.
    if (state == QStringLiteral("在馆"))
        c.andAlso(QStringLiteral("(IsOut is null or (IsOut<>? and IsOut<>?))"),
                  {ItemOutState::OnLoan, ItemOutState::Discarded});
    else if (state == ItemOutState::OnLoan || state == ItemOutState::Discarded)
        c.andAlso(QStringLiteral("IsOut=?"), {state});
    return c;
}

qj::db::SqlCondition NewItemCondition(const QDate &businessDate, int newItemDays)
{
    // At most newItemDays days between the registration and the business date.
    qj::db::SqlCondition c;
    // With newItemDays 30, records registered on or after the business date minus 30 days count as
    // new.
    c.andAlso(QStringLiteral("RegDate>=?"), {businessDate.addDays(-newItemDays)});
    return c;
}

qj::db::SqlCondition ContainsCondition(const QString &column, const QString &text)
{
    qj::db::SqlCondition c;
    // The column name is concatenated and the text is bound, matching anywhere in the column.
    c.andAlso(likeCriterion(column), {likeAnywhere(text)});
    return c;
}
