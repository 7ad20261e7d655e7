/*
 * Turns parsed CNMARC records into pre-catalogue values. cnmarcMapping says which tag and subfield
 * fill which column, and cnmarcBooks applies it field by field, decoding every subfield as GBK.
 * marcPrice reads the price from 010 $d. Each record gives one MarcBook, in the records' order,
 * and a subfield that does not decode throws, so no books are returned.
 */
#include "app/catalogue/MarcBooks.h"

#include "platform/office/ReadError.h"
#include "platform/text/GbkText.h"

#include <QStringList>

const std::vector<MarcMapping> &cnmarcMapping()
{
    static const std::vector<MarcMapping> mapping = {
        {"010", 'a', "BookIsbn"},   {"010", 'b', "Grade"},     {"101", 'a', "language"},
        {"200", 'a', "Name"},       {"200", 'e', "YName"},     {"200", 'f', "Writer"},
        {"200", 'g', "Translator"}, {"210", 'c', "Publisher"}, {"210", 'd', "PubDate"},
        {"215", 'a', "BookPage"},   {"215", 'd', "Size"},      {"215", 'e', "Attach"},
        {"330", 'a', "Remarks1"},   {"690", 'a', "SortCode"},  {"690", 'v', "PubNum"},
    };
    return mapping;
}

// Every character that is not a digit is dropped, a sign included, so "-3" reads as 3; only the
// first point is kept.
std::optional<double> marcPrice(const QString &text)
{
    QString buffer;
    bool point = false, digit = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') {
            buffer += c;
            digit = true;
        } else if (c == u'.' && !point) {
            buffer += c;
            point = true;
        }
    }
    if (!digit)
        return std::nullopt;
    // The buffer holds only digits and at most one point.
    return buffer.toDouble();
}

std::vector<MarcBook> cnmarcBooks(const std::vector<qj::office::MarcRecord> &records)
{
    std::vector<MarcBook> books;
    books.reserve(records.size());
    for (const qj::office::MarcRecord &record : records) {
        MarcBook book;
        book.record = record.number;
        // Every mapped subfield and the price go through this decoding, so a non-GBK value
        // anywhere stops the whole conversion and names its record, tag and subfield code.
        auto decoded = [&](const qj::office::MarcField &field, char code, const QByteArray &bytes) {
            const auto text = qj::text::decodeGbk(bytes);
            if (!text)
                throw qj::office::ReadError(
                    QStringLiteral("第 %1 条记录，字段 %2$%3：文字不是GBK编码")
                        .arg(record.number)
                        .arg(QString::fromLatin1(field.tag), QChar(QLatin1Char(code))));
            return *text;
        };
        for (const qj::office::MarcField &field : record.fields) {
            // Each mapping entry of the field's tag is tried; a later field with the same tag
            // overwrites the column, because insert replaces an existing key.
            for (const MarcMapping &m : cnmarcMapping())
                if (field.tag == m.tag)
                    if (const auto bytes = qj::office::marcSubfield(field, m.code))
                        book.texts.insert(QString::fromLatin1(m.column), decoded(field, m.code, *bytes));
            // Each price stands alone; a later 010 that has one replaces it, as for the
            // other columns.
            if (field.tag == "010")
                if (const auto bytes = qj::office::marcSubfield(field, 'd'))
                    if (const auto price = marcPrice(decoded(field, 'd', *bytes)))
                        book.price = price;
        }
        books.push_back(std::move(book));
    }
    return books;
}
