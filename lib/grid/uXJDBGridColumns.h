#pragma once
// The data grid's columns and their titles, and the title tree that turns captions with "_" into
// multi-level headings: "借阅_日期" and "借阅_册数" side by side share one "借阅" band.
// Columns know their grid only through ColumnHost, so they and the tree stand on their own.
#include "lib/controls/uXJFieldLink.h"
#include "lib/grid/uXJImeMode.h"
#include "platform/db/Dataset.h"

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QMenu;
class TXJColumn;
class TXJDBGridColumns;

enum class TXJColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };
using enum TXJColumnButtonStyle;

/// What the columns need from the grid that shows them.
class ColumnHost {
public:
    virtual ~ColumnHost() = default;
    virtual QFont hostFont() const = 0;
    virtual QFont hostTitleFont() const = 0;
    virtual QColor hostTitleFontColor() const = 0;
    virtual QColor hostColor() const = 0;
    virtual QColor hostFixedColor() const = 0;
    virtual bool hostReadOnly() const = 0;
    virtual int hostDefaultColWidth() const = 0;
    virtual bool hostShowsTitles() const = 0;
    virtual bool hostLinkActive() const = 0;
    virtual const qj::db::Dataset *hostDataset() const = 0;
    /// True while the grid takes its column layout from the dataset's fields.
    virtual bool hostLayoutFromDataset() const = 0;
    /// The grid's input-method mode, which a column follows unless it has its own.
    virtual TImeMode hostImeMode() const { return imDontCare; }
    /// A column's look changed: repaint it and take its width.
    virtual void hostColumnChanged(TXJColumn *column) = 0;
    /// Columns were added, removed, moved or shown: lay the grid out again.
    virtual void hostColumnsChanged() = 0;
};

class TXJColumnTitle {
public:
    explicit TXJColumnTitle(TXJColumn *column)
        : m_column(column)
    {
    }

    TXJColumn *Column() const { return m_column; }
    Qt::Alignment Alignment() const;
    void SetAlignment(Qt::Alignment alignment);
    QString Caption() const;
    virtual void SetCaption(const QString &caption);
    QColor Color() const;
    void SetColor(const QColor &color);
    QFont Font() const;
    void SetFont(const QFont &font);
    QColor FontColor() const;
    void SetFontColor(const QColor &color);

    QString DefaultCaption() const;
    /// Copies only the values that were assigned on the other title.
    virtual void Assign(const TXJColumnTitle &other);
    virtual void RestoreDefaults();
    virtual ~TXJColumnTitle() = default;

private:
    friend class TXJColumn;
    TXJColumn *m_column;
    QString m_caption;
    std::optional<QFont> m_font;
    std::optional<QColor> m_fontColor;
    QColor m_color;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

class TXJColumn {
public:
    /// The values a column remembers as assigned; the rest follow their defaults.
    enum AssignedValue {
        cvColor = 1 << 0,
        cvWidth = 1 << 1,
        cvFont = 1 << 2,
        cvAlignment = 1 << 3,
        cvReadOnly = 1 << 4,
        cvTitleColor = 1 << 5,
        cvTitleCaption = 1 << 6,
        cvTitleAlignment = 1 << 7,
        cvTitleFont = 1 << 8,
        cvImeMode = 1 << 9,
        cvImeName = 1 << 10,
    };

    explicit TXJColumn(TXJDBGridColumns *collection);
    virtual ~TXJColumn();

    TXJDBGridColumns *Collection() const { return m_collection; }
    ColumnHost *Grid() const;
    int Index() const;
    virtual void SetIndex(int index);
    unsigned AssignedValues() const { return m_assigned; }
    /// True for a column placed by the window (customised), false for one made from the fields.
    bool IsStored() const { return m_stored; }
    void SetStored(bool stored) { m_stored = stored; }

    qj::db::Field *Field() const { return m_field; }
    virtual void SetField(qj::db::Field *field);
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);

    Qt::Alignment Alignment() const;
    virtual void SetAlignment(Qt::Alignment alignment);
    TXJColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TXJColumnButtonStyle style);
    QColor Color() const;
    void SetColor(const QColor &color);
    int DropDownRows() const { return m_dropDownRows; }
    void SetDropDownRows(int rows) { m_dropDownRows = rows < 0 ? 0 : rows; }
    bool Expanded() const { return m_expanded; }
    void SetExpanded(bool expanded);
    QFont Font() const;
    void SetFont(const QFont &font);
    QColor FontColor() const;
    void SetFontColor(const QColor &color);
    /// The column's input-method mode: its own, else the grid's, else don't-care.
    TImeMode ImeMode() const;
    virtual void SetImeMode(TImeMode mode);
    QString ImeName() const;
    virtual void SetImeName(const QString &name);
    /// The pick list, made on first use.
    QStringList &PickList();
    bool HasPickList() const { return m_pickList && !m_pickList->isEmpty(); }
    QMenu *PopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }
    bool ReadOnly() const;
    virtual void SetReadOnly(bool readOnly);
    TXJColumnTitle *Title() const { return m_title.get(); }
    /// The width in pixels; -1 while the column is not showing.
    int Width() const;
    virtual void SetWidth(int width);
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible);
    QPixmap Glyph() const { return m_glyph; }
    void SetGlyph(const QPixmap &glyph);
    bool FixedColumns() const { return m_fixedColumns; }
    void SetFixedColumns(bool on) { m_fixedColumns = on; }
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool on) { m_tabStop = on; }
    bool IMEControl() const { return m_imeControl; }
    void SetIMEControl(bool on) { m_imeControl = on; }

    bool Showing() const { return m_visible; }
    int DefaultWidth() const;
    QString GetDisplayName() const;
    virtual void Assign(const TXJColumn &other);
    virtual void RestoreDefaults();

protected:
    virtual TXJColumnTitle *CreateTitle() { return new TXJColumnTitle(this); }
    void Changed(bool structural = false);

private:
    friend class TXJColumnTitle;
    friend class TXJDBGridColumns;
    friend class TXJCustomDBGrid; // binds fields and visibility while it lays itself out
    TXJDBGridColumns *m_collection;
    qj::db::Field *m_field = nullptr;
    QString m_fieldName;
    QColor m_color;
    int m_width = 0;
    std::unique_ptr<TXJColumnTitle> m_title;
    std::optional<QFont> m_font;
    std::optional<QColor> m_fontColor;
    TImeMode m_imeMode = imDontCare;
    QString m_imeName;
    std::unique_ptr<QStringList> m_pickList;
    QMenu *m_popupMenu = nullptr;
    int m_dropDownRows = 7;
    TXJColumnButtonStyle m_buttonStyle = cbsAuto;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_readOnly = false;
    unsigned m_assigned = 0;
    bool m_visible = true;
    bool m_expanded = true;
    bool m_stored = true;
    bool m_tabStop = true;
    bool m_fixedColumns = false;
    QPixmap m_glyph;
    bool m_imeControl = false;
};

enum class TXJDBGridColumnsState { csDefault, csCustomized };

class TXJDBGridColumns {
public:
    explicit TXJDBGridColumns(ColumnHost *grid)
        : m_grid(grid)
    {
    }
    ~TXJDBGridColumns();

    ColumnHost *Grid() const { return m_grid; }
    int Count() const { return int(m_items.size()); }
    TXJColumn *Items(int index) const { return m_items.at(size_t(index)).get(); }
    TXJColumn *operator[](int index) const { return Items(index); }
    int IndexOf(const TXJColumn *column) const;
    /// A new customised column at the end.
    TXJColumn *Add();
    void Delete(int index);
    void Clear();
    void Move(int from, int to);

    TXJDBGridColumnsState State() const;
    void SetState(TXJDBGridColumnsState state);
    /// Clears the columns and adds one column per field of the dataset: customised columns
    /// (stored) for a window that takes over the layout, default ones for the grid's own layout.
    void RebuildColumns(const qj::db::Dataset *dataset, bool stored = true);
    void RestoreDefaults();

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    int UpdateCount() const { return m_updateCount; }
    /// The collection tells the grid; a column passes itself for a change of look only.
    void Update(TXJColumn *column);

private:
    ColumnHost *m_grid;
    std::vector<std::unique_ptr<TXJColumn>> m_items;
    int m_updateCount = 0;
    bool m_pendingLayout = false;
};

/// A title-tree operation that cannot be carried out; the text is what the operator sees.
class ETitleTreeError : public std::runtime_error {
public:
    explicit ETitleTreeError(const QString &text)
        : std::runtime_error(text.toStdString())
        , m_text(text)
    {
    }
    QString text() const { return m_text; }

private:
    QString m_text;
};

/// A heading band of the title tree; a column's own title is a leaf. The children of a node form
/// a ring: the last child's Next is the first, and the first child's Prev the last, so that a
/// workbook of ten thousand columns gets its ten thousand leaves appended and grouped one step
/// each.
class THeadTreeNode {
public:
    THeadTreeNode(const QString &text, int height, int width)
        : Text(text)
        , Height(height)
        , Width(width)
    {
    }
    ~THeadTreeNode() { FreeAllChild(); }
    THeadTreeNode(const THeadTreeNode &) = delete;
    THeadTreeNode &operator=(const THeadTreeNode &) = delete;

    THeadTreeNode *Host = nullptr;  // parent
    THeadTreeNode *Child = nullptr; // first child
    THeadTreeNode *Next = nullptr;  // next sibling in the ring
    THeadTreeNode *Prev = nullptr;  // previous sibling in the ring
    QString Text;
    int Height = 0;
    int Width = 0;
    bool Drawn = false;
    int Indent = 0;

    /// True when node is this node or lies below it (asked from node upwards).
    bool Find(const THeadTreeNode *node) const;
    /// Appends a child at the end of node's ring; node must be in this tree.
    THeadTreeNode *Add(THeadTreeNode *node, const QString &text, int height, int width);
    /// Inserts a sibling after node; node must be in this tree.
    THeadTreeNode *Insert(THeadTreeNode *after, const QString &text, int height, int width);
    /// Puts a new node in place of the siblings from first to last and makes them its children.
    THeadTreeNode *Group(THeadTreeNode *first, THeadTreeNode *last, int height, const QString &text);
    void FreeAllChild();
    int ChildCount() const;
    std::vector<THeadTreeNode *> Children() const;
    bool IsLeaf() const { return Child == nullptr; }
    void ClearDrawn();
};

struct TXJLeafCol {
    THeadTreeNode *FLeaf = nullptr; // null for a column that is not showing
    TXJColumn *FColumn = nullptr;
};

/// Builds the tree under root for the columns: one leaf per showing column, then one band per run
/// of adjacent captions that share a first word, level by level. leafHeight is title row 0's
/// height. Throws ETitleTreeError when a run cannot be placed.
void BuildTitleTree(THeadTreeNode *root, std::vector<TXJLeafCol> &leaves, const TXJDBGridColumns &columns,
                    int leafHeight);
/// Gives every node its height, the wrapped caption at its width in the title font; returns the
/// root's height (title row 0 is one pixel less).
int CalcTitleHeights(THeadTreeNode *root, const QFont &titleFont, int titleMargin = 5);

/// The bitmaps of the library: "XJDATEBMP", "XJMEMOBMP", "XJBUTTONBMP" (cell-button glyphs) and
/// the indicator pictures; drawn by our own code, one image per name.
QPixmap XJBitmapResource(const QString &name);

/// The display width (in characters) of a field: its own, else one that suits its kind.
int FieldDisplayWidth(const qj::db::Field &field);
/// The text of a value as a grid shows it.
QString FieldDisplayText(const qj::db::Field &field, const QVariant &value);
