#pragma once
// The condition the search dialog builds from its filled rows: each row's table, field,
// operator and value become one criterion, its value bound.
#include "platform/db/SqlCondition.h"

#include <QList>

namespace qj::records {

struct ConditionRow {
    QString TableName;
    QString FieldName;
    QString OperateChar; // 等于, 不等于, 大于, 小于, 小于等于, 大于等于, 前几位字符为, 后几位字符为, 包含于
    QString FieldType;   // Datetime, Varchar, Char, Boolean or a number's type
    QString FieldValue;  // rows with an empty value are left out
};

/// " T.F op ?" for the first filled row and " and T.F op ?" for each further one. Text is bound
/// as typed, "是" / anything else as true / false for a Boolean, a date as its text and other
/// types as the number typed (as text when it is none). The like forms (前几位字符为, 后几位字符为,
/// 包含于) compare the text a number, a date or a Boolean is shown as (qj::db::shownText), so that
/// they find the same rows on both engines. In a number's or a date's value full-width digits,
/// signs, point and colon count as their ASCII twins. An operator outside the nine is left out.
qj::db::SqlCondition buildSelectCondition(const QList<ConditionRow> &rows);

/// A filled row whose value its comparison cannot read.
struct UnreadableValue {
    enum Want { Nothing, Number, Date };
    int row = -1;
    Want want = Nothing;
    QString typed; // the row's value, trimmed

    /// The refusal, naming the field by its caption and what was typed: "单价 的数据值须是数字:
    /// abc"; a value of blanks alone is named "(空白)", since nothing would show after the colon.
    QString message(const QString &caption) const;
};

/// The first filled row that compares (an operator other than the like forms) a number (a type
/// other than text, date and Boolean) but holds no finite number, or a date ("Datetime") but
/// holds no date (年-月-日, optionally with 时:分 or 时:分:秒). row is -1 when every value can
/// be read.
UnreadableValue firstUnreadableValue(const QList<ConditionRow> &rows);

/// The nine operators, in the order the structures offer them.
QStringList selectOperators();

} // namespace qj::records
