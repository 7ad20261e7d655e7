#pragma once
// TXJWizardTree: the step list of a wizard (unit uXJWizardTree): the first and last steps at the
// margin, the pages between them indented, each a coloured box with its caption, joined by lines.
#include "uFormDress.h"

#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>

namespace qj::controls {

class TXJWizardTree : public QWidget, public IXJDressable {
    Q_OBJECT
public:
    /// 133 × 140, teal, white bold-when-current text, the four steps "Start", "First Page",
    /// "Second Page", "Finish", the first current.
    explicit TXJWizardTree(QWidget *parent = nullptr);

    QStringList Items() const { return m_items; }
    /// Copies the steps; a current step past the new end comes back to the last one.
    void SetItems(const QStringList &items);
    int ItemIndex() const { return m_itemIndex; }
    /// −1 up to count − 1; anything else is ignored.
    void SetItemIndex(int index);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &color) { setValue(m_color, color); }
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor &color) { setValue(m_lineColor, color); }
    QColor SelectedBoxColor() const { return m_selectedBoxColor; }
    void SetSelectedBoxColor(const QColor &color) { setValue(m_selectedBoxColor, color); }
    QColor BoxColor() const { return m_boxColor; }
    void SetBoxColor(const QColor &color) { setValue(m_boxColor, color); }
    int HorizontalSpace() const { return m_h; }
    void SetHorizontalSpace(int v) { setValue(m_h, v); }
    int VerticalSpace() const { return m_v; }
    void SetVerticalSpace(int v) { setValue(m_v, v); }
    int BoxHeight() const { return m_boxHeight; }
    void SetBoxHeight(int v) { setValue(m_boxHeight, v); }
    int BoxWidth() const { return m_boxWidth; }
    void SetBoxWidth(int v) { setValue(m_boxWidth, v); }
    int LeftMargin() const { return m_leftMargin; }
    void SetLeftMargin(int v) { setValue(m_leftMargin, v); }
    int TopMargin() const { return m_topMargin; }
    void SetTopMargin(int v) { setValue(m_topMargin, v); }

    /// An item's box and its clickable rectangle (the box and its caption).
    QRect BoxRect(int index) const;
    QRect ItemRect(int index) const;

    /// Asked before the current step changes; clearing allowChange keeps it.
    std::function<void(QObject *sender, int newItemIndex, bool &allowChange)> OnChanging;
    std::function<void(QObject *sender)> OnChange;

    /// Translates each step's caption.
    void DressControl(const TXJDressContext &context) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    template <class T>
    void setValue(T &member, const T &value)
    {
        if (member == value)
            return;
        member = value;
        update();
    }
    int rowTop(int index) const { return m_topMargin + m_v + index * (2 * m_v + m_boxHeight); }
    int boxLeft(int index) const;
    int textLeft(int index) const;
    QStringList m_items;
    int m_itemIndex = 0;
    QColor m_color, m_lineColor, m_selectedBoxColor, m_boxColor;
    int m_h = 4, m_v = 8, m_boxHeight = 17, m_boxWidth = 16, m_leftMargin = 4, m_topMargin = 4;
};

} // namespace qj::controls
