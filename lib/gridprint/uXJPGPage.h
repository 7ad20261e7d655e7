#pragma once
// The paper and margins of a grid report. Paper sizes keep the numbering of the report's paper
// list (A4 is 9), which the RTF export writes into its documents.
#include <QSizeF>

#include <optional>

namespace qj::gridprint {

/// The report's paper sizes, in the order that gives them their numbers.
enum class TQRPaperSize {
    Default,
    Letter,
    LetterSmall,
    Tabloid,
    Ledger,
    Legal,
    Statement,
    Executive,
    A3,
    A4,
    A4Small,
    A5,
    B4,
    B5,
    Folio,
    Quarto,
    qr10X14,
    qr11X17,
    Note,
    Env9,
    Env10,
    Env11,
    Env12,
    Env14,
    CSheet,
    DSheet,
    ESheet,
    Custom
};

enum class TPrinterOrientation { poPortrait, poLandscape };

/// The paper size's number in the list (its position).
inline int paperSizeNumber(TQRPaperSize size) { return int(size); }
/// Portrait width and length of a paper size in millimetres; nullopt for Default and Custom,
/// whose dimensions the paper table does not give.
std::optional<QSizeF> paperDimensions(TQRPaperSize size);

/// Paper, orientation and margins in millimetres. Width and length follow the paper size (and
/// are exchanged in landscape); they can be set only while the paper size is Custom.
class TPGPage {
public:
    double BottomMargin() const { return m_bottom; }
    void SetBottomMargin(double mm) { m_bottom = mm; }
    double LeftMargin() const { return m_left; }
    void SetLeftMargin(double mm) { m_left = mm; }
    double Length() const { return m_length; }
    void SetLength(double mm);
    TPrinterOrientation Orientation() const { return m_orientation; }
    /// Takes the orientation and applies the paper size again.
    void SetOrientation(TPrinterOrientation orientation);
    TQRPaperSize PaperSize() const { return m_paperSize; }
    /// Takes the dimensions from the paper table (Default and Custom keep the present ones).
    void SetPaperSize(TQRPaperSize size);
    double RightMargin() const { return m_right; }
    void SetRightMargin(double mm) { m_right = mm; }
    double TopMargin() const { return m_top; }
    void SetTopMargin(double mm) { m_top = mm; }
    double Width() const { return m_width; }
    void SetWidth(double mm);

    bool isLandscape() const { return m_orientation == TPrinterOrientation::poLandscape; }

private:
    double m_bottom = 20;
    double m_left = 15;
    double m_length = 297;
    TPrinterOrientation m_orientation = TPrinterOrientation::poPortrait;
    TQRPaperSize m_paperSize = TQRPaperSize::A4;
    double m_right = 15;
    double m_top = 20;
    double m_width = 210;
};

} // namespace qj::gridprint
