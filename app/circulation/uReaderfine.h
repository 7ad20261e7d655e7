#pragma once
// The book fine desk ("罚款管理"): load a reader, pick one of their unpaid fines, take off some
// days and charge it. Shown modally by the main window; the periodical fine desk is the same
// window over the periodical profile.
#include "app/circulation/FineDesk.h"
#include "app/shell/uBaseD.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TXJQueryGrid;

class TFrmReaderFine : public TFrmBaseD, private qj::circ::OperatorQuestions {
    Q_OBJECT
public:
    explicit TFrmReaderFine(qj::db::Connection &connection, QWidget *parent = nullptr);
    ~TFrmReaderFine() override;

    void InitForm() override; // FormShow

    qj::circ::FineDesk &desk() { return *m_desk; }

    /// Id of the loan picked from the list (0: none).
    int SelectedLoanId = 0;
    /// A reader to load when the desk is shown.
    QString PresetReaderCode;

    // Components.
    QWidget *Panel3;
    QLineEdit *EditCode, *EditName, *EditSax, *EditSortcode, *EditTel, *EditDept;
    QToolButton *SbtReader;
    TXJQueryGrid *DBGridEh1;
    QLineEdit *EditBCode, *EditBName, *EditExceedDay, *Editprice, *EditExceedFund, *EditMinDay, *EditMinFund,
        *EditRealFund, *EditTotal;
    QLineEdit *Edityear = nullptr, *EditNo = nullptr; // periodicals only
    QPushButton *BtSave, *BtCancel;

    // Handlers.
    void EditCodeKeyPress();
    void SbtReaderClick();
    void DBGridEh1DblClick();
    /// Leaving "扣减天数:" for another control (the focus went there for the reason given): shows
    /// the reduction and the fine to charge, or refuses the days.
    void EditMinDayExit(Qt::FocusReason reason);
    void BtSaveClick();
    void BtCancelClick();

protected:
    TFrmReaderFine(qj::db::Connection &connection, const qj::circ::FineProfile &profile, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    enum class LoadedBy { Enter, Finder, Preset };
    void loadReader(const QString &code, LoadedBy by);
    void showReader();
    /// Shows the picked fine (all empty when none is picked).
    void showPicked();
    /// Shows the reduction typed so far and the fine it leaves; false when the days are not
    /// acceptable (then, refusing aloud, with the message and the focus back in the field).
    bool showReduction(bool refuseAloud);

    qj::db::Connection &m_connection;
    std::unique_ptr<qj::circ::FineDesk> m_desk;
};
