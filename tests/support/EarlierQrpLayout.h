#pragma once
// Saved pages in the layout earlier builds wrote: files users already have, which today's
// reader must still open, written here as those builds wrote them.
#include "platform/reports/PreparedPages.h"
#include "platform/reports/RMReport.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QtEndian>

#include <cstring>

namespace qj::reports::testsupport {

/// A "*.QRP" file as earlier builds kept pages: the header (version 1), then the title and the
/// pages as one Qt data stream, fonts as their descriptions and pictures left out.
inline QByteArray streamQrpFile(const TRMReport &report)
{
    QByteArray header(PreparedHeaderSize, '\0');
    std::memcpy(header.data(), "KELPOQRP", 8);
    qToLittleEndian<quint16>(1, header.data() + 8);
    qToLittleEndian<qint32>(report.pageCount(), header.data() + 12);
    QByteArray body;
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << report.title() << qint32(report.pageCount());
    for (const ReportPage &page : report.pages()) {
        out << page.size << qint32(page.items.size());
        for (const PageItem &item : page.items)
            out << qint32(item.kind) << item.rect << item.text << item.font.toString() << qint32(item.align)
                << item.wordWrap << qint32(item.frame) << item.color << item.fill << item.penWidth
                << item.keepAspect << QByteArray() << false;
    }
    return header + body;
}

} // namespace qj::reports::testsupport
