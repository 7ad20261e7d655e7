#pragma once
// Picks one open book loan (a copy on loan), optionally of one reader only.
#include "uFindCode.h"

class TFrmFindBorrBook : public TFrmFindCode {
    Q_OBJECT
public:
    /// readerCode: only this reader's loans (the desks leave it empty).
    explicit TFrmFindBorrBook(qj::db::Connection &connection, QWidget *parent = nullptr,
                              const QString &readerCode = {});
    /// Optional reader filter, read when the finder is shown (the callers leave it empty).
    QString ReaderCode;
    void InitForm() override;

private:
    QString m_loanSelect;
};
