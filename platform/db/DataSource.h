#pragma once
// The road between a dataset and the controls that show it. A DataSource observes one dataset and
// passes its events on to every DataLink attached to it; a DataLink is what a control (a data
// grid, a data-aware edit) derives from to hear about record moves, data and layout changes and
// edit state, and to write its pending text into the record before the dataset posts.
#include "platform/db/Dataset.h"

#include <functional>
#include <vector>

namespace qj::db {

class DataLink;

class DataSource : public DatasetObserver {
public:
    explicit DataSource(Dataset *dataset = nullptr);
    ~DataSource() override;
    DataSource(const DataSource &) = delete;
    DataSource &operator=(const DataSource &) = delete;

    Dataset *dataset() const { return m_dataset; }
    /// Moves every link to the new dataset: each hears the change of activity and of data.
    void setDataset(Dataset *dataset);

    /// A disabled source looks inactive to its links.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// With auto-edit a link that starts typing puts the dataset into edit state itself.
    bool autoEdit() const { return m_autoEdit; }
    void setAutoEdit(bool on) { m_autoEdit = on; }

    /// Inactive when there is no dataset or the source is disabled.
    Dataset::State state() const;
    bool isActive() const { return state() != Dataset::State::Inactive; }
    /// Puts the dataset into edit state when auto-edit allows it and it is browsing.
    void edit();
    /// Asks the links to show the control bound to the field (the grid selects its column).
    void focusControl(Field *field);

    const std::vector<DataLink *> &links() const { return m_links; }

    // Window-level hooks, as a form would hang its handlers on a data source.
    std::function<void()> onStateChange;
    std::function<void(Field *)> onDataChange; // nullptr: the whole dataset or record moved
    std::function<void()> onUpdateData;

    void datasetEvent(Dataset &dataset, DatasetEvent event) override;
    /// The dataset died: the source goes on without one (its links turn inactive).
    void datasetDestroyed(Dataset &dataset) override;

private:
    friend class DataLink;
    void addLink(DataLink *link);
    void removeLink(DataLink *link);
    void broadcast(const std::function<void(DataLink &)> &f);

    Dataset *m_dataset = nullptr;
    std::vector<DataLink *> m_links;
    Dataset::State m_lastState = Dataset::State::Inactive;
    bool m_enabled = true;
    bool m_autoEdit = true;
};

/// A control's end of a data source. The link keeps a window of bufferCount() records around the
/// current one (the rows a grid shows); firstRecord() is the dataset row at the window's top and
/// activeRecord() the current record's place in it. The window follows the cursor as little as
/// it must, and dataSetScrolled() tells by how many rows it moved.
class DataLink {
public:
    DataLink() = default;
    virtual ~DataLink();
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;

    DataSource *dataSource() const { return m_source; }
    void setDataSource(DataSource *source);
    Dataset *dataset() const { return m_source ? m_source->dataset() : nullptr; }

    bool active() const { return m_active; }
    bool editing() const { return m_editing; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    /// Enters edit state for the control (when the link is active and not read-only, the source
    /// allows auto-edit and the dataset can be modified); true when the dataset is editing.
    bool edit();
    /// Makes the control write its pending text into the record now (updateData()).
    void updateRecord();

    int bufferCount() const { return m_bufferCount; }
    void setBufferCount(int count);
    int firstRecord() const { return m_first; }
    /// The current record's place in the window; 0 when the dataset is empty.
    int activeRecord() const;
    /// The number of records in the window (at most bufferCount()).
    int recordCount() const;
    /// Moves the current record by distance; returns the distance moved.
    int moveBy(int distance);
    bool eof() const;
    bool bof() const;

protected:
    virtual void activeChanged() {}
    virtual void dataSetChanged() {}
    /// The window moved by distance rows (0: the current record moved inside the window).
    virtual void dataSetScrolled(int distance) { (void)distance; }
    virtual void layoutChanged() { dataSetChanged(); }
    /// A field of the current record changed (nullptr: the record as a whole).
    virtual void recordChanged(Field *field) { (void)field; }
    virtual void editingChanged() {}
    virtual void focusControl(Field *field) { (void)field; }
    /// Writes the control's pending text into the record.
    virtual void updateData() {}
    /// A read the dataset made by itself failed (Dataset::readFailure()): a control that shows
    /// records tells the operator, and lets the dataset read again (Dataset::resumeReads()).
    virtual void readFailed() {}

private:
    friend class DataSource;
    void refreshActive();
    void refreshEditing();
    /// Keeps the window around the cursor; returns how far it moved.
    int adjustWindow();

    DataSource *m_source = nullptr;
    bool m_active = false;
    bool m_editing = false;
    bool m_readOnly = false;
    bool m_updating = false;
    int m_bufferCount = 1;
    int m_first = 0;
};

} // namespace qj::db
