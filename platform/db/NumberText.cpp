/*
 * The file's number_text() SQL function and the plain decimal text behind it. A double is printed
 * with "%.15g", and its digits and exponent are then laid out again with no exponent and no
 * trailing zeros; a whole number is written as its digits. sqliteNumberText picks one by the
 * stored value's type.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <string>

namespace qj::db::detail {

QByteArray plainNumber(double value)
{
    if (std::isnan(value))
        return QByteArrayLiteral("NaN");
    if (std::isinf(value))
        return value < 0 ? QByteArrayLiteral("-Infinity") : QByteArrayLiteral("Infinity");
    // The server's cast of a double to numeric prints it so before it reads the digits back.
    char printed[40];
    std::snprintf(printed, sizeof printed, "%.15g", value);
    const char *p = printed;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    std::string digits;
    int point = -1; // digits before the point
    // The digits are gathered without the point, and point counts those before it; the exponent
    // then shifts it: "1.5e-05" gives digits "15" and point 1-5 = -4.
    for (; *p && *p != 'e'; ++p) {
        if (*p == '.')
            point = int(digits.size());
        else
            digits += *p;
    }
    if (point < 0)
        point = int(digits.size());
    if (*p == 'e')
        point += std::atoi(p + 1);
    std::string whole;
    std::string fraction;
    if (point <= 0) {
        whole = "0";
        // With point -4 this is whole "0" and fraction "0000" followed by "15", which is 0.000015.
        fraction = std::string(size_t(-point), '0') + digits;
    } else if (point >= int(digits.size())) {
        whole = digits + std::string(size_t(point) - digits.size(), '0');
    } else {
        whole = digits.substr(0, size_t(point));
        fraction = digits.substr(size_t(point));
    }
    // At least one digit stays, so zero is written "0".
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    fraction.erase(fraction.find_last_not_of('0') + 1);
    std::string out = fraction.empty() ? whole : whole + '.' + fraction;
    // Negative zero prints "-0" but comes out "0".
    if (negative && out != "0")
        out.insert(out.begin(), '-');
    return QByteArray::fromStdString(out);
}

QByteArray plainNumber(std::int64_t value) { return QByteArray::number(qlonglong(value)); }

void sqliteNumberText(sqlite3_context *context, int, sqlite3_value **argv)
{
    sqlite3_value *v = argv[0];
    QByteArray text;
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        sqlite3_result_null(context);
        return;
    case SQLITE_INTEGER:
        text = plainNumber(std::int64_t(sqlite3_value_int64(v)));
        break;
    case SQLITE_FLOAT:
        text = plainNumber(sqlite3_value_double(v));
        break;
    default:
        // Text or a blob is given back as it is.
        sqlite3_result_value(context, v);
        return;
    }
    // SQLITE_TRANSIENT makes the engine copy the text before the local array is freed.
    sqlite3_result_text(context, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

} // namespace qj::db::detail
