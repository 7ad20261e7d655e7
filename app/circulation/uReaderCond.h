#pragma once
// TFrmReaderCond: the reader list's search. Every filled field must hold; the name is found in
// the name or at the start of its pinyin, wubi or stroke code; what is typed is searched as
// text (a quote, % or _ included).
#include "app/bases/uBaseCond.h"

class TFrmReaderCond : public TFrmBaseCond {
    Q_OBJECT
public:
    explicit TFrmReaderCond(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// Fills the type and department choices and focuses the code.
    void InitForm() override;

    QLineEdit *EditCode = nullptr;      ///< "编  号："
    QLineEdit *EditName = nullptr;      ///< "姓  名："
    QComboBox *CmbSort = nullptr;       ///< "类  别："
    QComboBox *CmbDepartment = nullptr; ///< "部  门："
    QLineEdit *EditTel = nullptr;       ///< "电  话："
    QLineEdit *EditAddr = nullptr;      ///< "地  址："
    QLabel *LbNote = nullptr;

protected:
    qj::db::SqlCondition BuildCondition() const override;
};

/// The condition of a name or search code typed into a reader search: the name (or a column of
/// alsoAnywhere) holds it, or the pinyin, wubi or stroke code begins with it; one term, in
/// parentheses.
qj::db::SqlCondition ReaderNameCondition(const QString &text, const QStringList &alsoAnywhere = {});
