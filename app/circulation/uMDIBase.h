#pragma once
// The lending desk window: toolbar, mode switch, reader panel, working list and batch total.
// It shows the state of a DeskEngine and hands it the operator's input; the book and
// periodical desks differ only by the engine's profile, their captions, finders and
// reservation list. The two desks are siblings under this class, so the main window's
// one-window-per-class rule never takes one desk for the other.
#include "app/circulation/DeskEngine.h"
#include "app/shell/uBaseD.h"

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;
class DatasetTableModel;
class TFrmBookDest;
class TFrmFindCode;

class TMDIBase : public TFrmBaseD, private qj::circ::OperatorQuestions {
    Q_OBJECT
public:
    ~TMDIBase() override;

    void InitForm() override;
    virtual void AddItem();
    virtual bool CanSave();
    virtual void LoadReader();
    virtual void SetupGridColumns(const QString &code);
    bool hasUnsavedRows() const override { return m_engine->hasUnsavedRows(); }
    /// "数据未存盘，是否退出？" while the working list holds any row.
    bool mayClose() override;

    qj::circ::DeskEngine &engine() { return *m_engine; }
    /// The desk's database, which it hands to its finders and lists.
    qj::db::Connection &connection() const { return m_connection; }

    // Fields of the desk.
    QString HelpTopic;
    QString ModeTable;
    QString KeyColumn;

    // Components.
    QWidget *Panel5, *Panel2, *Panel1, *Panel6;
    QToolButton *BtSave, *BtClear, *BtExit, *SbtDest, *SbtReaderinfo, *BtInterface, *BtHelp;
    QRadioButton *Rb1, *Rb2, *Rb3;
    QLineEdit *EditRCode, *EditBCode, *EditRName, *EditRsort, *EditDept, *EditCeQty, *EditBeQty, *EditDepo,
        *EditQty;
    QToolButton *SbtReader, *SbtBook;
    QLabel *Label4, *Label6, *Label7, *LabelBCode, *Image1;
    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *N1, *AtBorrow, *AtRenew, *AtReturn;

    // Handlers.
    void Rb1Click();
    void Rb2Click(); ///< renew: nothing on a desk without renewals
    void Rb3Click();
    virtual void BtSaveClick();
    virtual void BtClearClick();
    void BtExitClick();
    void BtHelpClick();
    void BtInterfaceClick();
    void SbtReaderClick();
    virtual void SbtBookClick();
    virtual void SbtDestClick();
    void SbtReaderinfoClick();
    virtual void DBGrid1DblClick();
    virtual void N1Click();
    /// Deletes the current row (Del in the grid).
    void deleteCurrentRow();
    /// Shows the engine's reader panel, batch total and photo.
    void showReader();
    /// The working-list row under the grid's cursor (-1 for none).
    int currentRow() const;

protected:
    TMDIBase(qj::db::Connection &connection, const qj::circ::DeskProfile &profile, QWidget *parent = nullptr);
    void closeEvent(QCloseEvent *event) override; // FormClose
    bool eventFilter(QObject *watched, QEvent *event) override;
    /// Keys of the window and of every control (the key table of the desks).
    bool handleKey(QObject *watched, QKeyEvent *key);

    /// The desk's finders (one copy; one open loan) and reservation list.
    virtual std::unique_ptr<TFrmFindCode> newItemFinder() = 0;
    virtual std::unique_ptr<TFrmFindCode> newLoanFinder() = 0;
    virtual std::unique_ptr<TFrmBookDest> newReservationList() = 0;

    qj::db::Connection &m_connection;
    std::unique_ptr<qj::circ::DeskEngine> m_engine;
    DatasetTableModel *m_model = nullptr;

private:
    void buildWindow();
    void switchMode(qj::circ::DeskMode mode);
    void setModeTexts(qj::circ::DeskMode mode);
    /// After a return: the reservations of the returned items, for the operator to call.
    void showReservationsOf(const QStringList &codes);
    QString m_shownPhoto; // file of the picture in Image1
};
