#pragma once
// TFrmReaderTypeData "读者类别": the list of reader types with their lending limits. The desks
// read a reader's limits from the type each time they load the reader, so a change here holds
// from the next reader loaded on.
#include "app/bases/uMDIBaseData.h"

class TFrmReaderTypeData : public TMDIBaseData {
    Q_OBJECT
public:
    explicit TFrmReaderTypeData(qj::db::Connection &connection, QWidget *parent = nullptr);

    /// A type that readers still have is refused ("该类型还有读者数据,不能删除!").
    bool CanDelete() override;
    std::unique_ptr<TFrmBaseDataEdit> NewEditDialog() override;
};
