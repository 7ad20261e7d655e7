#pragma once
// The bytes of a stored structure (tRctStr.RctData): a list of component images, each a class,
// a name, its published properties and its owned collections. Only QtCore here, so the decoder
// can be fuzzed on its own. STREAM.txt describes the layout.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <stdexcept>

namespace qj::records {

/// A property value as stored: text, Boolean, integer or floating number.
using PropertyList = QList<QPair<QString, QVariant>>;

struct CollectionImage {
    QString name;
    QList<PropertyList> items;
};

struct ComponentImage {
    QString className;
    QString name;
    PropertyList properties;
    QList<CollectionImage> collections;
};

/// A blob that is no stream of this layout (empty, cut short, of another format or version,
/// or holding values of kinds a component cannot have). reason() (and what()) says what is wrong
/// in the operator's words; detail() holds the decoder's own, where it gave any, for the log.
class StreamError : public std::runtime_error {
public:
    explicit StreamError(const QString &reason, const QString &detail = {})
        : std::runtime_error(reason.toStdString())
        , m_reason(reason)
        , m_detail(detail)
    {
    }
    QString reason() const { return m_reason; }
    QString detail() const { return m_detail; }

private:
    QString m_reason;
    QString m_detail;
};

inline constexpr char kStreamSignature[] = "XJStream";
inline constexpr int kStreamVersion = 1;

/// Writes images one at a time and ends the list: the writer of TXJStream, which decides per
/// component whether it is written.
class ImageWriter {
public:
    ImageWriter();
    ~ImageWriter();
    ImageWriter(const ImageWriter &) = delete;
    ImageWriter &operator=(const ImageWriter &) = delete;
    void write(const ComponentImage &image);
    /// Ends the list and gives the bytes.
    QByteArray finish();

private:
    struct Impl;
    Impl *m;
};

/// The images of a blob, in order. Throws StreamError on anything but a whole, well-formed
/// stream of this version.
QList<ComponentImage> decodeImages(const QByteArray &bytes);

/// The bytes of a list of images.
QByteArray encodeImages(const QList<ComponentImage> &images);

} // namespace qj::records
