#pragma once
// The library's panel (unit uXJStdCtrls, the panel half): a tiled picture that nested panels
// continue as one pattern, 3-D bevels, and a splitter mode in which the operator drags the
// panel's inner edge to resize it.
#include "uFormDress.h"

#include <QFrame>
#include <QPixmap>

#include <memory>

class QSvgRenderer;

namespace qj::controls {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };
/// Where the panel stands in its parent; the inner edge (the one toward the neighbouring area)
/// follows from it: bottom for alTop, top for alBottom, right for alLeft, left for alRight.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TXJPanel : public QFrame {
    Q_OBJECT
public:
    explicit TXJPanel(QWidget *parent = nullptr);
    ~TXJPanel() override;

    QPixmap Picture() const { return m_picture; }
    void SetPicture(const QPixmap &picture);
    /// A drawing (SVG, the metafile of this system) as the picture: the panel itself draws it
    /// stretched over its face; nested panels tile it at its own size. An empty drawing clears.
    void SetPictureDrawing(const QByteArray &svg);
    bool PictureIsDrawing() const { return m_drawing != nullptr; }
    bool Splitter() const { return m_splitter; }
    void SetSplitter(bool on);
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign align);
    TPanelBevel BevelOuter() const { return m_bevelOuter; }
    void SetBevelOuter(TPanelBevel bevel);
    TPanelBevel BevelInner() const { return m_bevelInner; }
    void SetBevelInner(TPanelBevel bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void SetBorderWidth(int width);
    QString Caption() const { return m_caption; }
    /// Sets the caption (in traditional characters in language mode 2).
    void SetCaption(const QString &caption);
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    QString ParentName; ///< kept only

    /// The offset of this panel's picture pattern: the insets and positions of the picture-less
    /// panels between it and the nearest enclosing panel with a picture (and that panel).
    struct Background {
        const TXJPanel *owner = nullptr; // the panel whose picture is tiled; nullptr: none
        QPoint offset;
    };
    Background FindBackground() const;
    /// True where a press starts the splitter's drag (the strip along the inner edge).
    bool InSizingStrip(const QPoint &pos) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int frameInset() const;
    void updateMargins();
    QPixmap m_picture;
    std::unique_ptr<QSvgRenderer> m_drawing;
    TXJLanguageMemory m_language;
    bool m_splitter = false;
    TAlign m_align = TAlign::alNone;
    TPanelBevel m_bevelOuter = TPanelBevel::bvRaised;
    TPanelBevel m_bevelInner = TPanelBevel::bvNone;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignCenter;
    bool m_dragging = false;
    QPoint m_dragStart;
    int m_startExtent = 0;
};

} // namespace qj::controls
