// Columns, their defaults, and the title tree built from captions with "_".
#include "lib/grid/uXJDBGridColumns.h"
#include "tests/support/FileOnlySuites.h"

#include <QFontMetrics>
#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace qj::db;

namespace {

/// The grid side the columns see, with the values a fresh data grid has.
class PlainHost : public ColumnHost {
public:
    QFont font{QStringLiteral("宋体"), 9};
    QFont titleFont{QStringLiteral("宋体"), 9};
    bool readOnly = false;
    bool titles = true;
    bool linkActive = true;
    bool fromDataset = false;
    const Dataset *data = nullptr;
    // layouts counts hostColumnsChanged calls and looks counts hostColumnChanged calls, so a test
    // can see which notice a change raised.
    int layouts = 0;
    int looks = 0;

    QFont hostFont() const override { return font; }
    QFont hostTitleFont() const override { return titleFont; }
    QColor hostTitleFontColor() const override { return Qt::black; }
    QColor hostColor() const override { return Qt::white; }
    QColor hostFixedColor() const override { return QColor(0xF0, 0xF0, 0xF0); }
    bool hostReadOnly() const override { return readOnly; }
    // A column whose field cannot be found takes this width, as the NoSuchField case checks.
    int hostDefaultColWidth() const override { return 64; }
    bool hostShowsTitles() const override { return titles; }
    bool hostLinkActive() const override { return linkActive; }
    const Dataset *hostDataset() const override { return data; }
    bool hostLayoutFromDataset() const override { return fromDataset; }
    void hostColumnChanged(TXJColumn *) override { ++looks; }
    void hostColumnsChanged() override { ++layouts; }
};

/// The tree as text: a leaf is its text, a band is its text with its children in braces.
QString treeText(const THeadTreeNode *node)
{
    // Renders each child in order, recursing into bands; two leaves under one band give
    // "借阅{日期,册数}".
    QStringList parts;
    for (const THeadTreeNode *c : node->Children())
        parts << (c->IsLeaf() ? c->Text : c->Text + QLatin1Char('{') + treeText(c) + QLatin1Char('}'));
    return parts.join(QLatin1Char(','));
}

} // namespace

KELPO_FILE_ONLY_SUITE(TitleTree);

TEST(TitleTree, CaptionsWithUnderscoresShareHeadingBands)
{
    struct Case {
        const char *rule;
        QStringList captions; // a leading "!" marks a hidden column
        const char *tree;
        // An empty string means the captions must build without error and match tree.
        const char *error;
    };
    const Case cases[] = {
        {"two columns share a band", {"借阅_日期", "借阅_册数"}, "借阅{日期,册数}", ""},
        {"a lone column gets its own band", {"图书_名称"}, "图书{名称}", ""},
        {"three levels", {"馆藏_图书_册数", "馆藏_图书_金额"}, "馆藏{图书{册数,金额}}", ""},
        {"no underscore stays one level", {"书名", "作者"}, "书名,作者", ""},
        {"bands sit among plain columns",
         {"条码", "借阅_日期", "借阅_册数", "备注"},
         "条码,借阅{日期,册数},备注",
         ""},
        {"a different first word ends the run", {"借阅_日期", "归还_日期"}, "借阅{日期},归还{日期}", ""},
        {"runs of underscores separate words", {"借阅__日期", "借阅_册数"}, "借阅{日期,册数}", ""},
        {"a hidden column neither joins nor breaks a run",
         {"借阅_日期", "!借阅_操作员", "借阅_册数"},
         "借阅{日期,册数}",
         ""},
        {"a deeper caption beside a shallower one",
         {"馆藏_图书_册数", "馆藏_金额"},
         "馆藏{图书{册数},金额}",
         ""},
        {"a run crossing an earlier band cannot be placed", {"A_X_1", "X_2"}, "", "2结点没找到"},
    };
    // Each case gets a fresh host and column set, so no tree or state carries over between cases.
    for (const Case &c : cases) {
        PlainHost host;
        TXJDBGridColumns columns(&host);
        for (const QString &caption : c.captions) {
            TXJColumn *col = columns.Add();
            const bool hidden = caption.startsWith(QLatin1Char('!'));
            // The "!" marker is stripped before the caption is set, so a hidden column has the
            // same caption form as a visible one.
            col->Title()->SetCaption(hidden ? caption.mid(1) : caption);
            col->SetWidth(80);
            col->SetVisible(!hidden);
        }
        THeadTreeNode root(QStringLiteral("根接点"), 10, 0);
        std::vector<TXJLeafCol> leaves;
        // Tests whether the error text is non-empty; such a case must throw, and its tree is never
        // compared.
        if (*c.error) {
            try {
                BuildTitleTree(&root, leaves, columns, 20);
                // Reached only if BuildTitleTree returned without throwing.
                ADD_FAILURE() << c.rule << ": no error";
            } catch (const ETitleTreeError &e) {
                EXPECT_EQ(e.text(), QString::fromUtf8(c.error)) << c.rule;
            }
            continue;
        }
        BuildTitleTree(&root, leaves, columns, 20);
        EXPECT_EQ(treeText(&root), QString::fromUtf8(c.tree)) << c.rule;
        // There is one leaf entry per column, hidden ones included.
        ASSERT_EQ(leaves.size(), size_t(c.captions.size()));
        for (size_t i = 0; i < leaves.size(); ++i)
            EXPECT_EQ(leaves[i].FLeaf == nullptr, c.captions[int(i)].startsWith(QLatin1Char('!'))) << c.rule;
    }
}

TEST(TitleTree, ABandIsAsWideAsItsColumnsPlusTheLinesBetween)
{
    PlainHost host;
    TXJDBGridColumns columns(&host);
    const int widths[] = {70, 90, 50};
    const char *captions[] = {"借阅_日期", "借阅_册数", "借阅_金额"};
    for (int i = 0; i < 3; ++i) {
        TXJColumn *c = columns.Add();
        c->Title()->SetCaption(QString::fromUtf8(captions[i]));
        c->SetWidth(widths[i]);
    }
    THeadTreeNode root(QStringLiteral("根接点"), 10, 0);
    std::vector<TXJLeafCol> leaves;
    BuildTitleTree(&root, leaves, columns, 20);
    ASSERT_EQ(root.ChildCount(), 1);
    // Three columns have two lines between them, one pixel each: 70 + 90 + 50 + 2 = 212.
    EXPECT_EQ(root.Child->Width, 70 + 90 + 50 + 2);
}

// A workbook of twenty thousand columns gets its title row in one step per column: a leaf
// appended to the end of the row, a band put over a run found in the tree from the run upwards.
// (Each step walked the whole row: ten thousand columns took over an hour. The time, and the
// search for the next run going on from the last, which leaves no mark on the tree, are
// bench_import_wide's.) Each step is held to the nodes beside it: the built row's links are cut
// beyond them, so that a step that walked the row would end at the wrong node or never reach
// the run.
TEST(TitleTree, AWideRowIsBuiltInOneStepPerColumn)
{
    PlainHost host;
    TXJDBGridColumns columns(&host);
    // Captions come in pairs "表k_甲", "表k_乙", so 20000 columns make 10000 two-leaf bands.
    const int n = 20000;
    columns.BeginUpdate();
    for (int i = 0; i < n; ++i)
        columns.Add()->Title()->SetCaption(QStringLiteral("表%1_%2").arg(i / 2).arg(i % 2 ? "乙" : "甲"));
    columns.EndUpdate();
    THeadTreeNode root(QStringLiteral("根接点"), 10, 0);
    // A row whose links a step got wrong is left as it is, not taken down.
    const auto leaveIfBroken = qScopeGuard([&] {
        if (::testing::Test::HasFailure())
            root.Child = nullptr;
    });
    std::vector<TXJLeafCol> leaves;
    BuildTitleTree(&root, leaves, columns, 20);
    ASSERT_EQ(root.ChildCount(), n / 2);
    // The row of siblings is circular: the first band's Prev is the last band.
    THeadTreeNode *first = root.Child;
    THeadTreeNode *last = first->Prev;
    // With n = 20000 the last band is 表9999.
    EXPECT_EQ(last->Text, QStringLiteral("表%1").arg(n / 2 - 1));
    EXPECT_EQ(treeText(last), QStringLiteral("甲,乙"));

    // Appended with the row cut after its first band: a walk from it ends at once.
    THeadTreeNode *second = first->Next;
    // A self-loop, so a forward walk from the first band stops at once. Add still has to put the
    // new node after the last band, reached through Prev. The link is restored before the checks.
    first->Next = first;
    THeadTreeNode *added = root.Add(&root, QStringLiteral("合计"), 20, 64);
    first->Next = second;
    EXPECT_EQ(last->Next, added) << "appended after the row's last band";
    EXPECT_EQ(added->Prev, last);
    EXPECT_EQ(added->Next, first);
    // The appended node closes the circle, so first->Prev moves from the old last band to it.
    EXPECT_EQ(first->Prev, added);

    // A band over two bands in the middle, the row cut before them (the row's start comes round
    // without reaching them) and after them (a walk from them comes back after the next band).
    THeadTreeNode *a = leaves[size_t(n / 2)].FLeaf->Host;
    THeadTreeNode *b = a->Next;
    THeadTreeNode *before = a->Prev;
    THeadTreeNode *after = b->Next;
    THeadTreeNode *afterNext = after->Next;
    // Forward from before now jumps to the start and skips a. Forward from after loops back to a,
    // so a walk from a never gets past after.
    before->Next = first;
    after->Next = a;
    THeadTreeNode *band = nullptr;
    EXPECT_NO_THROW(band = root.Group(a, b, 20, QStringLiteral("组")));
    // Restored so the checks below and teardown see the real row.
    after->Next = afterNext;
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(before->Next, band) << "the band in the run's place in the row";
    EXPECT_EQ(band->Prev, before);
    EXPECT_EQ(band->Next, after);
    EXPECT_EQ(after->Prev, band);
    // n / 4 = 5000, so the new band holds 表5000 and 表5001.
    EXPECT_EQ(treeText(band), QStringLiteral("表%1{甲,乙},表%2{甲,乙}").arg(n / 4).arg(n / 4 + 1));
    // 10000 bands, plus the appended one, make 10001; grouping two into one brings the count back
    // to 10000.
    EXPECT_EQ(root.ChildCount(), n / 2);
}

TEST(TitleTree, HeightsStackBandsOverLeavesAndALoneCaptionFillsTheTitle)
{
    PlainHost host;
    TXJDBGridColumns columns(&host);
    for (const char *caption : {"书名", "馆藏_图书_册数", "馆藏_图书_金额"}) {
        TXJColumn *c = columns.Add();
        c->Title()->SetCaption(QString::fromUtf8(caption));
        c->SetWidth(80);
    }
    THeadTreeNode root(QStringLiteral("根接点"), 10, 0);
    std::vector<TXJLeafCol> leaves;
    BuildTitleTree(&root, leaves, columns, 20);
    const int total = CalcTitleHeights(&root, host.titleFont);
    // One line is the wrapped height of a leaf caption in the column's 80 pixels less 4, plus 5.
    const int line = QFontMetrics(host.titleFont)
                         .boundingRect(QRect(0, 0, 76, 1000), Qt::TextWordWrap, QStringLiteral("册数"))
                         .height() +
                     5;
    // The deepest caption has three levels, so the title is three lines tall.
    EXPECT_EQ(total, 3 * line);
    // A caption with no underscore is a leaf straight under the root, so it takes the whole
    // height.
    EXPECT_EQ(leaves[0].FLeaf->Height, total); // "书名" spans all three levels
    const THeadTreeNode *leaf = leaves[1].FLeaf;
    EXPECT_EQ(leaf->Height, line);
    EXPECT_EQ(leaf->Host->Height, line);       // "图书"
    EXPECT_EQ(leaf->Host->Host->Height, line); // "馆藏"
    EXPECT_EQ(leaf->Height + leaf->Host->Height + leaf->Host->Host->Height, total);
}

TEST(TitleTree, TreeOperationsOutsideTheTreeGiveTheirErrors)
{
    THeadTreeNode root(QStringLiteral("根接点"), 10, 0);
    THeadTreeNode stray(QStringLiteral("外"), 10, 0);
    THeadTreeNode *a = root.Add(&root, QStringLiteral("甲"), 20, 10);
    THeadTreeNode *b = root.Insert(a, QStringLiteral("乙"), 20, 10);
    EXPECT_EQ(treeText(&root), QStringLiteral("甲,乙"));
    auto errorOf = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const ETitleTreeError &e) {
            return e.text();
        }
        return QString();
    };
    EXPECT_EQ(errorOf([&] { root.Add(&stray, QStringLiteral("x"), 1, 1); }),
              QStringLiteral("Node not in Tree"));
    // Insert reports a missing node through its text, unlike Add and Group.
    EXPECT_EQ(errorOf([&] { root.Insert(&stray, QStringLiteral("x"), 1, 1); }),
              QStringLiteral("外结点不存在"));
    EXPECT_EQ(errorOf([&] { root.Group(&stray, b, 20, QStringLiteral("x")); }),
              QStringLiteral("Node not in Tree"));
    // With the ends given in reverse order, grouping fails and the error names a.
    EXPECT_EQ(errorOf([&] { root.Group(b, a, 20, QStringLiteral("x")); }), QStringLiteral("甲结点没找到"));
    // The failed calls left the tree as it was, so grouping the two nodes in order still works.
    root.Group(a, b, 20, QStringLiteral("丙"));
    EXPECT_EQ(treeText(&root), QStringLiteral("丙{甲,乙}"));
}

class Columns : public ::testing::Test {
protected:
    PlainHost host;
    MemTable table{{{QStringLiteral("Barcode"), FieldKind::Text, 20},
                    {QStringLiteral("Price"), FieldKind::Currency, 0},
                    {QStringLiteral("BorrowDate"), FieldKind::Date, 0},
                    {QStringLiteral("Remark"), FieldKind::Memo, 0}}};
    TXJDBGridColumns columns{&host};
    void SetUp() override
    {
        // Columns look fields up through host.data, and the Barcode label set here is what a
        // caption falls back to.
        host.data = &table;
        table.fieldByName(QStringLiteral("Barcode")).setDisplayLabel(QStringLiteral("条码"));
    }
};

KELPO_FILE_ONLY_SUITE(Columns);

TEST_F(Columns, UnassignedPropertiesFollowTheFieldAndTheGrid)
{
    TXJColumn *c = columns.Add();
    // Field lookup ignores case: "barcode" finds the Barcode field.
    c->SetFieldName(QStringLiteral("barcode"));
    EXPECT_EQ(c->Field(), table.findField(QStringLiteral("Barcode")));
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("条码"));
    EXPECT_EQ(c->Alignment(), Qt::AlignLeft);
    EXPECT_EQ(c->Color(), QColor(Qt::white));
    EXPECT_EQ(c->Title()->Color(), QColor(0xF0, 0xF0, 0xF0));
    EXPECT_EQ(c->Font(), host.font);
    EXPECT_EQ(c->DropDownRows(), 7);
    EXPECT_EQ(c->ButtonStyle(), cbsAuto);
    EXPECT_TRUE(c->Visible());
    EXPECT_TRUE(c->TabStop());
    EXPECT_FALSE(c->ReadOnly());
    const int zero = QFontMetrics(host.font).horizontalAdvance(QLatin1Char('0'));
    // Width follows the field's length in the width of '0' plus 4; if '0' is 6 pixels wide, that
    // is 124.
    EXPECT_EQ(c->Width(), zero * 20 + 4); // twenty characters of the text field

    TXJColumn *price = columns.Add();
    price->SetFieldName(QStringLiteral("Price"));
    EXPECT_EQ(price->Alignment(), Qt::AlignRight); // amounts line up on the right
    // ReadOnly is read from the host each time it is asked for, so flipping the host after the
    // column was made still counts.
    host.readOnly = true;
    EXPECT_TRUE(price->ReadOnly());

    TXJColumn *bare = columns.Add();
    bare->SetFieldName(QStringLiteral("NoSuchField"));
    EXPECT_EQ(bare->Width(), 64);
    // With no field found, the caption falls back to the field name and the width to the host's
    // 64.
    EXPECT_EQ(bare->Title()->Caption(), QStringLiteral("NoSuchField"));
}

TEST_F(Columns, AssignedPropertiesStickUntilRestoreDefaults)
{
    TXJColumn *c = columns.Add();
    c->SetFieldName(QStringLiteral("Barcode"));
    const int defaultWidth = c->Width();
    c->SetWidth(123);
    c->SetColor(Qt::yellow);
    c->SetAlignment(Qt::AlignHCenter);
    c->SetReadOnly(true);
    c->Title()->SetCaption(QStringLiteral("图书_条码"));
    c->Title()->SetColor(Qt::cyan);
    c->PickList() << QStringLiteral("甲") << QStringLiteral("乙");
    c->SetButtonStyle(cbsEllipsis);
    // An assigned ReadOnly stays true even though the host is not read-only.
    host.readOnly = false;
    EXPECT_EQ(c->Width(), 123);
    EXPECT_EQ(c->Color(), QColor(Qt::yellow));
    EXPECT_EQ(c->Alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(c->ReadOnly());
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("图书_条码"));
    EXPECT_TRUE(c->AssignedValues() & TXJColumn::cvTitleCaption);

    TXJColumn *copy = columns.Add();
    // Assign copies the assigned values, the pick list included.
    copy->Assign(*c);
    EXPECT_EQ(copy->Width(), 123);
    EXPECT_EQ(copy->Title()->Caption(), QStringLiteral("图书_条码"));
    EXPECT_EQ(copy->PickList(), (QStringList{QStringLiteral("甲"), QStringLiteral("乙")}));

    c->RestoreDefaults();
    // RestoreDefaults clears every assigned flag, so each property again follows the field and the
    // host.
    EXPECT_EQ(c->AssignedValues(), 0u);
    EXPECT_EQ(c->Width(), defaultWidth);
    EXPECT_EQ(c->Color(), QColor(Qt::white));
    EXPECT_EQ(c->Title()->Caption(), QStringLiteral("条码"));
    EXPECT_FALSE(c->HasPickList());
    EXPECT_EQ(c->ButtonStyle(), cbsAuto);
    EXPECT_FALSE(c->ReadOnly());
}

TEST_F(Columns, ADefaultColumnSpeaksForItsField)
{
    columns.RebuildColumns(&table, false);
    ASSERT_EQ(columns.Count(), 4);
    EXPECT_EQ(columns.State(), TXJDBGridColumnsState::csDefault);
    TXJColumn *c = columns[0];
    c->Title()->SetCaption(QStringLiteral("条形码"));
    // In the default state a column writes through to its field: the caption becomes the field's
    // display label.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Barcode")).displayLabel(), QStringLiteral("条形码"));
    const int zero = QFontMetrics(host.font).horizontalAdvance(QLatin1Char('0'));
    c->SetWidth(zero * 8 + 4);
    // Width is turned back into characters, the inverse of the default width: zero * 8 + 4 pixels
    // gives a display width of 8.
    EXPECT_EQ(table.fieldByName(QStringLiteral("Barcode")).displayWidth(), 8);
    EXPECT_EQ(c->Width(), zero * 8 + 4);

    columns.SetState(TXJDBGridColumnsState::csCustomized);
    EXPECT_EQ(columns.State(), TXJDBGridColumnsState::csCustomized);
    // Switching to customised keeps the existing columns: there are still 4.
    EXPECT_EQ(columns.Count(), 4);
}

TEST_F(Columns, HiddenColumnsReportNoWidth)
{
    TXJColumn *c = columns.Add();
    c->SetFieldName(QStringLiteral("Barcode"));
    c->SetVisible(false);
    // A hidden column reports -1, not its stored width.
    EXPECT_EQ(c->Width(), -1);
}

TEST_F(Columns, AnEllipsisButtonTakesTheGlyphOfItsFieldKindUnlessOneIsAssigned)
{
    struct Case {
        const char *field;
        const char *glyph;
    };
    // A date field gets XJDATEBMP, a memo XJMEMOBMP, and any other kind the plain XJBUTTONBMP.
    const Case cases[] = {{"BorrowDate", "XJDATEBMP"}, {"Remark", "XJMEMOBMP"}, {"Barcode", "XJBUTTONBMP"}};
    for (const Case &k : cases) {
        TXJColumn *c = columns.Add();
        c->SetFieldName(QString::fromLatin1(k.field));
        c->SetButtonStyle(cbsEllipsis);
        EXPECT_EQ(c->Glyph().toImage(), XJBitmapResource(QString::fromLatin1(k.glyph)).toImage()) << k.field;
    }
    QPixmap own(8, 8);
    own.fill(Qt::red);
    TXJColumn *c = columns.Add();
    c->SetFieldName(QStringLiteral("BorrowDate"));
    // The glyph is assigned before the button style is set, and it still wins over the date glyph.
    c->SetGlyph(own);
    c->SetButtonStyle(cbsEllipsis);
    EXPECT_EQ(c->Glyph().toImage(), own.toImage());
}
