#pragma once
// The report template: a page, its bands and the objects on them, read from and written to the
// self-describing JSON format described in report/FORMAT.txt. All lengths are millimetres.
#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

namespace qj::reports {

enum class ObjectKind { Text, Field, Line, Rect, Picture, Barcode, Expression };
enum class BandKind {
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    Filler,
    PageSum,
    DataFooter,
    PageFooter,
    Summary
};

/// Sides of a frame drawn around a text or field object.
enum FrameSide { FrameNone = 0, FrameLeft = 1, FrameTop = 2, FrameRight = 4, FrameBottom = 8, FrameAll = 15 };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QRectF rect;                  // in the band: x, y from the band's (or label cell's) top left
    QString text;                 // Text: literal with [Field] and [#Page]-style expressions;
                                  // Barcode: data when no field is given; Expression: the
                                  // expression (the file's "expression")
    QString field;                // Field, Barcode, Picture: the dataset field
    QString format;               // Field: number format "0.00" or date format "yyyy-MM-dd";
                                  // Expression: its mask (the file's "mask")
    QString master;               // Expression: the band whose records its aggregates take
    bool resetAfterPrint = false; // Expression: aggregates start again after each print
    QString fontFamily = QStringLiteral("宋体");
    double fontSize = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool wordWrap = false;
    bool autoSize = false;    // texts: the box takes the width of the widest line
    bool autoStretch = false; // texts: lines beyond the box go on the next page
    int frame = FrameNone;
    QColor color = Qt::black;
    QColor fill;           // invalid: transparent
    double penWidth = 0.2; // lines, rectangles and frames
    QString symbology = QStringLiteral("code128");
    bool showText = true;   // barcode: human-readable text under the bars
    QString file;           // Picture: image file (relative to the program's folder)
    QByteArray imageData;   // Picture: embedded image (base64 in the file)
    bool keepAspect = true; // Picture

    QFont font() const;
    void setFont(const QFont &font);
    /// The name shown in the designer's object list.
    QString caption() const;
};

struct ReportBand {
    BandKind kind = BandKind::MasterData;
    double height = 8;
    // Master data only: labels across the page. columnWidth 0 divides the width evenly.
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    // Wide reports print their columns in spans: every span prints the records again from the
    // first, on pages of its own with its own column header. Page header, page footer and
    // summary are shared by all spans (their span is 0).
    int span = 0;
    QString expression; // GroupHeader: a new group starts where its value changes
    std::vector<ReportObject> objects;
};

struct ReportPageSetup {
    double width = 210; // as printed (landscape pages are wider than high)
    double height = 297;
    double marginLeft = 15, marginTop = 12, marginRight = 15, marginBottom = 12;
    QRectF printable() const
    {
        return QRectF(marginLeft, marginTop, width - marginLeft - marginRight,
                      height - marginTop - marginBottom);
    }
    bool landscape() const { return width > height; }
};

class ReportTemplate {
public:
    QString title;
    ReportPageSetup page;
    std::vector<ReportBand> bands; // kept in print order: see sortBands()
    /// Above 0: every page holds exactly this many data rows, the last page filled up with the
    /// filler band; 0: rows flow down each page as far as they fit.
    int rowsPerPage = 0;

    /// Reads a template file; false (and an error text) when it is missing or not a template.
    bool load(const QString &path, QString *error = nullptr);
    bool save(const QString &path, QString *error = nullptr) const;
    bool fromJson(const QByteArray &json, QString *error = nullptr);
    QByteArray toJson() const;

    /// The names the objects print from: fields of field, barcode and picture objects and the
    /// [Name] expressions of texts (variables included; [#...] functions excluded).
    QStringList referencedNames() const;

    ReportBand *band(BandKind kind, int span = 0);
    const ReportBand *band(BandKind kind, int span = 0) const;
    /// How many spans the template prints (1 + the highest span of its bands).
    int spanCount() const;
    /// Adds the band (or returns the one there is); bands stay in print order.
    ReportBand &ensureBand(BandKind kind, int span = 0);
    void sortBands();
};

QString bandKindName(BandKind kind);    // the file's name: "pageHeader" ...
QString bandKindCaption(BandKind kind); // shown to the user: "页眉" ...
/// A band as the designer names it: its kind, the span when it is not the first, the group
/// expression of a group header ("分组头 [Kind]", "主数据 第2拼页").
QString bandCaption(const ReportBand &band);
QString objectKindName(ObjectKind kind);
QString objectKindCaption(ObjectKind kind);
QList<BandKind> allBandKinds();

} // namespace qj::reports
