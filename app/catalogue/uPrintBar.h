#pragma once
// The label window: barcode labels for a range of new numbers and spine labels (书标) with the
// call numbers of catalogued books or periodicals, collected in an in-memory table and printed
// through the templates "PrintBar.rmf" and "PrintLab.rmf".
#include "app/shell/uBaseD.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QToolButton;
class DatasetTableModel;

namespace qj::db {
class Connection;
}

class TFrmPrintBar : public TFrmBaseD {
    Q_OBJECT
public:
    /// More labels than this are refused: a slip of a digit would otherwise fill the printer.
    static constexpr qint64 MaxLabels = 100000;

    explicit TFrmPrintBar(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;

    /// "生成": checks the numbers (filled, digits, start not after end, same length, at most 18
    /// digits) and makes the barcode rows (EditQty of each number) or the spine labels of the
    /// catalogued items whose barcodes lie between the two texts.
    void BtmakeClick();
    /// Enter on the reprint page: adds the label of the typed code (spine labels: only a code
    /// of the catalogue), then empties the code edit. An empty code adds nothing.
    void AddReprintLabel();
    void BtpreviewClick();
    void BtprintClick();
    void BtdesignClick();
    void SbtHelpClick();

    QTabWidget *PageControl1;
    QWidget *TabSheet1;
    QWidget *TabSheet2;
    QRadioButton *Rb1;
    QRadioButton *Rb2;
    QLineEdit *EditFront;
    QLineEdit *EditFrom;
    QLineEdit *EditTo;
    QSpinBox *EditQty;
    QComboBox *Cbxtype;
    QRadioButton *Rbb1;
    QRadioButton *Rbb2;
    QLineEdit *EditFrontb;
    QLineEdit *EditCode;
    QComboBox *Cbxtypeb;
    QTableView *DBGrid1;
    QPushButton *Btmake;
    QPushButton *Btpreview;
    QPushButton *Btprint;
    QPushButton *Btdesign;
    QPushButton *BtExit;
    QToolButton *SbtHelp;

    qj::db::MemTable TblBarcode;  // Barcode
    qj::db::MemTable TblBookmark; // Scode1, Scode2, Scode3, BarCode
    TRMDBDataSet RMDBDataSet1;
    TRMReport RMReport1;
    QString TemplateFile;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseKind(bool spine, bool reprintPage);
    void pageChanged(int index);
    /// Loads report/<TemplateFile>; false, after a message naming it, when it is missing.
    bool loadTemplate();
    bool addSpineLabels(const QString &from, const QString &to, bool periodical);
    qj::db::Connection &m_connection;
    DatasetTableModel *m_gridModel = nullptr;
};

/// Opens the label window modally.
void ShowPrintBar(qj::db::Connection &connection, QWidget *parent);
