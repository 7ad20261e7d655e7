#include "SelectCondition.h"

namespace qj::records {

QStringList selectOperators()
{
    return {QStringLiteral("等于"),         QStringLiteral("不等于"),       QStringLiteral("大于"),
            QStringLiteral("小于"),         QStringLiteral("小于等于"),     QStringLiteral("大于等于"),
            QStringLiteral("前几位字符为"), QStringLiteral("后几位字符为"), QStringLiteral("包含于")};
}

namespace {

bool comparesText(const QString &fieldType)
{
    const QString type = fieldType.toLower();
    return type == QLatin1String("datetime") || type == QLatin1String("varchar") ||
           type == QLatin1String("char") || type == QLatin1String("boolean");
}

bool isLikeForm(const QString &operateChar)
{
    return operateChar == QStringLiteral("前几位字符为") || operateChar == QStringLiteral("后几位字符为") ||
           operateChar == QStringLiteral("包含于");
}

} // namespace

int rowWithoutNumber(const QList<ConditionRow> &rows)
{
    for (int i = 0; i < rows.size(); ++i) {
        const ConditionRow &row = rows[i];
        if (row.FieldValue.isEmpty() || comparesText(row.FieldType) || isLikeForm(row.OperateChar) ||
            !selectOperators().contains(row.OperateChar))
            continue;
        bool isNumber = false;
        row.FieldValue.trimmed().toDouble(&isNumber);
        if (!isNumber)
            return i;
    }
    return -1;
}

qj::db::SqlCondition buildSelectCondition(const QList<ConditionRow> &rows)
{
    qj::db::SqlCondition out;
    QString text;
    for (const ConditionRow &row : rows) {
        if (row.FieldValue.isEmpty())
            continue;
        const QString typed = row.FieldValue.trimmed();
        const QString type = row.FieldType.toLower();
        QVariant value;
        if (type == QLatin1String("datetime") || type == QLatin1String("varchar") ||
            type == QLatin1String("char")) {
            value = typed;
        } else if (type == QLatin1String("boolean")) {
            value = row.FieldValue == QStringLiteral("是");
        } else {
            bool isNumber = false;
            const double number = typed.toDouble(&isNumber);
            value = isNumber ? QVariant(number) : QVariant(typed);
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
            text += (text.isEmpty() ? QStringLiteral(" ") : QStringLiteral(" and ")) +
                    (c.pattern ? qj::db::likeCriterion(column) : column + QLatin1String(c.comparison));
            out.values << (c.pattern ? QVariant(c.pattern(typed)) : value);
            break;
        }
    }
    out.text = text;
    return out;
}

} // namespace qj::records
