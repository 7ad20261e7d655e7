#pragma once
// Fixture files of the reader tests, from tests/data.
#include <QByteArray>
#include <QFile>
#include <QString>

namespace qj::test {

inline QString dataPath(const QString &relative)
{
    return QStringLiteral(KELPO_SOURCE_DIR "/tests/data/") + relative;
}

inline QByteArray dataFile(const QString &relative)
{
    QFile f(dataPath(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace qj::test
