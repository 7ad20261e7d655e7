#pragma once
// TXJCustomDBVGrid / TXJDBVGrid: one record of a data source shown on its side. Each field is a
// row, its title in the fixed column on the left and the current record's value beside it; the
// fixed row on top shows the record's state. It is a field grid as the data grid is: their column
// model (a row is a TXJColumn), option flags, pick lists, cell-button rules and the way typed text
// reaches a field are one; what is its own is the key table of a single-record view, the
// record-operation mode (DBGridMode) and the title column's width.
#include "lib/controls/uXjIMEPad.h"
#include "lib/grid/FieldGrid.h"

#include <QDateTime>
#include <QListWidget>

#include <functional>
#include <vector>

namespace qj::records {

/// Which record operations the keys may perform.
enum TDBGridModeFlag : quint8 { dmDelete = 1, dmAppend = 2, dmInsert = 4, dmNext = 8 };
Q_DECLARE_FLAGS(TDBGridMode, TDBGridModeFlag)

/// A field row and its title: the data grid's column and title.
using TVColumn = TXJColumn;
using TVColumnTitle = TXJColumnTitle;
using TXJDBVGridColumns = TXJDBGridColumns;

class TXJCustomDBVGrid;

/// The grid's end of its data source: one record buffered.
class TVGridDataLink : public FieldGridLink {
public:
    explicit TVGridDataLink(TXJCustomDBVGrid *grid);

protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void recordChanged(qj::db::Field *field) override;
    void editingChanged() override;

private:
    TXJCustomDBVGrid *m_grid;
};

class TDBVGridInplaceEdit;

class TXJCustomDBVGrid : public FieldGrid {
    Q_OBJECT
    friend class TVGridDataLink;
    friend class TDBVGridInplaceEdit;

public:
    explicit TXJCustomDBVGrid(QWidget *parent = nullptr);
    ~TXJCustomDBVGrid() override;

    void setDataSource(qj::db::DataSource *source);
    void setOptions(TXJDBGridOptions options);
    void setReadOnly(bool readOnly);
    TDBGridMode DBGridMode() const { return m_mode; }
    void setDBGridMode(TDBGridMode mode) { m_mode = mode; }
    int TitlesWidth() const { return m_titlesWidth; }
    void setTitlesWidth(int width);
    void setTitleFont(const QFont &font);
    TVGridDataLink &DataLink() { return m_dataLink; }

    /// The field row of the current cell.
    int SelectedIndex() const override { return Row() - rowOffset(); }
    void setSelectedIndex(int index);

    /// The selected records (multi-selection), by bookmark.
    int SelectedCount() const { return int(m_selected.size()); }
    bool CurrentRowSelected() const;
    void setCurrentRowSelected(bool selected);
    void ClearSelection();

    /// Lays the rows out again from the columns and the data source.
    void LayoutChanged();
    /// The candidate pad rows with IMEControl fill.
    qj::controls::TXjIMEPad *ImePad() const { return m_imePad; }

    std::function<void(QObject *sender, const QString &cellText, qj::controls::TXjIMEPad *&imePad)>
        OnCellTextChange;
    std::function<void(QObject *sender, int itemIndex, QString &code)> OnCellImeCode;
    std::function<void(QObject *sender, const QString &hint)> OnHotKeyHint;
    std::function<void(TVColumn *column)> OnCellClick;
    std::function<void(TVColumn *column)> OnTitleClick;
    std::function<void(QObject *sender)> OnColEnter;
    std::function<void(QObject *sender, bool &canExit)> OnColExit;
    std::function<void(QObject *sender)> OnEditButtonClick;
    /// The grid's own key-down event, before its key table (a window's Enter handling); true
    /// when it used the key.
    std::function<bool(QObject *sender, QKeyEvent *event)> OnKeyDown;

    /// The cell button: OnEditButtonClick, else (unless read-only) the date picker for a date
    /// field or the field lookup for any other.
    virtual void EditButtonClick();

    // ColumnHost
    QColor hostTitleFontColor() const override { return Qt::black; }
    /// A row's field or look changed: its field is bound anew.
    void hostColumnChanged(TXJColumn *) override { LayoutChanged(); }
    void hostColumnsChanged() override { LayoutChanged(); }

    bool KeyDown(QKeyEvent *event) override;

protected:
    void DrawCell(QPainter &painter, int col, int row, const QRect &rect, TSWGridDrawState state) override;
    TXJInplaceEdit *CreateEditor() override;
    bool CanEditShow() const override;
    bool StartEditModify() override;
    QString GetEditText(int col, int row) override;
    bool SelectCell(int col, int row) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int rowOffset() const { return (m_options & dgIndicator) ? 1 : 0; }
    int valueCol() const { return (m_options & dgTitles) ? 1 : 0; }
    bool datasetCanModify() const;
    bool editable(int fieldRow) const;
    /// Stores pending text and asks OnColExit; false when refused.
    bool allowColExit();
    /// Moves to another record by keys with the rules of DBGridMode; false when it did not.
    bool moveRecord(int distance, bool shift);
    /// Appends a record when DBGridMode and the dataset allow it; true when it did.
    bool appendRecord();
    /// Selects the first (last) editable row.
    void selectEdge(bool last);
    void tabMove(bool back);
    void resetLink();
    void deleteRecords();
    void toggleBoolean();
    void imePadPressed();
    void dataChanged();
    FieldGridLink &fieldLink() override { return m_dataLink; }
    const FieldGridLink &fieldLink() const override { return m_dataLink; }

    TVGridDataLink m_dataLink;
    TDBGridMode m_mode = TDBGridMode(dmDelete | dmAppend | dmInsert);
    int m_titlesWidth = 100;
    std::vector<qj::db::Dataset::Bookmark> m_selected;
    qj::controls::TXjIMEPad *m_imePad = nullptr;
    bool m_inLayout = false;
};

/// The editor of a field row: a pick list or an ellipsis button, key hints and the pad.
class TDBVGridInplaceEdit : public TXJInplaceEdit {
    Q_OBJECT
public:
    enum TEditStyle { esSimple, esEllipsis, esPickList };
    static constexpr int SearchRestartMs = 2000;
    static constexpr int MaxSearchLength = 32;

    explicit TDBVGridInplaceEdit(TXJCustomDBVGrid *grid);
    TEditStyle EditStyle() const { return m_style; }
    QListWidget *PickList() const { return m_list; }
    bool ListVisible() const override { return m_list->isVisible(); }
    QRect ButtonRect() const;
    QString KeyHint() const;
    void DropDown();
    void CloseUp(bool accept);
    void UpdateContents() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    TXJCustomDBVGrid *vgrid() const { return static_cast<TXJCustomDBVGrid *>(Grid()); }
    void typeAhead(const QString &text);
    QListWidget *m_list;
    TEditStyle m_style = esSimple;
    QString m_search;
    QDateTime m_searchTime;
};

/// The vertical grid as windows place it.
class TXJDBVGrid : public TXJCustomDBVGrid {
    Q_OBJECT
public:
    explicit TXJDBVGrid(QWidget *parent = nullptr)
        : TXJCustomDBVGrid(parent)
    {
    }
};

} // namespace qj::records

Q_DECLARE_OPERATORS_FOR_FLAGS(qj::records::TDBGridMode)
