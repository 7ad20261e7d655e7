#pragma once
// A window for trying the framework as an operator would: a stock document (structure "BStock")
// in a data grid with the framework's lookups, the search dialog, the part-name picker and the
// material dialogs installed, and a save of the document (F5).
#include "lib/records/uXJRctStr.h"
#include "platform/db/DataSource.h"

#include <QWidget>

#include <memory>

class TXJDBGrid;
namespace qj::records {
class TXJDBVGrid;
}

namespace qj::test {

class HostWindow : public QWidget {
public:
    /// Installs the framework's dialogs for its life; they go with it.
    explicit HostWindow(const QString &billNo);
    ~HostWindow() override;

    qj::records::TXJRctStr Document;
    TXJDBGrid *Grid = nullptr;
    /// The current line on its side below the grid, as a form places a vertical grid: a row per
    /// visible section, titled by its caption, a button where the section has an action.
    qj::records::TXJDBVGrid *addLineView();
    /// Writes the document's lines under its bill number (replacing the stored ones).
    bool Save();

protected:
    /// F5 saves, as the document windows do; a refused save is shown.
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_billNo;
    std::unique_ptr<qj::db::DataSource> m_source;
    std::unique_ptr<qj::db::DataSource> m_lineSource;
    qj::records::TXJDBVGrid *m_lineView = nullptr;
};

/// A vertical grid over a document's source, shown in front, its 编号 row selected.
void showOnItemCode(qj::records::TXJDBVGrid &grid, qj::db::DataSource &source);

} // namespace qj::test
