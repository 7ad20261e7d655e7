#pragma once
// The outlook bar (unit uXJOutBar): a stack of panel tabs of which one is open and shows a
// scrolling column of picture buttons. Clicking a tab opens its panel; clicking a button fires
// its event. Painted in fixed colours, not the bar's own.
#include "uFormDress.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace qj::controls {

/// The bar's list of same-sized pictures (the platform's image list); a bar forgets a list that
/// goes away.
class TXJOutImages : public QObject {
    Q_OBJECT
public:
    explicit TXJOutImages(const QSize &size, QObject *parent = nullptr)
        : QObject(parent)
        , m_size(size)
    {
    }
    QSize Size() const { return m_size; }
    int Add(const QImage &image)
    {
        m_images.append(image);
        return int(m_images.size()) - 1;
    }
    QImage Image(int index) const
    {
        return index >= 0 && index < m_images.size() ? m_images.at(index) : QImage();
    }
    int Count() const { return int(m_images.size()); }

private:
    QSize m_size;
    QList<QImage> m_images;
};

struct TSWOutButton {
    QRect ItemRect;  ///< set by the layout: the whole row
    QRect ImageRect; ///< set by the layout: the framed picture
    QString Text;
    int ImageIndex = -1;
    std::function<void()> onClick;
    int versionIndex = 0;
};

struct TSWOutPanel {
    QRect TabRect; ///< set by the layout
    QString Text;
    std::vector<TSWOutButton> Buttons;
    std::function<void()> onClick;
    bool SmallImages = false; ///< small pictures left of the text, else large ones above it
    int VersionIndex = 0;
    int IsService = 0;
};

class TXJOutBar : public QWidget, public IXJDressable {
    Q_OBJECT
public:
    explicit TXJOutBar(QWidget *parent = nullptr);

    /// The panels; call Changed() after changing them.
    std::vector<TSWOutPanel> &Panels() { return m_panels; }
    const std::vector<TSWOutPanel> &Panels() const { return m_panels; }
    /// Lays the bar out again from the open panel's first button and repaints it.
    void Changed();

    int PanelIndex() const { return m_panelIndex; }
    void SetPanelIndex(int index);
    int TabHeight() const { return m_tabHeight; }
    void SetTabHeight(int height);
    TXJOutImages *Images() const { return m_images; }
    void SetImages(TXJOutImages *list) { m_images = list; }
    TXJOutImages *SmallImages() const { return m_smallImages; }
    void SetSmallImages(TXJOutImages *list) { m_smallImages = list; }
    /// At design time the loading rule keeps every panel and a click on a tab opens it.
    bool DesignTime = false;
    std::function<void()> OnClick;

    // The layout, for the tests and the painting.
    QRect PageRect() const { return m_page; }
    int FirstVisible() const { return m_first; }
    int LastVisible() const { return m_last; }
    bool UpArrowShown() const { return m_upShown; }
    bool DownArrowShown() const { return m_downShown; }
    QRect UpArrowRect() const { return m_upRect; }
    QRect DownArrowRect() const { return m_downRect; }
    bool Scrolling() const { return m_timer.isActive(); }
    int HoveredTab() const { return m_hotTab; }
    int HoveredButton() const { return m_hotButton; }
    /// One tick of the auto-scroll timer.
    void AutoScrollTick();

    void DressControl(const TXJDressContext &context) override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void layoutTabs();
    void layoutPage();
    TXJOutImages *listOf(const TSWOutPanel &panel) const;
    int tabAt(const QPoint &pos) const;
    int buttonAt(const QPoint &pos, bool imageOnly) const;
    void applyLoadingRule();

    std::vector<TSWOutPanel> m_panels;
    QRect m_page;
    QTimer m_timer;
    int m_first = 0, m_last = -1;
    QRect m_upRect, m_downRect;
    bool m_upShown = false, m_upHeld = false, m_downShown = false, m_downHeld = false;
    int m_panelIndex = 0; ///< a new bar opens its first panel
    int m_tabHeight = 23;
    int m_pressedTab = -1, m_pressedButton = -1, m_hotButton = -1, m_hotTab = -1;
    QPointer<TXJOutImages> m_images, m_smallImages;
    bool m_loaded = false;
};

} // namespace qj::controls
