#pragma once
// TFrmNewMaterial "新件": registers a material in tMaterial and its name in tMaterialName. Its
// rows come from the structure "EMaterial": each section names the vertical grid that shows it.
#include "lib/controls/udlgBase.h"

#include <QPointer>

#include <memory>

namespace qj::db {
class DataSource;
class Field;
} // namespace qj::db

namespace qj::records {

class TXJDBVGrid;
class TXJRctStr;

class TFrmNewMaterial : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    /// target: the field that takes the new code (may be nullptr); code: an existing material
    /// to show; name: the name typed by the operator.
    TFrmNewMaterial(qj::db::Field *target, const QString &code, const QString &name);
    ~TFrmNewMaterial() override;

    qj::controls::TXjButton *BtnAdd = nullptr;
    qj::controls::TXjButton *BtnSave = nullptr;
    TXJDBVGrid *DBVBase = nullptr;
    TXJDBVGrid *Base2 = nullptr;
    TXJDBVGrid *dbvPlus = nullptr;
    std::unique_ptr<TXJRctStr> TblMaterial;
    qj::db::DataSource *dsmaterial() const { return m_ds.get(); }

    /// Stores the material and its name in one transaction; on success the target field takes
    /// the code and the dialog closes. A failure is named, nothing is kept and the dialog stays.
    void BtnSaveClick();

protected:
    void DoBeforeShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    TXJDBVGrid *makeGrid(const char *name, int width, bool scrollBar);
    void gridKeyDown(TXJDBVGrid *grid, TXJDBVGrid *next, QKeyEvent *event);
    /// Completes the codes and writes both tables; throws DbError.
    void saveMaterial();

    QPointer<QObject> m_targetOwner;
    qj::db::Field *m_target;
    QString m_code;
    QString m_name;
    std::unique_ptr<qj::db::DataSource> m_ds;
};

/// Shows the new-material dialog modally.
void ShowNewMaterial(qj::db::Field *target, const QString &code, const QString &name);

/// Installs the material dialogs into the search dialog and the part-name picker.
void InstallMaterialDialogs();

} // namespace qj::records
