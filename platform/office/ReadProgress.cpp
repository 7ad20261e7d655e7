/*
 * Maps each part's done/total onto the thousandths span that nested Part objects narrow, and
 * reports only increases to the observer.
 */
#include "platform/office/ReadProgress.h"

#include <algorithm>

namespace qj::office {

void ReadProgress::step(qint64 done, qint64 total)
{
    if (isCancelled())
        throw ReadCancelled();
    const double share = total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 1.0;
    // Within a span of 500 to 1000, one of four done gives 500 + 500 × 0.25 = 625.
    const int permille = int(m_from + (m_to - m_from) * share);
    // Only ever forward: a part that guessed its total short does not run the bar back.
    if (permille <= m_permille.load(std::memory_order_relaxed))
        return;
    m_permille.store(permille, std::memory_order_relaxed);
    if (m_observer)
        m_observer(permille);
}

ReadProgress::Part::Part(ReadProgress *progress, int from, int to)
    : m_progress(progress)
{
    if (!m_progress)
        return;
    m_from = m_progress->m_from;
    m_to = m_progress->m_to;
    const double width = m_to - m_from;
    // Parts nest: Part(250, 500) inside Part(500, 1000) covers 625 to 750.
    m_progress->m_from = m_from + width * from / 1000;
    m_progress->m_to = m_from + width * to / 1000;
}

ReadProgress::Part::~Part()
{
    if (!m_progress)
        return;
    m_progress->m_from = m_from;
    m_progress->m_to = m_to;
}

} // namespace qj::office
