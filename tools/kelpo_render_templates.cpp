// kelpo-render-templates: prints every shipped template (report/*.rmf) to a PDF over a made-up
// dataset, so that a change of the report engine can be checked page by page against the PDFs
// of the engine before it (render both with pdftoppm and compare the pictures).
//
//   kelpo-render-templates REPORT_DIR OUT_DIR
#include "lib/gridprint/uXJPrintGrid.h"
#include "platform/db/Currency.h"
#include "platform/db/Dataset.h"
#include "platform/reports/RMReport.h"
#include "platform/ui/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>

#include <cstdio>

using namespace qj::reports;
using qj::db::FieldKind;

namespace {

/// The kind a name is printed as: numbers where a template gives a number format or sums it.
FieldKind kindOf(const ReportTemplate &t, const QString &name)
{
    for (const ReportBand &band : t.bands)
        for (const ReportObject &o : band.objects) {
            if (o.field.compare(name, Qt::CaseInsensitive) == 0 && o.format.contains(QLatin1Char('0')))
                return FieldKind::Currency;
            if (o.field.compare(name, Qt::CaseInsensitive) == 0 && o.format.contains(QLatin1Char(';')))
                return FieldKind::Boolean;
            if (o.text.contains(QStringLiteral("#Sum(") + name, Qt::CaseInsensitive))
                return FieldKind::Currency;
        }
    return FieldKind::Text;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Noto Serif CJK SC"));
    QFont::insertSubstitution(QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"));
    if (argc != 3) {
        std::fprintf(stderr, "usage: kelpo-render-templates REPORT_DIR OUT_DIR\n");
        return 2;
    }
    qj::gridprint::RegisterGridPrintFunctions(); // the program registers them at start too
    qj::setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 30)); });
    const QDir in(QString::fromLocal8Bit(argv[1]));
    QDir out(QString::fromLocal8Bit(argv[2]));
    out.mkpath(QStringLiteral("."));
    int failures = 0;
    for (const QFileInfo &file : in.entryInfoList({QStringLiteral("*.rmf")}, QDir::Files, QDir::Name)) {
        TRMReport report;
        if (!report.load(file.filePath())) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()), qPrintable(report.errorText()));
            ++failures;
            continue;
        }
        const QStringList names = report.reportTemplate().referencedNames();
        std::vector<qj::db::FieldDef> defs;
        for (const QString &name : names)
            defs.push_back({name, kindOf(report.reportTemplate(), name), 100});
        qj::db::MemTable table(defs);
        for (int row = 0; row < 45; ++row) {
            QVariantList values;
            for (const qj::db::FieldDef &d : defs) {
                if (d.kind == FieldKind::Currency)
                    values << QVariant::fromValue(qj::db::Currency::fromDouble(row * 12.5 + 0.35));
                else if (d.kind == FieldKind::Boolean)
                    values << (row % 2 == 0);
                else
                    values << QStringLiteral("%1 %2 图书").arg(d.name).arg(row + 1);
            }
            table.appendRecord(values);
        }
        TRMDBDataSet dataSet(&table);
        report.setDataSet(&dataSet);
        report.setVariable(QStringLiteral("CorpName"), QStringLiteral("示例图书馆"));
        report.setVariable(QStringLiteral("Rcardmemo"), QStringLiteral("一、借书须持证。\n二、按期归还。"));
        const QString pdf = out.filePath(file.completeBaseName() + QStringLiteral(".pdf"));
        if (!report.prepare() || !report.printToPdf(pdf)) {
            std::fprintf(stderr, "%s: not printed\n", qPrintable(file.fileName()));
            ++failures;
            continue;
        }
        std::printf("%s: %d pages\n", qPrintable(pdf), report.pageCount());
    }
    return failures == 0 ? 0 : 1;
}
