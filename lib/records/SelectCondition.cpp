/*
 * Turns a search form's rows (table, field, field type, operator, typed value) into a
 * parameterized WHERE text with its bound values, and finds the first typed value that will not
 * read as a number or a date. The field type decides the handling: varchar and char are text,
 * datetime a date, boolean a Yes/No, and anything else a number. Full-width digits typed through
 * an input method are mapped to ASCII before reading. Both functions skip rows whose value is
 * empty.
 */
#include "SelectCondition.h"

#include <QDateTime>

#include <cmath>
#include <optional>

namespace qj::records {

QStringList selectOperators()
{
    // Rows are matched to the comparisons table in buildSelectCondition by this exact text, so
    // each entry here needs a twin there.
    return {QStringLiteral("等于"),         QStringLiteral("不等于"),       QStringLiteral("大于"),
            QStringLiteral("小于"),         QStringLiteral("小于等于"),     QStringLiteral("大于等于"),
            QStringLiteral("前几位字符为"), QStringLiteral("后几位字符为"), QStringLiteral("包含于")};
}

namespace {

bool isDateType(const QString &fieldType)
{
    return fieldType.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0;
}

bool isTextType(const QString &fieldType)
{
    return fieldType.compare(QLatin1String("varchar"), Qt::CaseInsensitive) == 0 ||
           fieldType.compare(QLatin1String("char"), Qt::CaseInsensitive) == 0;
}

bool isBooleanType(const QString &fieldType)
{
    return fieldType.compare(QLatin1String("boolean"), Qt::CaseInsensitive) == 0;
}

qj::db::ShownAs shownAs(const QString &fieldType)
{
    if (isTextType(fieldType))
        return qj::db::ShownAs::Text;
    if (isDateType(fieldType))
        return qj::db::ShownAs::Date;
    if (isBooleanType(fieldType))
        return qj::db::ShownAs::YesNo;
    return qj::db::ShownAs::Number;
}

bool isLikeForm(const QString &operateChar)
{
    return operateChar == QStringLiteral("前几位字符为") || operateChar == QStringLiteral("后几位字符为") ||
           operateChar == QStringLiteral("包含于");
}

// A number or a date typed with an input method in full-width mode: its digits, signs, point,
// colon and blanks as their ASCII twins, trimmed.
QString halfWidth(const QString &typed)
{
    QString out = typed;
    for (QChar &ch : out) {
        const char16_t u = ch.unicode();
        if (u >= 0xFF10 && u <= 0xFF19)
            ch = QChar(u'0' + (u - 0xFF10));
        else if (u == 0xFF0B || u == 0xFF0D || u == 0xFF0E || u == 0xFF1A)
            ch = QChar(u - 0xFEE0);
        else if (u == 0x3000)
            ch = QLatin1Char(' ');
    }
    return out.trimmed();
}

// A finite number; inf and nan are no amounts a column holds.
std::optional<double> readNumber(const QString &text)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A date as the system writes it (年-月-日), with or without a time of day.
bool readsAsDate(const QString &text)
{
    if (QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid())
        return true;
    // '2013-05-06', '2013-05-06 08:30' and '2013-05-06 08:30:15' all pass.
    for (const char *form : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss"})
        if (QDateTime::fromString(text, QLatin1String(form)).isValid())
            return true;
    return false;
}

} // namespace

UnreadableValue firstUnreadableValue(const QList<ConditionRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const ConditionRow &row = rows[i];
        // Text, Yes/No, like-form and unknown-operator rows are not checked: text and like forms
        // bind the text as typed, and an unknown operator adds no criterion.
        if (row.FieldValue.isEmpty() || isTextType(row.FieldType) || isBooleanType(row.FieldType) ||
            isLikeForm(row.OperateChar) || !selectOperators().contains(row.OperateChar))
            continue;
        const QString value = halfWidth(row.FieldValue);
        if (isDateType(row.FieldType)) {
            // The message shows what was typed, trimmed, not its half-width form.
            if (!readsAsDate(value))
                return {i, UnreadableValue::Date, row.FieldValue.trimmed()};
        } else if (!readNumber(value)) {
            return {i, UnreadableValue::Number, row.FieldValue.trimmed()};
        }
    }
    return {};
}

QString UnreadableValue::message(const QString &caption) const
{
    const QString wanted = want == Date ? QStringLiteral("%1 的数据值须是日期(年-月-日, 如 2013-05-06): %2")
                                        : QStringLiteral("%1 的数据值须是数字: %2");
    return wanted.arg(caption, typed.isEmpty() ? QStringLiteral("(空白)") : typed);
}

qj::db::SqlCondition buildSelectCondition(const QList<ConditionRow> &rows)
{
    qj::db::SqlCondition out;
    QString text;
    for (const ConditionRow &row : rows) {
        if (row.FieldValue.isEmpty())
            continue;
        const bool textual = isTextType(row.FieldType);
        const bool boolean = isBooleanType(row.FieldType);
        // Text and Yes/No values are only trimmed; number and date values are also converted from
        // full width.
        const QString typed = textual || boolean ? row.FieldValue.trimmed() : halfWidth(row.FieldValue);
        QVariant value;
        if (textual || isDateType(row.FieldType)) {
            value = typed;
        } else if (boolean) {
            // Yes/No binds true only for '是'; any other text binds false.
            value = row.FieldValue == QStringLiteral("是");
        } else {
            const std::optional<double> number = readNumber(typed);
            // A number that does not read is bound as the text typed.
            value = number ? QVariant(*number) : QVariant(typed);
        }
        static const struct {
            const char *op;
            const char *comparison;
            QString (*pattern)(const QString &); // the like forms' bound pattern of the text
        } comparisons[] = {
            {"等于", "=?", nullptr},
            {"不等于", " <>?", nullptr},
            {"大于", " >?", nullptr},
            {"小于", " <?", nullptr},
            {"小于等于", " <=?", nullptr},
            {"大于等于", " >=?", nullptr},
            {"前几位字符为", nullptr, qj::db::likeStart},
            {"后几位字符为", nullptr, qj::db::likeEnd},
            {"包含于", nullptr, qj::db::likeAnywhere},
        };
        for (const auto &c : comparisons) {
            if (row.OperateChar != QString::fromUtf8(c.op))
                continue;
            const QString column = row.TableName + QLatin1Char('.') + row.FieldName;
            // A like form reads the value as the operator does: a number, a date or a Yes/No as
            // the text it is shown as, the same on both engines.
            text += (text.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and ")) +
                    (c.pattern ? qj::db::likeCriterion(qj::db::shownText(column, shownAs(row.FieldType)))
                               : column + QLatin1String(c.comparison));
            // Each criterion adds one value in row order: like forms bind the pattern built from
            // the typed text, the others the converted value.
            out.values << (c.pattern ? QVariant(c.pattern(typed)) : value);
            break;
        }
    }
    out.text = text;
    return out;
}

} // namespace qj::records
