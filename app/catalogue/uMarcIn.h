#pragma once
// The MARC import dialog: a file of CNMARC records becomes pre-catalogue rows, all of them or,
// when the file is damaged anywhere, none.
#include "app/shell/uBaseD.h"

namespace qj::db {
class Connection;
}

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TFrmMarcIn : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmMarcIn(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    /// "确定(&C)": reads the whole file first; a damaged or missing file, or one without
    /// records, is named in a message and nothing is imported (the dialog stays). Otherwise the
    /// records are appended in one transaction, the counts shown, and the dialog closes.
    void BtConfirmClick();
    /// The "..." button: the open dialog "选择Marc文件" (no filter) fills EditFile.
    void SbtFileClick();

    QLineEdit *EditFile;
    QToolButton *SbtFile;
    QLabel *Label1; // "正在导入数据,请稍后..." while the import runs
    QPushButton *BtConfirm;
    QPushButton *BtCancel;

    /// The counts of the last import.
    int importedCount() const { return m_imported; }

private:
    qj::db::Connection &m_connection;
    int m_imported = 0;
};

/// Opens the MARC import dialog modally; true when it imported records (the caller then
/// re-queries its list).
bool ShowMarcIn(qj::db::Connection &connection, QWidget *parent);
