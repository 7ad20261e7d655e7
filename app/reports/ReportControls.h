#pragma once
// Controls the report windows and dialogs build alike.
#include <QString>

class QDateEdit;
class QWidget;

/// A date picker showing "yyyy-MM-dd" with a drop-down calendar.
QDateEdit *newDatePicker(QWidget *parent, const QString &objectName);
