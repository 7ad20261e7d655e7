#pragma once
// TFrmIME: the type-ahead dialog "拼音五笔输入". The operator types the first letters of a name's
// pinyin, wubi or stroke code and picks one of at most 20 names or codes.
#include "lib/controls/udlgBase.h"

#include <QPointer>

#include <memory>

namespace qj::db {
class Connection;
class DataSource;
class Field;
} // namespace qj::db
class TXJADOQuery;
class TXJDBGrid;
namespace qj::controls {
class TXJEdit;
class TXJPanel;
} // namespace qj::controls

namespace qj::records {

/// The value chosen in the last type-ahead dialog; empty when nothing was chosen.
extern QString ImeLookupResult;

/// The input codes the dialog opens for: "I" + the field the value is for.
bool isImeInputCode(const QString &inputCode);

class TFrmIME : public qj::controls::TFrmDlgBase {
    Q_OBJECT
public:
    explicit TFrmIME(QWidget *parent = nullptr);
    ~TFrmIME() override;

    qj::controls::TXJEdit *EdtIME = nullptr;
    TXJDBGrid *dbgrid = nullptr;
    qj::db::DataSource *dsIME = nullptr;
    qj::controls::TXJPanel *XJPanel1 = nullptr;
    TXJADOQuery *QryIME() const { return m_query.get(); }

    void setInputCode(const QString &code) { m_inputCode = code; }
    QString inputCode() const { return m_inputCode; }
    void setTargetField(qj::db::Field *field) { m_target = field; }

    /// Lists the names whose code starts with the box text (as typed) in the current mode.
    void EdtIMEChange();
    /// Takes the first column of the current row (empty for an empty list) and closes.
    void Choose();

protected:
    void DoAfterShow() override;
    void FormKeyDown(QKeyEvent *event) override;

private:
    std::unique_ptr<TXJADOQuery> m_query;
    QString m_inputCode;
    qj::db::Field *m_target = nullptr;
};

/// Opens the type-ahead dialog for an input code (others do nothing), the box holding
/// initialText; the caller reads ImeLookupResult afterwards.
void ShowImeLookup(const QString &inputCode, qj::db::Field *target, const QString &initialText = {});

} // namespace qj::records
