#pragma once
// TFrmSelectItemName "请选择品种": a part name typed where a code was expected is resolved to the
// code of a material whose name holds it; with several the operator picks one.
#include "lib/controls/udlgBase.h"

#include <functional>
#include <memory>

class TXJADOQuery;
class TXJDBGrid;
namespace qj::db {
class DataSource;
class Field;
} // namespace qj::db

namespace qj::records {

class TFrmSelectItemName : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    TFrmSelectItemName(qj::db::Field *target, std::unique_ptr<TXJADOQuery> query);
    ~TFrmSelectItemName() override;

    TXJDBGrid *dbgridItemName = nullptr;
    TXJADOQuery *QryItemName() const { return m_query.get(); }
    /// Stores the current row's code in the target field and closes.
    void dbgridItemNameDblClick();

protected:
    void FormKeyDown(QKeyEvent *event) override;

private:
    qj::db::Field *m_target;
    std::unique_ptr<TXJADOQuery> m_query;
    std::unique_ptr<qj::db::DataSource> m_dsItemName;
};

/// The new-material dialog for a target field, a code and a name. Empty until that dialog is
/// built; a name that matches nothing then just leaves the field empty.
using TShowNewMaterial = std::function<void(qj::db::Field *target, const QString &code, const QString &name)>;
TShowNewMaterial &ShowNewMaterialHook();

/// Resolves a part name (narrowed by model when the settings match models) to a material code
/// in the target field: one match at once, several through the dialog, none through the
/// new-material dialog. Installed as the structure's part-name dialog by InstallSelectItemName.
void SelectItemName(const QString &name, const QString &model, qj::db::Field *target);
void InstallSelectItemName();

} // namespace qj::records
