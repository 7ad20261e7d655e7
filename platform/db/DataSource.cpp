/*
 * Passes one Dataset's events on to the DataLinks attached to a DataSource, and keeps each link's
 * active and editing flags and its window of rows in step with the source. The source puts itself
 * on the dataset's observer list in setDataset() and takes itself off in its destructor, or drops
 * the pointer when the dataset reports its death. Links join and leave through
 * DataLink::setDataSource(), which calls addLink() and removeLink(). Every call out to the links
 * goes through broadcast(). After each event the source compares its state with m_lastState, so
 * onStateChange runs only when that state really changed.
 */
#include "DataSource.h"

#include <algorithm>

namespace qj::db {

// Links treat Insert like Edit: a control may type into either.
static bool isEditState(Dataset::State s) { return s == Dataset::State::Edit || s == Dataset::State::Insert; }

// ---------------------------------------------------------------- DataSource

DataSource::DataSource(Dataset *dataset) { setDataset(dataset); }

DataSource::~DataSource()
{
    if (m_dataset)
        m_dataset->removeObserver(this);
    // Each link's setDataSource(nullptr) calls back into removeLink() and shrinks m_links, so the
    // loop walks a copy.
    const auto links = m_links;
    for (DataLink *l : links)
        l->setDataSource(nullptr);
}

void DataSource::setDataset(Dataset *dataset)
{
    if (dataset == m_dataset)
        return;
    if (m_dataset)
        m_dataset->removeObserver(this);
    m_dataset = dataset;
    if (m_dataset)
        m_dataset->addObserver(this);
    // Reset here so the next event is compared with the new dataset's state, not the old one's.
    m_lastState = state();
    broadcast([](DataLink &l) {
        const bool wasActive = l.active();
        l.refreshActive(); // a link that turns active hears of the data there
        l.refreshEditing();
        // A link that was active and stays active gets nothing from refreshActive(), so it is
        // moved to the top and redrawn here. A link that has just turned active was already
        // redrawn inside refreshActive().
        if (wasActive && l.active()) {
            l.m_first = 0;
            l.adjustWindow();
            l.dataSetChanged();
        }
    });
    if (onStateChange)
        onStateChange();
}

void DataSource::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    broadcast([](DataLink &l) {
        l.refreshActive();
        l.refreshEditing();
    });
}

Dataset::State DataSource::state() const
{
    if (!m_dataset || !m_enabled)
        return Dataset::State::Inactive;
    return m_dataset->state();
}

void DataSource::edit()
{
    // Only a browsing dataset is put into edit. An inactive dataset, one already editing, or a
    // source without auto-edit is left as it is.
    if (m_autoEdit && m_dataset && m_dataset->state() == Dataset::State::Browse)
        m_dataset->edit();
}

void DataSource::focusControl(Field *field)
{
    broadcast([field](DataLink &l) { l.focusControl(field); });
}

void DataSource::addLink(DataLink *link)
{
    if (std::find(m_links.begin(), m_links.end(), link) == m_links.end())
        m_links.push_back(link);
}

void DataSource::removeLink(DataLink *link)
{
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
}

void DataSource::broadcast(const std::function<void(DataLink &)> &f)
{
    const auto links = m_links; // a link may detach itself while it is told
    // A link that an earlier call removed is skipped by the membership check. A link added during
    // the loop is not told this time.
    for (DataLink *l : links)
        if (std::find(m_links.begin(), m_links.end(), l) != m_links.end())
            f(*l);
}

void DataSource::datasetEvent(Dataset &dataset, DatasetEvent event)
{
    // Events from a dataset other than the current one are dropped. So are events that arrive
    // while the source is disabled: its links already see it as inactive.
    if (&dataset != m_dataset || !m_enabled)
        return;
    switch (event) {
    case DatasetEvent::Opened:
    case DatasetEvent::Closed:
        broadcast([](DataLink &l) {
            l.refreshActive();
            l.refreshEditing();
        });
        break;
    case DatasetEvent::RecordMoved:
        broadcast([](DataLink &l) {
            if (l.active())
                l.dataSetScrolled(l.adjustWindow());
        });
        if (onDataChange)
            onDataChange(nullptr);
        break;
    case DatasetEvent::DataChanged:
        broadcast([](DataLink &l) {
            if (l.active()) {
                // The row count may have changed, so the window is fitted again before the control
                // redraws.
                l.adjustWindow();
                l.dataSetChanged();
            }
        });
        if (onDataChange)
            onDataChange(nullptr);
        break;
    case DatasetEvent::RecordChanged:
        broadcast([](DataLink &l) {
            if (l.active())
                l.recordChanged(nullptr);
        });
        if (onDataChange)
            onDataChange(nullptr);
        break;
    case DatasetEvent::StateChanged:
        // Only the editing flag depends on the dataset's state; activity changes on Opened and
        // Closed.
        broadcast([](DataLink &l) { l.refreshEditing(); });
        break;
    case DatasetEvent::LayoutChanged:
        broadcast([](DataLink &l) {
            if (l.active())
                l.layoutChanged();
        });
        break;
    case DatasetEvent::UpdateRecord:
        // The dataset raises this at the start of post(), before its required-field check. The
        // window hook and then each link's updateData() write pending text into the edit buffer
        // while it can still be posted.
        if (onUpdateData)
            onUpdateData();
        broadcast([](DataLink &l) { l.updateRecord(); });
        break;
    case DatasetEvent::ReadFailed:
        broadcast([](DataLink &l) {
            if (l.active())
                l.readFailed();
        });
        break;
    }
    const Dataset::State now = state();
    if (now != m_lastState) {
        m_lastState = now;
        if (onStateChange)
            onStateChange();
    }
}

void DataSource::datasetDestroyed(Dataset &dataset)
{
    if (&dataset != m_dataset)
        return;
    // The links see an inactive source, as with no dataset. The window's hooks are not called:
    // a dataset usually dies with its window, whose other members may be gone already.
    m_dataset = nullptr;
    // Set directly, so the next event from any new dataset is compared with Inactive.
    m_lastState = Dataset::State::Inactive;
    broadcast([](DataLink &l) {
        l.refreshActive();
        l.refreshEditing();
    });
}

// ---------------------------------------------------------------- DataLink

DataLink::~DataLink()
{
    // Leaving the source's list here means the source never broadcasts to a destroyed link.
    if (m_source)
        m_source->removeLink(this);
}

void DataLink::setDataSource(DataSource *source)
{
    if (source == m_source)
        return;
    if (m_source)
        m_source->removeLink(this);
    m_source = source;
    if (m_source)
        m_source->addLink(this);
    m_first = 0;
    refreshActive();
    refreshEditing();
    // A link that is active on the new source is fitted and redrawn here as well. This covers a
    // swap between two active sources, where refreshActive() sees no change.
    if (m_active) {
        adjustWindow();
        dataSetChanged();
    }
}

void DataLink::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    refreshEditing();
}

void DataLink::refreshActive()
{
    const bool now = m_source && m_source->isActive();
    if (now == m_active)
        return;
    m_active = now;
    // Any change of activity starts the window at row 0. activeChanged() comes after the window is
    // fitted and before dataSetChanged(), so the control already knows the window when it
    // repaints.
    m_first = 0;
    if (m_active)
        adjustWindow();
    activeChanged();
    if (m_active)
        dataSetChanged();
}

void DataLink::refreshEditing()
{
    // m_source is only read once m_active is true, and m_active is only true when a source is set.
    const bool now = m_active && !m_readOnly && isEditState(m_source->state());
    if (now == m_editing)
        return;
    m_editing = now;
    editingChanged();
}

bool DataLink::edit()
{
    if (!m_active || m_readOnly)
        return false;
    Dataset *ds = dataset();
    // The source is asked only when the dataset is not already editing and can be modified. The
    // return value reports the editing flag afterwards, so it is false when the dataset stayed in
    // Browse.
    if (!isEditState(ds->state()) && ds->canModify() && m_source->autoEdit())
        m_source->edit();
    refreshEditing();
    return m_editing;
}

void DataLink::updateRecord()
{
    // m_updating keeps a nested UpdateRecord from reaching this link while its own updateData()
    // runs. The flag is cleared on return and on an exception, so a failed write does not silence
    // later updates.
    if (m_updating || !m_active)
        return;
    m_updating = true;
    try {
        updateData();
    } catch (...) {
        m_updating = false;
        throw;
    }
    m_updating = false;
}

void DataLink::setBufferCount(int count)
{
    // The window holds at least one row.
    count = std::max(1, count);
    if (count == m_bufferCount)
        return;
    m_bufferCount = count;
    if (m_active)
        adjustWindow();
}

int DataLink::adjustWindow()
{
    const int old = m_first;
    Dataset *ds = dataset();
    // The records known: a list still learning its count is not asked for it to paint a page.
    const int count = ds && ds->isActive() ? ds->knownRecordCount() : 0;
    if (count == 0) {
        m_first = 0;
    } else {
        const int cur = std::max(0, ds->recNo());
        if (cur < m_first)
            m_first = cur;
        else if (cur >= m_first + m_bufferCount)
            m_first = cur - m_bufferCount + 1;
        // Keep the window full when records went away at the end.
        m_first = std::max(0, std::min(m_first, count - m_bufferCount));
    }
    return m_first - old;
}

int DataLink::activeRecord() const
{
    Dataset *ds = dataset();
    // An empty dataset (recNo -1) gives 0 rather than a negative place.
    if (!m_active || !ds || ds->recNo() < 0)
        return 0;
    return ds->recNo() - m_first;
}

int DataLink::recordCount() const
{
    Dataset *ds = dataset();
    if (!m_active || !ds)
        return 0;
    // For example, with 12 known rows, first 10 and bufferCount 5, the window holds 2 rows.
    return std::clamp(ds->knownRecordCount() - m_first, 0, m_bufferCount);
}

int DataLink::moveBy(int distance)
{
    Dataset *ds = dataset();
    if (!m_active || !ds || distance == 0)
        return 0;
    const int before = ds->recNo();
    ds->moveBy(distance);
    // The dataset clamps at either end, so the distance returned can be smaller than the one asked
    // for.
    return ds->recNo() - before;
}

bool DataLink::eof() const
{
    Dataset *ds = dataset();
    // An inactive link, or one with no dataset, reports both eof and bof.
    return !m_active || !ds || ds->eof();
}

bool DataLink::bof() const
{
    Dataset *ds = dataset();
    return !m_active || !ds || ds->bof();
}

} // namespace qj::db
