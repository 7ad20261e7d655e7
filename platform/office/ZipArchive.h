#pragma once
// Zip packages written with the system's minizip (the same library the workbook writer links):
// Office Open XML documents are zips of XML parts. An entry is a QIODevice, so a part can be
// streamed into it with QXmlStreamWriter while it is compressed, never held whole in memory.
#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace qj::office {

class ZipEntryDevice;

class ZipWriter {
public:
    /// Creates (or replaces) the zip at path. Throws OfficeError when it cannot be created.
    explicit ZipWriter(const QString &path);
    /// Closes an open package; an unfinished one is left as it is (the caller removes it).
    ~ZipWriter();
    ZipWriter(const ZipWriter &) = delete;
    ZipWriter &operator=(const ZipWriter &) = delete;

    /// Starts a deflated entry and returns the device to write it through; the device lives
    /// until endEntry() or the next beginEntry().
    QIODevice *beginEntry(const QString &name);
    /// Finishes the current entry. Throws OfficeError when the entry could not be written.
    void endEntry();
    /// A whole entry at once.
    void addEntry(const QString &name, const QByteArray &data);
    /// Finishes the package. Throws OfficeError when it could not be written completely.
    void close();

private:
    void *m_zip = nullptr;
    QString m_path;
    std::unique_ptr<ZipEntryDevice> m_entry;
};

} // namespace qj::office
