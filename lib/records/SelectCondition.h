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

/// " T.F op ?" for the first filled row and " and T.F op ?" for each further one. Text and
/// dates are bound as text, "是" / anything else as true / false for a Boolean, other types as
/// the number typed (as text when it is none). An operator outside the nine is left out.
qj::db::SqlCondition buildSelectCondition(const QList<ConditionRow> &rows);

/// The first filled row that compares a number (a type other than text, date and Boolean, with
/// an operator other than the like forms) but holds none; -1 when every such value is a number.
int rowWithoutNumber(const QList<ConditionRow> &rows);

/// The nine operators, in the order the structures offer them.
QStringList selectOperators();

} // namespace qj::records
