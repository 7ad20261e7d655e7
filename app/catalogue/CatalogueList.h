#pragma once
// TCatalogueList: the catalogue list window of books and periodicals (a TMDIBaseData with a
// CatalogueProfile). It adds to the list base the class field of the quick search with its
// picker, the totals under the grid ("共计", "价格合计"), the refusal to delete a copy on loan and
// the import button. A catalogue puts its own quick-search fields (the book list's ISBN) into
// Panel2 and its condition dialog into ExecConditionDialog.
#include "app/bases/uMDIBaseData.h"
#include "app/catalogue/CatalogueProfile.h"

class QLineEdit;
class QToolButton;

class TCatalogueList : public TMDIBaseData {
    Q_OBJECT
public:
    ~TCatalogueList() override;

    // ---- components (beside the base's Editcode and SbtFind) ----
    QLineEdit *EditSort = nullptr;  ///< "分类号:"
    QToolButton *SbtSort = nullptr; ///< opens the class picker
    QLineEdit *EditQty = nullptr;   ///< "共计:" … "本"
    QLineEdit *EditPrice = nullptr; ///< "价格合计:" … "元", four decimals
    QToolButton *BtExcel = nullptr; ///< "Excel导入"

    /// "该书籍正在外借,不能删除!" for a copy on loan (records without loan state always go).
    bool CanDelete() override;
    /// Count and price total of every row the list's statement gives.
    void AfterQuery() override;
    /// Opens the list on QuickSearchCondition().
    void SbtFindClick() override;
    /// The condition of the first filled quick-search field (Editcode, the catalogue's own,
    /// EditSort); empty (all rows) when none is.
    qj::db::SqlCondition QuickSearchCondition();
    /// The quick search's class picker: a chosen class goes into EditSort and is searched.
    void SbtSortClick();
    void BtExcelClick();

    const CatalogueProfile &catalogue() const { return m_catalogue; }

protected:
    TCatalogueList(qj::db::Connection &connection, CatalogueProfile profile, QWidget *parent = nullptr);

    /// The condition of a catalogue's own quick-search field (the book list's ISBN), checked
    /// after Editcode and before EditSort; empty when the field is empty.
    virtual qj::db::SqlCondition ownQuickCondition() { return {}; }
    /// Places a labelled quick-search field in Panel2 before the class field; Enter in it runs
    /// the search.
    QLineEdit *addQuickField(const QString &label, const QString &objectName, const QString &hint);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CatalogueProfile m_catalogue;
    int m_quickFieldsAt = 0;
};
