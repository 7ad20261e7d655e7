#pragma once
// The data grid's cell editor: a pick list or a button per column, a check box for Yes/No
// fields, and key hints. It is painted on the light yellow of tool tips so the operator sees at
// once which cell is being typed into.
#include "lib/grid/uXJGrid.h"

#include <QDateTime>
#include <QListWidget>

class TXJCustomDBGrid;
class TXJColumn;
class TXJDBGridInplaceEdit;

/// The drop-down pick list. It never takes the focus: the editor keeps it and passes keys on.
/// Typed characters select the first item that begins with them; a pause of more than two
/// seconds starts the search anew.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    static constexpr int SearchRestartMs = 2000;
    static constexpr int MaxSearchLength = 32;

    explicit TPopupListbox(TXJDBGridInplaceEdit *editor);
    QString SearchText() const { return m_searchText; }
    /// The height of one item in pixels.
    int ItemHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TXJDBGridInplaceEdit *m_editor;
    QString m_searchText;
    QDateTime m_searchTime;
};

class TXJDBGridInplaceEdit : public TXJInplaceEdit {
    Q_OBJECT
public:
    enum TEditStyle { esSimple, esEllipsis, esPickList, esDataList };

    explicit TXJDBGridInplaceEdit(TXJCustomDBGrid *grid);
    ~TXJDBGridInplaceEdit() override;

    TEditStyle EditStyle() const { return m_editStyle; }
    TPopupListbox *PickList() const { return m_pickList; }
    /// The open list, if any.
    QWidget *ActiveList() const { return m_activeList; }
    bool ListVisible() const override { return m_listVisible; }
    int ButtonWidth() const { return m_buttonWidth; }
    QRect ButtonRect() const;

    void UpdateContents() override;
    void DropDown();
    void CloseUp(bool accept);

    /// The hint given when the editor takes the focus.
    QString KeyHint() const;

protected:
    void BoundsChanged() override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;

private:
    TXJCustomDBGrid *dbGrid() const;
    TXJColumn *column() const;
    bool isBooleanCell() const;
    bool booleanModifiable() const;
    void toggleBoolean();
    void setEditStyle(TEditStyle style);
    void stopTracking();
    void trackButton(const QPoint &pos);

    int m_buttonWidth;
    TPopupListbox *m_pickList = nullptr;
    QWidget *m_activeList = nullptr;
    TEditStyle m_editStyle = esSimple;
    bool m_listVisible = false;
    bool m_tracking = false;
    bool m_pressed = false;
};
