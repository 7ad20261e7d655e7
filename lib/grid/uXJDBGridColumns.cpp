/*
 * Grid columns whose look (colour, font, width, alignment, read-only state, input method, title)
 * falls back to the bound field, then the grid's ColumnHost, then fixed defaults, unless the
 * matching bit in the column's m_assigned mask says the value was set. Every change goes through
 * Changed to the collection's Update, which tells the host about one column or the whole layout.
 * BeginUpdate/EndUpdate nesting folds a burst of changes into a single hostColumnsChanged. The
 * title tree turns captions split by "_" into bands, using rings of sibling nodes, and caches the
 * wrapped caption heights it measures. The glyphs are drawn here and cached by name.
 */
#include "uXJDBGridColumns.h"

#include "lib/controls/uXJBitmaps.h"

#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using qj::db::Field;
using qj::db::FieldKind;

// Title colour used when the column has no grid to ask.
static const QColor kButtonFace(0xF0, 0xF0, 0xF0);
// Cell colour used when the column has no grid to ask.
static const QColor kWindowColor(Qt::white);

// ---------------------------------------------------------------- field helpers

int FieldDisplayWidth(const Field &field)
{
    // A width the field carries itself wins over the per-kind guess; for example, a Text field of
    // size 0 with no display width gives 20 characters.
    if (field.displayWidth() > 0)
        return field.displayWidth();
    switch (field.kind()) {
    case FieldKind::Text:
        return field.size() > 0 ? field.size() : 20;
    case FieldKind::Date:
        return 10;
    case FieldKind::Long:
    case FieldKind::AutoNumber:
        return 11;
    case FieldKind::Short:
        return 6;
    case FieldKind::Boolean:
        return 5;
    case FieldKind::Currency:
        return 12;
    default:
        return 10;
    }
}

QString FieldDisplayText(const Field &field, const QVariant &value)
{
    // A memo shows its first line in a cell; everything else as a control shows it.
    if (field.kind() == FieldKind::Memo && value.isValid() && !value.isNull())
        return value.toString().section(QLatin1Char('\n'), 0, 0);
    // Null or invalid memo values also come here, as do all other kinds.
    return qj::controls::FieldValueText(field, value);
}

// ---------------------------------------------------------------- TXJColumnTitle

Qt::Alignment TXJColumnTitle::Alignment() const
{
    // The title's assigned bits live in the owning column's m_assigned mask, next to the column's
    // own bits.
    return (m_column->m_assigned & TXJColumn::cvTitleAlignment) ? m_alignment : Qt::AlignLeft;
}

void TXJColumnTitle::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    // Setting the bit pins the value, so later changes to the default no longer reach this title.
    m_column->m_assigned |= TXJColumn::cvTitleAlignment;
    m_column->Changed();
}

QString TXJColumnTitle::DefaultCaption() const
{
    // With no bound field this returns the stored field name, which is empty for a column that
    // never had one.
    if (Field *f = m_column->Field())
        return f->displayLabel();
    return m_column->FieldName();
}

QString TXJColumnTitle::Caption() const
{
    // An assigned caption shows even when the field's label changes afterwards.
    return (m_column->m_assigned & TXJColumn::cvTitleCaption) ? m_caption : DefaultCaption();
}

void TXJColumnTitle::SetCaption(const QString &caption)
{
    // Only a stored (customised) column keeps a caption of its own.
    if (m_column->IsStored()) {
        m_caption = caption;
        m_column->m_assigned |= TXJColumn::cvTitleCaption;
    } else if (ColumnHost *g = m_column->Grid(); g && g->hostLinkActive() && m_column->Field()) {
        // A default column has no caption of its own: it shows the field's label.
        m_column->Field()->setDisplayLabel(caption);
    }
    // Runs even when the caption was neither kept nor passed to the field, for example for a
    // default column while the link is inactive.
    m_column->Changed();
}

QColor TXJColumnTitle::Color() const
{
    // Order is: own colour, then the grid's fixed colour, then the button face.
    if (m_column->m_assigned & TXJColumn::cvTitleColor)
        return m_color;
    if (ColumnHost *g = m_column->Grid())
        return g->hostFixedColor();
    return kButtonFace;
}

void TXJColumnTitle::SetColor(const QColor &color)
{
    m_color = color;
    m_column->m_assigned |= TXJColumn::cvTitleColor;
    m_column->Changed();
}

QFont TXJColumnTitle::Font() const
{
    // Needs both the bit and a stored font, because SetFontColor and Assign share cvTitleFont with
    // the font itself.
    if ((m_column->m_assigned & TXJColumn::cvTitleFont) && m_font)
        return *m_font;
    if (ColumnHost *g = m_column->Grid())
        return g->hostTitleFont();
    return m_column->Font();
}

void TXJColumnTitle::SetFont(const QFont &font)
{
    m_font = font;
    m_column->m_assigned |= TXJColumn::cvTitleFont;
    m_column->Changed();
}

QColor TXJColumnTitle::FontColor() const
{
    // After SetFont alone, the bit is set but no colour is stored, so the grid's title font colour
    // still applies.
    if ((m_column->m_assigned & TXJColumn::cvTitleFont) && m_fontColor)
        return *m_fontColor;
    if (ColumnHost *g = m_column->Grid())
        return g->hostTitleFontColor();
    return m_column->FontColor();
}

void TXJColumnTitle::SetFontColor(const QColor &color)
{
    // Fills m_font with the font in effect now, so that once cvTitleFont is set the title keeps
    // that font instead of dropping back to the grid's.
    if (!m_font)
        m_font = Font();
    m_fontColor = color;
    m_column->m_assigned |= TXJColumn::cvTitleFont;
    m_column->Changed();
}

void TXJColumnTitle::Assign(const TXJColumnTitle &other)
{
    // Goes by the other column's bits and uses the setters, so each copied value fires Changed,
    // and a caption sent to an unstored column lands on the field's label.
    const unsigned a = other.m_column->m_assigned;
    if (a & TXJColumn::cvTitleAlignment)
        SetAlignment(other.m_alignment);
    if (a & TXJColumn::cvTitleColor)
        SetColor(other.m_color);
    if (a & TXJColumn::cvTitleCaption)
        SetCaption(other.m_caption);
    if (a & TXJColumn::cvTitleFont) {
        // Font and colour are copied as they stand, with no Changed, since they share one bit.
        m_font = other.m_font;
        m_fontColor = other.m_fontColor;
        m_column->m_assigned |= TXJColumn::cvTitleFont;
    }
}

void TXJColumnTitle::RestoreDefaults()
{
    // Clears only the title's four bits; the column's own assigned values stay.
    m_column->m_assigned &= ~unsigned(TXJColumn::cvTitleColor | TXJColumn::cvTitleCaption |
                                      TXJColumn::cvTitleAlignment | TXJColumn::cvTitleFont);
    m_caption.clear();
    m_font.reset();
    m_fontColor.reset();
    m_column->Changed();
}

// ---------------------------------------------------------------- TXJColumn

TXJColumn::TXJColumn(TXJDBGridColumns *collection)
    : m_collection(collection)
    , m_title(nullptr)
{
    // The title is made through CreateTitle once the column's members exist.
    m_title.reset(CreateTitle());
}

TXJColumn::~TXJColumn() = default;

// Null for a column that belongs to no collection.
ColumnHost *TXJColumn::Grid() const { return m_collection ? m_collection->Grid() : nullptr; }

// A linear search of the collection; -1 when detached.
int TXJColumn::Index() const { return m_collection ? m_collection->IndexOf(this) : -1; }

void TXJColumn::SetIndex(int index)
{
    // Move ignores a bad current index and clamps the target.
    if (m_collection)
        m_collection->Move(Index(), index);
}

// A structural change passes nullptr, so the host lays out again; a change of look passes this
// column alone to hostColumnChanged.
void TXJColumn::Changed(bool structural)
{
    if (m_collection)
        m_collection->Update(structural ? nullptr : this);
}

void TXJColumn::SetField(qj::db::Field *field)
{
    // Setting the same field again returns without notifying.
    if (field == m_field)
        return;
    m_field = field;
    // A null field keeps the old name, so the column can be bound again by name.
    if (field)
        m_fieldName = field->name();
    Changed(true);
}

void TXJColumn::SetFieldName(const QString &name)
{
    m_fieldName = name;
    // Cleared first, so without a grid or dataset the column is left unbound.
    m_field = nullptr;
    if (ColumnHost *g = Grid(); g && g->hostDataset())
        m_field = g->hostDataset()->findField(name);
    Changed(true);
}

Qt::Alignment TXJColumn::Alignment() const
{
    if (m_assigned & cvAlignment)
        return m_alignment;
    // Unbound columns and non-numeric fields align left; numeric fields align right.
    return m_field && qj::controls::FieldIsNumber(*m_field) ? Qt::AlignRight : Qt::AlignLeft;
}

void TXJColumn::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    m_assigned |= cvAlignment;
    Changed();
}

void TXJColumn::SetButtonStyle(TXJColumnButtonStyle style)
{
    if (style == m_buttonStyle)
        return;
    m_buttonStyle = style;
    // A glyph is chosen only when none is set and a field is bound: Date fields get the date
    // picture, Memo fields the page, and any other kind the button dots. Leaving ellipsis style
    // later does not clear it.
    if (style == cbsEllipsis && m_glyph.isNull() && m_field) {
        if (m_field->kind() == FieldKind::Date)
            m_glyph = XJBitmapResource(QStringLiteral("XJDATEBMP"));
        else if (m_field->kind() == FieldKind::Memo)
            m_glyph = XJBitmapResource(QStringLiteral("XJMEMOBMP"));
        else
            m_glyph = XJBitmapResource(QStringLiteral("XJBUTTONBMP"));
    }
    Changed();
}

QColor TXJColumn::Color() const
{
    if (m_assigned & cvColor)
        return m_color;
    // Order is: own colour, then the grid's colour, then white.
    if (ColumnHost *g = Grid())
        return g->hostColor();
    return kWindowColor;
}

void TXJColumn::SetColor(const QColor &color)
{
    m_color = color;
    m_assigned |= cvColor;
    Changed();
}

void TXJColumn::SetExpanded(bool expanded)
{
    if (expanded != m_expanded) {
        m_expanded = expanded;
        Changed(true);
    }
}

QFont TXJColumn::Font() const
{
    // Order is: own font, then the grid's font, then the application default QFont.
    if ((m_assigned & cvFont) && m_font)
        return *m_font;
    if (ColumnHost *g = Grid())
        return g->hostFont();
    return QFont();
}

void TXJColumn::SetFont(const QFont &font)
{
    m_font = font;
    m_assigned |= cvFont;
    Changed();
}

QColor TXJColumn::FontColor() const
{
    if ((m_assigned & cvFont) && m_fontColor)
        return *m_fontColor;
    // Unlike the title, a column's font colour does not ask the grid; it is black unless assigned.
    return QColor(Qt::black);
}

void TXJColumn::SetFontColor(const QColor &color)
{
    // Same fill as the title's: the font in effect is frozen when only the colour is set.
    if (!m_font)
        m_font = Font();
    m_fontColor = color;
    m_assigned |= cvFont;
    Changed();
}

TImeMode TXJColumn::ImeMode() const
{
    if (m_assigned & cvImeMode)
        return m_imeMode;
    // Without a grid this is don't-care; ColumnHost's own default is also imDontCare.
    return Grid() ? Grid()->hostImeMode() : imDontCare;
}

void TXJColumn::SetImeMode(TImeMode mode)
{
    m_imeMode = mode;
    m_assigned |= cvImeMode;
    Changed();
}

// Empty unless a name was assigned.
QString TXJColumn::ImeName() const { return (m_assigned & cvImeName) ? m_imeName : QString(); }

void TXJColumn::SetImeName(const QString &name)
{
    m_imeName = name;
    m_assigned |= cvImeName;
    Changed();
}

QStringList &TXJColumn::PickList()
{
    // Made on first use; HasPickList stays false both before that and for an empty list.
    if (!m_pickList)
        m_pickList = std::make_unique<QStringList>();
    return *m_pickList;
}

bool TXJColumn::ReadOnly() const
{
    // An assigned value wins either way, so false makes a column editable even on a read-only grid
    // or field.
    if (m_assigned & cvReadOnly)
        return m_readOnly;
    ColumnHost *g = Grid();
    // Otherwise the column is read-only if the grid or the field is.
    return (g && g->hostReadOnly()) || (m_field && m_field->isReadOnly());
}

void TXJColumn::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_assigned |= cvReadOnly;
    Changed();
}

// Example: a '0' 7 px wide and a Date field (10 characters) give 7*10+4 = 74; with titles shown
// and a caption 90 px wide the result is 94.
int TXJColumn::DefaultWidth() const
{
    ColumnHost *g = Grid();
    // A detached column gets 64; a grid column with no field gets the host's default width.
    if (!g)
        return 64;
    if (!m_field)
        return g->hostDefaultColWidth();
    const QFontMetrics fm(Font());
    int w = fm.horizontalAdvance(QLatin1Char('0')) * FieldDisplayWidth(*m_field) + 4;
    if (g->hostShowsTitles()) {
        const QFontMetrics tm(m_title->Font());
        w = std::max(w, tm.horizontalAdvance(m_title->Caption()) + 4);
    }
    return w;
}

int TXJColumn::Width() const
{
    // A hidden column reports -1 even when a width was assigned.
    if (!Showing())
        return -1;
    return (m_assigned & cvWidth) ? m_width : DefaultWidth();
}

void TXJColumn::SetWidth(int width)
{
    ColumnHost *g = Grid();
    // Pixels become characters rounded to the nearest one: width 74 with a 7 px digit gives
    // (74+3-3)/7 = 10, and never less than 1.
    if (!m_stored && g && g->hostLinkActive() && m_field && width > 0) {
        // A default column speaks for its field: the width becomes the field's display width.
        const int avg = std::max(1, QFontMetrics(Font()).horizontalAdvance(QLatin1Char('0')));
        m_field->setDisplayWidth(std::max(1, (width + avg / 2 - 3) / avg));
    }
    // -1 is not kept, and neither is a width equal to the default while none is assigned, so
    // sizing to the default does not pin it.
    const bool keep = width != -1 && !(width == DefaultWidth() && !(m_assigned & cvWidth));
    // An unstored column under a grid that takes its layout from the dataset keeps a width only
    // once one has been assigned.
    if (keep && (m_stored || !g || !g->hostLayoutFromDataset() || (m_assigned & cvWidth))) {
        m_width = width;
        m_assigned |= cvWidth;
    }
    // Notifies even when the width was not kept.
    Changed();
}

void TXJColumn::SetVisible(bool visible)
{
    if (visible != m_visible) {
        m_visible = visible;
        // Showing or hiding changes the layout, not just the look.
        Changed(true);
    }
}

void TXJColumn::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    Changed();
}

QString TXJColumn::GetDisplayName() const
{
    // Columns without a field name show the class name.
    return m_fieldName.isEmpty() ? QStringLiteral("TXJColumn") : m_fieldName;
}

void TXJColumn::Assign(const TXJColumn &other)
{
    // The update bracket folds the title setters' Changed calls and the final Changed(true) into
    // one layout.
    if (m_collection)
        m_collection->BeginUpdate();
    // The field and its name are always copied; the flag values below only when assigned on the
    // other column.
    m_fieldName = other.m_fieldName;
    m_field = other.m_field;
    // Bits are OR'd in, so values this column had assigned stay assigned even when the other
    // column's values are defaults.
    const unsigned a = other.m_assigned;
    if (a & cvColor) {
        m_color = other.m_color;
        m_assigned |= cvColor;
    }
    if (a & cvWidth) {
        m_width = other.m_width;
        m_assigned |= cvWidth;
    }
    if (a & cvFont) {
        m_font = other.m_font;
        m_fontColor = other.m_fontColor;
        m_assigned |= cvFont;
    }
    if (a & cvImeMode) {
        m_imeMode = other.m_imeMode;
        m_assigned |= cvImeMode;
    }
    if (a & cvImeName) {
        m_imeName = other.m_imeName;
        m_assigned |= cvImeName;
    }
    if (a & cvAlignment) {
        m_alignment = other.m_alignment;
        m_assigned |= cvAlignment;
    }
    if (a & cvReadOnly) {
        m_readOnly = other.m_readOnly;
        m_assigned |= cvReadOnly;
    }
    m_title->Assign(*other.m_title);
    m_dropDownRows = other.m_dropDownRows;
    m_buttonStyle = other.m_buttonStyle;
    // The list contents are copied into this column's own list; the popup menu pointer below is
    // shared.
    if (other.m_pickList)
        PickList() = *other.m_pickList;
    else
        m_pickList.reset();
    m_popupMenu = other.m_popupMenu;
    m_visible = other.m_visible;
    m_expanded = other.m_expanded;
    m_glyph = other.m_glyph;
    m_fixedColumns = other.m_fixedColumns;
    m_imeControl = other.m_imeControl;
    m_tabStop = other.m_tabStop;
    Changed(true);
    if (m_collection)
        m_collection->EndUpdate();
}

void TXJColumn::RestoreDefaults()
{
    if (m_collection)
        m_collection->BeginUpdate();
    // All bits go, so every value follows its default again; the stored values of width, colour
    // and so on stay in place but unused.
    m_assigned = 0;
    m_font.reset();
    m_fontColor.reset();
    m_pickList.reset();
    m_buttonStyle = cbsAuto;
    m_title->RestoreDefaults();
    Changed(true);
    if (m_collection)
        m_collection->EndUpdate();
}

// ---------------------------------------------------------------- TXJDBGridColumns

TXJDBGridColumns::~TXJDBGridColumns()
{
    // Nulled first, so any Update reached while the columns are destroyed returns early.
    m_grid = nullptr;
    m_items.clear();
}

int TXJDBGridColumns::IndexOf(const TXJColumn *column) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == column)
            return int(i);
    return -1;
}

TXJColumn *TXJDBGridColumns::Add()
{
    // A new column is stored (customised) because m_stored defaults to true.
    m_items.push_back(std::make_unique<TXJColumn>(this));
    Update(nullptr);
    return m_items.back().get();
}

void TXJDBGridColumns::Delete(int index)
{
    // Destroys the column and relays out.
    m_items.erase(m_items.begin() + index);
    Update(nullptr);
}

void TXJDBGridColumns::Clear()
{
    // Clearing an empty collection sends no notice.
    if (m_items.empty())
        return;
    m_items.clear();
    Update(nullptr);
}

void TXJDBGridColumns::Move(int from, int to)
{
    // Example: with 5 columns, Move(1, 9) clamps the target to 4 and puts the column last.
    if (from == to || from < 0 || from >= Count())
        return;
    to = std::clamp(to, 0, Count() - 1);
    auto item = std::move(m_items[size_t(from)]);
    m_items.erase(m_items.begin() + from);
    m_items.insert(m_items.begin() + to, std::move(item));
    Update(nullptr);
}

TXJDBGridColumnsState TXJDBGridColumns::State() const
{
    // Only the first column is asked: a stored first column makes the whole collection customised.
    return !m_items.empty() && m_items.front()->IsStored() ? TXJDBGridColumnsState::csCustomized
                                                           : TXJDBGridColumnsState::csDefault;
}

void TXJDBGridColumns::SetState(TXJDBGridColumnsState state)
{
    if (state == State())
        return;
    // Back to default just drops every column; customised rebuilds stored columns from the host's
    // dataset, or leaves none without a grid.
    if (state == TXJDBGridColumnsState::csDefault)
        Clear();
    else
        RebuildColumns(m_grid ? m_grid->hostDataset() : nullptr, true);
}

void TXJDBGridColumns::RebuildColumns(const qj::db::Dataset *dataset, bool stored)
{
    BeginUpdate();
    m_items.clear();
    // Set directly so the matching EndUpdate lays out even when no Changed fires while building.
    m_pendingLayout = true;
    if (dataset) {
        for (int i = 0; i < dataset->fieldCount(); ++i) {
            auto column = std::make_unique<TXJColumn>(this);
            column->m_stored = stored;
            // The columns point straight at the dataset's fields, so those fields must outlive the
            // binding.
            column->m_field = const_cast<Field *>(&dataset->field(i));
            column->m_fieldName = dataset->field(i).name();
            m_items.push_back(std::move(column));
        }
    }
    EndUpdate();
}

void TXJDBGridColumns::RestoreDefaults()
{
    BeginUpdate();
    for (auto &c : m_items)
        c->RestoreDefaults();
    EndUpdate();
}

void TXJDBGridColumns::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored; only the outermost one notifies, and
    // only when something changed meanwhile.
    if (m_updateCount > 0 && --m_updateCount == 0 && m_pendingLayout) {
        m_pendingLayout = false;
        if (m_grid)
            m_grid->hostColumnsChanged();
    }
}

void TXJDBGridColumns::Update(TXJColumn *column)
{
    // Without a grid the change is dropped, not remembered as pending.
    if (!m_grid)
        return;
    if (m_updateCount > 0) {
        m_pendingLayout = true;
        return;
    }
    if (column)
        m_grid->hostColumnChanged(column);
    else
        m_grid->hostColumnsChanged();
}

// ---------------------------------------------------------------- THeadTreeNode

bool THeadTreeNode::Find(const THeadTreeNode *node) const
{
    // Walks upwards from node through Host, so the cost is its depth rather than the tree's size.
    for (const THeadTreeNode *n = node; n; n = n->Host)
        if (n == this)
            return true;
    return false;
}

/// Puts node into the ring of parent after the sibling after (the ring's last child for a ring
/// that begins with node; nullptr for an empty ring).
static void linkAfter(THeadTreeNode *parent, THeadTreeNode *after, THeadTreeNode *node)
{
    node->Host = parent;
    // An empty ring: node becomes the parent's only child, pointing at itself both ways.
    if (!after) {
        parent->Child = node;
        node->Next = node->Prev = node;
        return;
    }
    node->Prev = after;
    node->Next = after->Next;
    after->Next->Prev = node;
    after->Next = node;
}

THeadTreeNode *THeadTreeNode::Add(THeadTreeNode *node, const QString &text, int height, int width)
{
    // Appending after Child->Prev, the ring's last child, takes one step however many children
    // there are.
    if (!node || !Find(node))
        throw ETitleTreeError(QStringLiteral("Node not in Tree"));
    auto *c = new THeadTreeNode(text, height, width);
    linkAfter(node, node->Child ? node->Child->Prev : nullptr, c);
    return c;
}

THeadTreeNode *THeadTreeNode::Insert(THeadTreeNode *after, const QString &text, int height, int width)
{
    // The root cannot get a sibling, since it has no Host.
    if (!after || !Find(after) || !after->Host)
        throw ETitleTreeError((after ? after->Text : QString()) + QStringLiteral("结点不存在"));
    auto *s = new THeadTreeNode(text, height, width);
    linkAfter(after->Host, after, s);
    return s;
}

THeadTreeNode *THeadTreeNode::Group(THeadTreeNode *first, THeadTreeNode *last, int height,
                                    const QString &text)
{
    if (!first || !Find(first) || !first->Host)
        throw ETitleTreeError(QStringLiteral("Node not in Tree"));
    THeadTreeNode *parent = first->Host;
    // The run is first, then its later siblings up to last; the ring's start ends the search.
    std::vector<THeadTreeNode *> run{first};
    // Stops on last; reaching the ring's start or first again means last is not a later sibling,
    // and it throws before any link has changed. If last equals first, the run is first alone.
    for (THeadTreeNode *s = first; s != last;) {
        s = s->Next;
        if (s == parent->Child || s == first)
            throw ETitleTreeError((last ? last->Text : QString()) + QStringLiteral("结点没找到"));
        run.push_back(s);
    }
    THeadTreeNode *prev = first->Prev;
    THeadTreeNode *after = last->Next;

    auto *g = new THeadTreeNode(text, height, 0);
    g->Host = parent;
    // Reached only when first is the ring's start, since otherwise the walk would meet
    // parent->Child and throw.
    if (after == first) { // the run is the whole ring
        g->Next = g->Prev = g;
        parent->Child = g;
    } else {
        prev->Next = g;
        g->Prev = prev;
        g->Next = after;
        after->Prev = g;
        // A run that started the ring makes the band the new first child.
        if (parent->Child == first)
            parent->Child = g;
    }
    // The run is closed into its own ring under the band.
    last->Next = first;
    first->Prev = last;
    g->Child = first;
    // Widths plus one pixel between neighbours: children 64 and 80 give -1+65+81 = 145.
    int width = -1;
    for (THeadTreeNode *c : run) {
        c->Host = g;
        // The band takes its height from each child it covers.
        c->Height -= height;
        width += c->Width + 1;
    }
    g->Width = width;
    return g;
}

void THeadTreeNode::FreeAllChild()
{
    if (!Child)
        return;
    THeadTreeNode *c = Child;
    // Break the ring so that deleting walks a plain list.
    c->Prev->Next = nullptr;
    Child = nullptr;
    while (c) {
        THeadTreeNode *n = c->Next;
        delete c;
        c = n;
    }
}

// Builds the whole child list, so counting is linear.
int THeadTreeNode::ChildCount() const { return int(Children().size()); }

std::vector<THeadTreeNode *> THeadTreeNode::Children() const
{
    std::vector<THeadTreeNode *> out;
    if (!Child)
        return out;
    THeadTreeNode *c = Child;
    do {
        out.push_back(c);
        c = c->Next;
    } while (c != Child);
    return out;
}

void THeadTreeNode::ClearDrawn()
{
    Drawn = false;
    for (THeadTreeNode *c : Children())
        c->ClearDrawn();
}

// ---------------------------------------------------------------- title tree

/// The first word of a caption and where its second word begins (-1 when it has none).
static std::pair<QString, int> firstWord(const QString &text)
{
    // Examples: "Loan__Date" gives {"Loan", 6}, "Loan_" gives {"Loan", -1}, and "_x" gives an
    // empty word and 1.
    const int u = text.indexOf(QLatin1Char('_'));
    if (u < 0)
        return {text, -1};
    int p = u;
    while (p < text.size() && text[p] == QLatin1Char('_'))
        ++p;
    if (p >= text.size())
        return {text.left(u), -1};
    return {text.left(u), p};
}

void BuildTitleTree(THeadTreeNode *root, std::vector<TXJLeafCol> &leaves, const TXJDBGridColumns &columns,
                    int leafHeight)
{
    // Any previous tree is freed first; leaves has one entry per column, hidden ones included.
    root->FreeAllChild();
    leaves.assign(size_t(columns.Count()), {});
    for (int i = 0; i < columns.Count(); ++i) {
        TXJColumn *c = columns[i];
        leaves[size_t(i)].FColumn = c;
        if (c->Showing())
            leaves[size_t(i)].FLeaf = root->Add(root, c->Title()->Caption(), leafHeight, c->Width());
    }
    const int n = int(leaves.size());
    // Runs are grouped one at a time, the first run first. The leaves before a run had no second
    // word and grouping leaves them as they were, so the search for the next run starts at it.
    for (int i = 0; i < n;) {
        // i is not advanced after grouping: the same leaf, now without its first word, is examined
        // again, so "A_B_x","A_B_y" first form band A and then band B inside it before the
        // stripped "x" moves i on.
        THeadTreeNode *leaf = leaves[size_t(i)].FLeaf;
        const auto [word, second] = leaf ? firstWord(leaf->Text) : std::pair<QString, int>{QString(), -1};
        if (second < 0) {
            ++i;
            continue;
        }
        std::vector<std::pair<THeadTreeNode *, int>> run{{leaf, second}};
        // A hidden column has no leaf in this layout: it neither joins nor breaks the run.
        for (int j = i + 1; j < n; ++j) {
            THeadTreeNode *next = leaves[size_t(j)].FLeaf;
            if (!next)
                continue;
            const auto [w2, p2] = firstWord(next->Text);
            if (p2 < 0 || w2 != word)
                break;
            run.emplace_back(next, p2);
        }
        // Each leaf's text loses its first word and the underscores after it before the band is
        // made.
        for (auto &[node, p] : run)
            node->Text.remove(0, p);
        // A run whose leaves now sit under different bands makes Group throw.
        root->Group(run.front().first, run.back().first, 20, word);
    }
}

/// The height of a caption wrapped at a width in the title font (fontKey names the font and its
/// metrics). A grid lays its titles out again each time its rows are read anew (every search of a
/// list), and wrapping the captions is most of that: a caption measured once at a width is not
/// measured again.
static int wrappedHeight(const QString &fontKey, const QFontMetrics &fm, int width, const QString &text)
{
    static QHash<QString, int> measured;
    // The 0x1f separator keeps the width digits apart from the caption text in the key.
    const QString key = fontKey + QString::number(width) + QChar(0x1f) + text;
    const auto known = measured.constFind(key);
    if (known != measured.constEnd())
        return *known;
    if (measured.size() > 4096) // widths change as columns are sized: keep the recent ones
        measured.clear();
    // The very tall rectangle keeps the wrapped height from being cut off.
    const int h = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text).height();
    measured.insert(key, h);
    return h;
}

static int calcHeights(THeadTreeNode *node, const QString &fontKey, const QFontMetrics &fm, int margin)
{
    const std::vector<THeadTreeNode *> children = node->Children();
    if (children.empty())
        return 0;
    std::vector<int> sub(children.size());
    int height = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        THeadTreeNode *c = children[i];
        sub[i] = calcHeights(c, fontKey, fm, margin);
        // Each child needs its subtree's height plus its own wrapped caption and margin; the
        // tallest of these sets the level's height.
        int measure = sub[i];
        if (!c->Text.isEmpty())
            measure += wrappedHeight(fontKey, fm, std::max(1, c->Width - c->Indent - 4), c->Text) + margin;
        height = std::max(height, measure);
    }
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->Height = children[i]->IsLeaf() ? height : height - sub[i];
    return height;
}

int CalcTitleHeights(THeadTreeNode *root, const QFont &titleFont, int titleMargin)
{
    const QFontMetrics fm(titleFont);
    // The metrics height is part of the key, so equal font keys with different metrics are cached
    // apart.
    const QString fontKey = titleFont.key() + QChar(0x1f) + QString::number(fm.height()) + QChar(0x1f);
    root->Height = calcHeights(root, fontKey, fm, titleMargin);
    return root->Height;
}

// ---------------------------------------------------------------- bitmaps

static QPixmap drawBitmap(const QString &name)
{
    const bool indicator = name.startsWith(QLatin1String("SWDB"));
    // Names starting with "SWDB" get a 10x12 image, all others 12x12.
    const QSize size = indicator ? QSize(10, 12) : QSize(12, 12);
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink(Qt::black);
    auto arrow = [&](int x) { // a solid triangle pointing right
        QPainterPath path;
        path.moveTo(x, 2);
        path.lineTo(x + 4, 6);
        path.lineTo(x, 10);
        path.closeSubpath();
        p.fillPath(path, ink);
    };
    // Overlapping rectangles without antialiasing form a rounded blob about 6 px across.
    auto dot = [&](int x) {
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRect(x, 4, 4, 4);
        p.drawRect(x - 1, 5, 6, 2);
        p.drawRect(x + 1, 3, 2, 6);
    };
    if (name == QLatin1String("SWDBGARROW")) {
        arrow(3);
    } else if (name == QLatin1String("SWDBEDIT")) {
        // An I-beam: the record is being typed into.
        p.setPen(ink);
        p.drawLine(5, 1, 5, 10);
        p.drawLine(3, 1, 7, 1);
        p.drawLine(3, 10, 7, 10);
    } else if (name == QLatin1String("SWDBINSERT")) {
        p.setPen(QPen(ink, 1));
        p.drawLine(5, 2, 5, 10);
        p.drawLine(1, 6, 9, 6);
        p.drawLine(2, 3, 8, 9);
        p.drawLine(8, 3, 2, 9);
    } else if (name == QLatin1String("SWDBMULTIDOT")) {
        dot(3);
    } else if (name == QLatin1String("SWDBMULTIARROW")) {
        arrow(5);
        dot(0);
    } else if (name == QLatin1String("XJMEMOBMP")) {
        // A page of lines.
        p.setPen(ink);
        p.setBrush(Qt::white);
        p.drawRect(2, 1, 7, 10);
        for (int y = 3; y <= 9; y += 2)
            p.drawLine(4, y, 7, y);
    } else { // XJBUTTONBMP: the three dots of "more"
        for (int x = 2; x <= 8; x += 3)
            p.fillRect(x, 8, 2, 2, ink);
    }
    return pm;
}

QPixmap XJBitmapResource(const QString &name)
{
    // The date glyph is the edits' own, so the cell button and the date edit show one picture.
    if (name == QLatin1String("XJDATEBMP"))
        return qj::controls::XJControlBitmap(name);
    static QHash<QString, QPixmap> cache;
    auto it = cache.find(name);
    // Each other name is drawn once and then served from the cache for the life of the program.
    if (it == cache.end())
        it = cache.insert(name, drawBitmap(name));
    return *it;
}
