#pragma once
// The settings dialog: the library's AcctInfo row on two pages, the regeneration of missing
// search codes, and the data upgrade on the third page.
#include "app/shell/uBaseD.h"

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TUpDataPanel;

namespace qj::db {
class Connection;
class Query;
} // namespace qj::db

/// The kinds whose missing search codes are generated.
enum class SearchCodeKind { Books, Periodicals, Readers };

/// Fills Py, Wb and Wbh from the name for every row of the kind that has a name and no pinyin
/// code yet (NULL or empty); rows that have one keep all three. One transaction for the kind.
/// progress gets the share done, 0 to 100. Answers the number of rows filled.
int regenerateSearchCodes(qj::db::Connection &connection, SearchCodeKind kind,
                          const std::function<void(int percent)> &progress = {});

class TFrmParameter : public TFrmBaseD {
    Q_OBJECT
public:
    explicit TFrmParameter(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmParameter() override;
    void InitForm() override;

    QTabWidget *PageControl1;
    // 基本设置
    QLineEdit *DBEdit1; // CorpName
    QLineEdit *DBEdit6; // Tel
    QLineEdit *DBEdit2; // Fax
    QLineEdit *DBEdit8; // Addr
    QLineEdit *DBEdit7; // Remarks
    // 其他设置
    QCheckBox *DBChkFine;       // IfFine
    QCheckBox *DBCheckBox2;     // IfExcced
    QCheckBox *DBCheckBox3;     // Ifrepeat
    QLineEdit *EditPerFine;     // PerFine (Currency, 4 decimals)
    QLineEdit *DBNumberEditEh1; // PerFine1 (Double, 4 decimals)
    QLineEdit *EditDay;         // InDay
    // 数据升级
    QCheckBox *ChkBook;
    QCheckBox *ChkMagz;
    QCheckBox *ChkReader;
    QPushButton *Button1; // 生成拼音五笔
    TUpDataPanel *UpData; // holds Pb1, shared by the regeneration
    QPushButton *BtSave;  // 确认
    QPushButton *BtClose; // 取消
    std::unique_ptr<qj::db::Query> ADOQuery1;

    void DBChkFineClick();
    /// Writes the row and copies it into the settings values; closes.
    void BtSaveClick();
    void BtCloseClick();
    void Button1Click();

private:
    void buildBasicPage(QWidget *page);
    void buildOtherPage(QWidget *page);
    void buildUpgradePage(QWidget *page);
    /// Opens the settings row and shows it in the controls.
    void openRow();
    qj::db::Connection &m_connection;
};
