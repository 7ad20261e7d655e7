#pragma once
// A grid printer that lays out only its frame (page header and footer, titles and summary),
// the ground for testing the settings, expression lines and panels of the grid printing.
#include "lib/gridprint/uXJPrintCustomGrid.h"

#include <QString>

class FramePrinter : public qj::gridprint::TPrintCustomGrid {
public:
    bool buildSucceeds = true;
    QString exportedTo;

    void Execute(bool) override {}
    bool BuildReport() override
    {
        CreateReport();
        BuildPageFooterBand();
        BuildTitleBand(bandOf(qj::reports::BandKind::ColumnHeader));
        BuildSummaryBand(bandOf(qj::reports::BandKind::Summary));
        return buildSucceeds;
    }
    void ExportText(const QString &fileName) override { exportedTo = fileName; }
    void ExportRTF(const QString &fileName) override { exportedTo = fileName; }
};
