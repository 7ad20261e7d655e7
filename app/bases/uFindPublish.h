#pragma once
// Picks a publisher by a part of its name or of a spell code; the first thirty by ISBN prefix.
// Only SelectedCode (the publisher's name) is returned.
#include "uFindCode.h"

#include <functional>

class TFrmFindPublish : public TFrmFindCode {
    Q_OBJECT
public:
    explicit TFrmFindPublish(qj::db::Connection &connection, QWidget *parent = nullptr);
    void InitForm() override;
    void BtAddClick() override;

    /// Opens the publisher edit dialog in add mode; set by the publisher list's register
    /// function.
    static std::function<void(qj::db::Connection &connection, QWidget *parent)> addPublisherDialog;
};
