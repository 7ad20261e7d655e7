#pragma once
// The library's combo boxes (unit uXJComboBoxs): TXJCustomComboBox with thin frame lines and the
// focus colour, and TXJComboBox with a picture per item.
#include "uXJStdCtrls.h"

#include <QComboBox>

namespace qj::controls {

/// The platform's combo box styles: csDropDown (typed into, with a list), csSimple (typed into;
/// the list is the drop-down one here), csDropDownList (chosen from the list), and the two
/// owner-drawn list styles.
enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

/// A combo box that takes the information-background colour while focused and, without Ctl3D,
/// a flat frame with lines in LineColor on the sides in FrameStyle. Enter moves on to the next
/// control; the keypad "+" opens or closes the list.
class TXJCustomComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TXJCustomComboBox(QWidget *parent = nullptr);

    TXJFrameStyle FrameStyle() const { return m_frameStyle; }
    void SetFrameStyle(TXJFrameStyle sides);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor &color);
    /// With Ctl3D (the platform's default) the box keeps its 3-D look and draws no lines.
    bool Ctl3D() const { return m_ctl3D; }
    void SetCtl3D(bool on);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color);
    TComboBoxStyle Style() const { return m_style; }
    virtual void SetStyle(TComboBoxStyle style);
    bool DroppedDown() const { return m_dropped; }
    void showPopup() override;
    void hidePopup() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    /// Draws the chosen item in the closed box; the plain box draws its text.
    virtual void paintContents(QPainter &painter, const QRect &area);
    void applyColor(const QColor &color);

private:
    TXJFrameStyle m_frameStyle = fsTop | fsBottom | fsLeft | fsRight;
    QColor m_lineColor = Qt::black;
    QColor m_color;
    bool m_ctl3D = true;
    bool m_dropped = false;
    TComboBoxStyle m_style = TComboBoxStyle::csDropDown;
};

/// A combo box drawing a picture from ImageList before each item's text (the text at the
/// picture's width + 6; 6 without pictures). The picture numbers belong to item positions and
/// read "0" where none was stored. A typed "+" is dropped.
class TXJComboBox : public TXJCustomComboBox {
    Q_OBJECT
public:
    explicit TXJComboBox(QWidget *parent = nullptr);
    ~TXJComboBox() override;

    const TXJImageList &ImageList() const { return m_images; }
    void SetImageList(const TXJImageList &images);
    /// The picture number at a position: the stored one, filling the list with "0" up to it.
    int ImageIndex(int index);
    void SetImageIndex(int index, int image);
    /// The stored numbers, as text.
    const QStringList &ImageIndexes() const { return m_imageIndexes; }
    /// The x at which an item's text starts.
    int TextLeft() const { return (m_images.isEmpty() ? 0 : m_images.first().width()) + 6; }
    /// Draws one item as the list and the closed box show it.
    void DrawItem(QPainter &painter, const QRect &rect, int index, bool selected);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintContents(QPainter &painter, const QRect &area) override;

private:
    class Delegate;
    TXJImageList m_images;
    QStringList m_imageIndexes;
};

} // namespace qj::controls
