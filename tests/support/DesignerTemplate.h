#pragma once
// What the designer's keyboard tests start from: a small template saved in a folder, and the
// object the designer has selected.
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qj::reports::designertest {

/// A one-band template saved in the folder, with a text object on its data band.
inline QString writeOneBandTemplate(const QTemporaryDir &dir)
{
    ReportTemplate t;
    t.title = QStringLiteral("书目");
    t.page.width = 120;
    t.page.height = 80;
    t.ensureBand(BandKind::PageHeader).height = 10;
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = 6;
    ReportObject text;
    text.kind = ObjectKind::Text;
    text.text = QStringLiteral("书名");
    text.rect = QRectF(0, 0, 40, 6);
    data.objects.push_back(text);
    const QString path = dir.filePath(QStringLiteral("books.rmf"));
    EXPECT_TRUE(t.save(path));
    return path;
}

/// The object selected in the designer.
inline const ReportObject &selectedObject(TRMDesigner &designer)
{
    const ReportBand &band = designer.editedTemplate().bands[size_t(designer.selectedBand())];
    return band.objects[size_t(designer.selectedObject())];
}

} // namespace qj::reports::designertest
