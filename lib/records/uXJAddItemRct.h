#pragma once
// TFrmAddItemRct "请输入数量": completes a row the search dialog has just appended to a document
// grid. One labelled edit per column the grid has of the part, its quantities and prices; F2
// keeps the row, Esc drops it.
#include "lib/controls/udlgBase.h"

#include <QPointer>

#include <memory>

class TXJCustomDBGrid;
namespace qj::db {
class DataSource;
}
namespace qj::controls {
class tXJDBLabelEdit;
}

namespace qj::records {

class TFrmAddItemRct : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    explicit TFrmAddItemRct(TXJCustomDBGrid *grid);
    ~TFrmAddItemRct() override;

    qj::controls::TXjButton *BtnSave = nullptr;
    qj::db::DataSource *dsAddItemRct() const { return m_ds.get(); }
    /// The edits made for the grid's columns, in their order.
    QList<qj::controls::tXJDBLabelEdit *> edits() const { return m_edits; }
    qj::controls::tXJDBLabelEdit *lastEdit() const { return m_lastEdit; }
    /// Posts the row when it is being edited or inserted, and closes; a row the dataset refuses
    /// is named and the dialog stays.
    void BtnSaveClick();

protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    qj::controls::tXJDBLabelEdit *addEdit(const QString &fieldName, const QString &titleColumn, int top);
    QPointer<TXJCustomDBGrid> m_grid;
    QString m_selectedField;
    std::unique_ptr<qj::db::DataSource> m_ds;
    QList<qj::controls::tXJDBLabelEdit *> m_edits;
    qj::controls::tXJDBLabelEdit *m_lastEdit = nullptr;
    bool m_saved = false;
};

/// Shows the quantity dialog for a grid modally; its result.
int ShowAddItemDialog(TXJCustomDBGrid *grid);

} // namespace qj::records
