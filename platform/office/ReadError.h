#pragma once
// The one failure of the readers of outside files (workbooks, DBF tables, MARC records): a
// reason in the staff's words, naming the place in the file (record, row, cell, entry).
#include <QString>

#include <stdexcept>

namespace qj::office {

class ReadError : public std::runtime_error {
public:
    explicit ReadError(const QString &reason)
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
    {
    }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

} // namespace qj::office
