#pragma once
// GB2312-to-BIG5 conversion through the "GB2BIG" table (unit uXJGB2BIG).
#include <QByteArray>
#include <QString>

namespace qj::controls {

/// The converter component: holds the table, 24,158 entries of two bytes, no header. Entry i is
/// the BIG5 code (lead, trail) of the GB2312 code 0xA1A1 + i, or two blanks where none maps.
class TXJGB2BIG {
public:
    static constexpr int FirstCode = 0xA1A1;
    static constexpr int EntryCount = 24158;

    /// A converter on the table embedded in the program (resources/GB2BIG.bin).
    TXJGB2BIG();
    /// A converter on a given table (a shorter one converts what lies past its end to blanks).
    explicit TXJGB2BIG(QByteArray table);

    const QByteArray &table() const { return m_table; }

    /// The library's one converter on the embedded table (the data module's GB2BIG component).
    static const TXJGB2BIG &shared();

private:
    QByteArray m_table;
};

/// Converts GB2312 bytes to BIG5 bytes: a byte of 160 or less is copied; a byte above 160 and the
/// byte after it are replaced by their table entry (a zero first byte appends nothing).
/// Malformed text (our choice): a pair whose entry lies past the end
/// of the table becomes two blanks, and a byte above 160 that ends the text becomes one blank, so
/// the walk never reads past the table or the text and the byte width of the text is kept.
QByteArray GbToBig5(const TXJGB2BIG &converter, const QByteArray &gbText);

/// The same on Unicode text: encoded as GBK, converted, and decoded as BIG5 (traditional
/// characters); characters with no BIG5 counterpart come back as blanks.
QString GbToBig5Text(const TXJGB2BIG &converter, const QString &text);

} // namespace qj::controls
