#pragma once
// The template designer: bands stacked on a page canvas, objects placed, moved and resized with
// the mouse (Ctrl+arrows move, Shift+arrows resize), properties and fonts set in a side panel.
#include "platform/reports/DesignCanvas.h"
#include "platform/reports/ReportTemplate.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TRMReport;

class TRMDesigner : public QDialog, private qj::reports::DesignHost {
    Q_OBJECT
public:
    explicit TRMDesigner(TRMReport *report, QWidget *parent = nullptr);
    ~TRMDesigner() override;

    qj::reports::ReportTemplate &editedTemplate() override { return m_template; }
    QString filePath() const { return m_path; }
    bool isModified() const { return m_modified; }

    // Selection: a band, and optionally an object on it (-1 for none).
    int selectedBand() const override { return m_band; }
    int selectedObject() const override { return m_object; }
    void select(int band, int object) override;
    /// Where a band's objects are drawn on the canvas (pixels; its first cell for labels).
    QRectF bandArea(int band) const;

    /// Adds an object of that kind to the selected band (at pos in mm, or a free spot) and
    /// selects it; false when there is no band.
    bool addObject(qj::reports::ObjectKind kind, std::optional<QPointF> pos = std::nullopt) override;
    void deleteSelected() override;
    /// Moves or resizes the selected object by millimetres.
    void moveSelected(double dx, double dy) override;
    void resizeSelected(double dw, double dh) override;
    void setSelectedFont(const QFont &font);
    /// Adds a band of that kind, in the selected band's span when the kind is one each span
    /// has; selects the one there is instead of making a second.
    void addBand(qj::reports::BandKind kind);
    void removeSelectedBand();

    bool save();
    bool saveAs();
    bool saveTo(const QString &path);
    void preview();

    /// Called by the canvas after the mouse changed the template.
    void templateChanged(bool structure = false) override;
    /// The insert tool waiting for a click on the canvas (nullopt: none).
    std::optional<qj::reports::ObjectKind> pendingTool() const override { return m_tool; }
    void clearTool() override;
    QStringList fieldNames() const;

public slots:
    void reject() override;

private:
    void buildUi();
    void refreshBands();
    void refreshProperties();
    void applyProperties();
    void chooseFont();
    /// Moves the selected band to another span (0 based); refused, with a word in the status
    /// line, when that span has a band of the kind already.
    bool moveBandToSpan(int span);
    void choosePicture();
    void setModified(bool modified);
    qj::reports::ReportObject *currentObject();
    qj::reports::ReportBand *currentBand();

    TRMReport *m_report;
    qj::reports::ReportTemplate m_template;
    QString m_path;
    bool m_modified = false;
    bool m_updating = false;
    int m_band = -1;
    int m_object = -1;
    std::optional<qj::reports::ObjectKind> m_tool;

    qj::reports::DesignCanvas *m_canvas = nullptr;
    QScrollArea *m_scroll = nullptr;
    QListWidget *m_bandList = nullptr;
    QComboBox *m_bandKind = nullptr;
    QLabel *m_status = nullptr;
    QComboBox *m_zoom = nullptr;

    // Property panel.
    QFormLayout *m_form = nullptr;
    QLabel *m_kindLabel = nullptr;
    QLineEdit *m_title = nullptr;
    QDoubleSpinBox *m_pageW = nullptr, *m_pageH = nullptr;
    QDoubleSpinBox *m_marginL = nullptr, *m_marginT = nullptr, *m_marginR = nullptr, *m_marginB = nullptr;
    QDoubleSpinBox *m_bandH = nullptr, *m_columnGap = nullptr, *m_columnW = nullptr;
    QSpinBox *m_columns = nullptr;
    QSpinBox *m_rowsPerPage = nullptr;
    QSpinBox *m_span = nullptr;       // shown 1 based, as the band list names spans
    QLineEdit *m_groupExpr = nullptr; // group headers: where a new group starts
    QPushButton *m_groupExprButton = nullptr;
    QDoubleSpinBox *m_x = nullptr, *m_y = nullptr, *m_w = nullptr, *m_h = nullptr;
    QLineEdit *m_text = nullptr;
    QPushButton *m_exprButton = nullptr; // expression objects: the function list
    QComboBox *m_field = nullptr;
    QLineEdit *m_format = nullptr;
    QComboBox *m_align = nullptr;
    QCheckBox *m_frame = nullptr;
    QCheckBox *m_wrap = nullptr;
    QDoubleSpinBox *m_pen = nullptr;
    QComboBox *m_symbology = nullptr;
    QCheckBox *m_showText = nullptr;
    QPushButton *m_picture = nullptr;
    QPushButton *m_font = nullptr;
};

/// Opens the designer on the report's template (an empty one when nothing is loaded), modal
/// through the prompt seam; a saved template is handed back to the report.
void designReport(TRMReport &report, QWidget *parent = nullptr);
