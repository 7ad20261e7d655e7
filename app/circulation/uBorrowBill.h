#pragma once
// The book lending desk: lend, renew and take back books, and reserve books that are out.
#include "app/circulation/uMDIBase.h"

class TFrmBorrowBill : public TMDIBase {
    Q_OBJECT
public:
    explicit TFrmBorrowBill(QWidget *parent = nullptr);

    void InitForm() override;
    void AddItem() override;
    bool CanSave() override;

    void Rb1Click();
    void Rb2Click();
    void Rb3Click();
    void BtSaveClick() override;
    void BtClearClick() override;
    void SbtBookClick() override;
    void SbtDestClick() override;
    void DBGrid1DblClick() override;

protected:
    TFrmBorrowBill(const qj::circ::DeskProfile &profile, QWidget *parent);

private:
    void switchMode(qj::circ::DeskMode mode);
    void setModeTexts(qj::circ::DeskMode mode);
    /// After a return: the reservations of the returned books, for the operator to call.
    void showReservationsOf(const QStringList &codes);
};
