/*
 * Converts GB2312 text to BIG5 through a two-bytes-per-entry lookup table, taken from the embedded
 * resource or passed in. Single-byte characters pass through; each two-byte character is replaced
 * by its table entry. GbToBig5Text wraps the byte conversion with GBK encoding and BIG5 decoding.
 */
#include "uXJGB2BIG.h"

#include <QFile>
#include <QTextCodec>

// The resource lives in a static library: its initialiser must be referenced to be linked in.
static void initControlsResources() { Q_INIT_RESOURCE(controls); }

namespace qj::controls {

static QByteArray loadEmbeddedTable()
{
    initControlsResources();
    QFile f(QStringLiteral(":/qj/controls/GB2BIG"));
    // A missing resource gives an empty table, so every two-byte pair then converts to two blanks.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

TXJGB2BIG::TXJGB2BIG()
    : m_table(loadEmbeddedTable())
{
}

TXJGB2BIG::TXJGB2BIG(QByteArray table)
    : m_table(std::move(table))
{
}

const TXJGB2BIG &TXJGB2BIG::shared()
{
    // Built on the first call only, which loads the resource once.
    static const TXJGB2BIG converter;
    return converter;
}

QByteArray GbToBig5(const TXJGB2BIG &converter, const QByteArray &gbText)
{
    const QByteArray &table = converter.table();
    const qsizetype n = gbText.size();
    QByteArray out;
    out.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const auto lead = static_cast<unsigned char>(gbText[i]);
        if (lead <= 160) {
            out.append(char(lead));
            continue;
        }
        if (i + 1 >= n) { // a lead byte with no trail byte
            out.append(' ');
            break;
        }
        const auto trail = static_cast<unsigned char>(gbText[++i]);
        // The masking turns codes below FirstCode into large indices. Lead 0xB0, trail 0xA1 gives
        // 0x0F00 = 3840, the entry at bytes 7680 and 7681. Lead 0xA1, trail 0x40 wraps to 0xFF9F =
        // 65439, past the table, so the pair becomes two blanks.
        const qsizetype index = ((lead << 8) + trail - TXJGB2BIG::FirstCode) & 0xFFFF;
        if (index * 2 + 1 >= table.size()) {
            out.append("  ", 2);
            continue;
        }
        // A zero first byte drops the pair from the output entirely.
        if (table[index * 2] == 0)
            continue;
        out.append(table.constData() + index * 2, 2);
    }
    return out;
}

QString GbToBig5Text(const TXJGB2BIG &converter, const QString &text)
{
    static QTextCodec *const gbk = QTextCodec::codecForName("GBK");
    static QTextCodec *const big5 = QTextCodec::codecForName("Big5");
    // Without either codec, the text is returned unchanged.
    if (!gbk || !big5)
        return text;
    return big5->toUnicode(GbToBig5(converter, gbk->fromUnicode(text)));
}

} // namespace qj::controls
