// The grid printer's frame: paper, settings and their defaults, expression lines, panels
// printed into bands and turned into text lines, the rows-per-page estimate, the font list.
#include "GridPrintFixture.h"

#include "lib/gridprint/uXJShape.h"
#include "platform/reports/RMReport.h"
#include "platform/reports/ReportExpr.h"
#include "tests/support/FileOnlySuites.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimeEdit>

#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace qj::gridprint;
using qj::reports::BandKind;
using qj::reports::ObjectKind;
using qj::reports::ReportBand;

namespace {

struct PaperCase {
    TQRPaperSize size;
    int number;
    double width, length;
};

KELPO_FILE_ONLY_SUITE(PGPage);

// For each table size, portrait gives the listed width and length in millimetres, and landscape
// swaps them. For example, A4 is 210 × 297 upright and 297 × 210 turned. The paper number is
// checked separately from the dimensions.
TEST(PGPage, PaperSizesTakeTheTableDimensionsAndKeepTheirNumbers)
{
    const PaperCase cases[] = {
        {TQRPaperSize::Letter, 1, 215.9, 279.4}, {TQRPaperSize::Legal, 5, 215.9, 355.6},
        {TQRPaperSize::A3, 8, 297, 420},         {TQRPaperSize::A4, 9, 210, 297},
        {TQRPaperSize::A5, 11, 148, 210},        {TQRPaperSize::B4, 12, 250, 354},
        {TQRPaperSize::B5, 13, 182, 257}};
    for (const PaperCase &c : cases) {
        TPGPage page;
        page.SetPaperSize(c.size);
        EXPECT_EQ(paperSizeNumber(c.size), c.number);
        EXPECT_DOUBLE_EQ(page.Width(), c.width) << c.number;
        EXPECT_DOUBLE_EQ(page.Length(), c.length) << c.number;
        page.SetOrientation(TPrinterOrientation::poLandscape);
        EXPECT_DOUBLE_EQ(page.Width(), c.length) << c.number;
        EXPECT_DOUBLE_EQ(page.Length(), c.width) << c.number;
    }
    // Default and Custom have no row in the paper table, so paperDimensions yields nothing for
    // them.
    EXPECT_FALSE(paperDimensions(TQRPaperSize::Default));
    EXPECT_FALSE(paperDimensions(TQRPaperSize::Custom));
}

// A fresh page is A4 portrait with margins of 20 at top and bottom and 15 at the sides. SetWidth
// and SetLength only take effect once the paper is Custom. The 100 × 100 request is ignored on A4,
// which still reads 210 × 297 and then 297 × 210 turned.
TEST(PGPage, WidthAndLengthAreSetOnlyOnCustomPaper)
{
    TPGPage page;
    EXPECT_EQ(page.PaperSize(), TQRPaperSize::A4);
    EXPECT_EQ(page.Orientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(
        std::vector<double>({page.TopMargin(), page.BottomMargin(), page.LeftMargin(), page.RightMargin()}),
        std::vector<double>({20, 20, 15, 15}));
    page.SetWidth(100);
    page.SetLength(100);
    EXPECT_EQ(QSizeF(page.Width(), page.Length()), QSizeF(210, 297));
    page.SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_EQ(QSizeF(page.Width(), page.Length()), QSizeF(297, 210));
    // The orientation is still landscape here, yet the custom 100 × 150 comes back as set, not
    // swapped.
    page.SetPaperSize(TQRPaperSize::Custom);
    page.SetWidth(100);
    page.SetLength(150);
    EXPECT_EQ(QSizeF(page.Width(), page.Length()), QSizeF(100, 150));
}

KELPO_FILE_ONLY_SUITE(PrintCustomGrid);

TEST(PrintCustomGrid, StartsWithTheDocumentedSettings)
{
    FramePrinter p;
    EXPECT_EQ(p.FixedCols(), 0);
    EXPECT_EQ(p.FixedColor(), QColor(255, 255, 255));
    EXPECT_EQ(p.GridHeadBColor(), QColor(255, 255, 255));
    EXPECT_TRUE(p.PrintGridLine());
    EXPECT_EQ(p.GridHeadPanel(), nullptr);
    EXPECT_EQ(p.GridFootPanel(), nullptr);
    EXPECT_EQ(std::vector<int>({p.GridHeadPanelStartY(), p.GridHeadPanelEndY(), p.GridFootPanelStartY(),
                                p.GridFootPanelEndY()}),
              std::vector<int>(4, 0));
    EXPECT_FLOAT_EQ(p.RowSpace(), 0.5f);
    EXPECT_TRUE(p.PageHeadExpr().isEmpty() && p.PageFootExpr().isEmpty() && p.GridHeadExpr().isEmpty() &&
                p.GridFootExpr().isEmpty());
    EXPECT_TRUE(p.PageTitle1().isEmpty() && p.PageTitle2().isEmpty());
    // The six body fonts share one family at 9 points; the two title fonts use the same family at
    // 12 points.
    for (const TPrintFont &f : {p.PageHeadFont(), p.PageFootFont(), p.GridHeadExprFont(),
                                p.GridFootExprFont(), p.GridHeadFont(), p.DataFont()}) {
        EXPECT_EQ(f.font.family(), QStringLiteral("宋体"));
        EXPECT_EQ(f.font.pointSize(), 9);
    }
    for (const TPrintFont &f : {p.PageTitle1Font(), p.PageTitle2Font()}) {
        EXPECT_EQ(f.font.family(), QStringLiteral("宋体"));
        EXPECT_EQ(f.font.pointSize(), 12);
    }
    EXPECT_FALSE(p.ZoomToPageWidth());
    EXPECT_TRUE(p.AllowSpanPage());
    EXPECT_TRUE(p.AutoPageVertToHorz());
    EXPECT_FALSE(p.TwoPassReport());
    EXPECT_TRUE(p.PrintLastPageFooter());
    EXPECT_EQ(p.Page().PaperSize(), TQRPaperSize::A4);
    EXPECT_EQ(p.Report(), nullptr);
}

KELPO_FILE_ONLY_SUITE(ExprLines);

// << starts the left part, || the centre and >> the right. Text before any marker counts as left,
// and marker order does not matter. Each part is trimmed, and a blank line gives three empty
// parts. A marker inside a single- or double-quoted literal does not split it.
TEST(ExprLines, MarkersSplitALineIntoTrimmedParts)
{
    struct Case {
        const char *line, *left, *centre, *right;
    } cases[] = {
        {"<< '制表' || '图书清单' >> PAGENUM", "'制表'", "'图书清单'", "PAGENUM"},
        {"'前言' >>'右'", "'前言'", "", "'右'"},
        {">>'r'<<'l'", "'l'", "", "'r'"},
        {"    ", "", "", ""},
        {"'a||b' || 'c'", "'a||b'", "'c'", ""},
        {"||\"x>>y\"", "", "\"x>>y\"", ""},
    };
    for (const Case &c : cases) {
        const TExprLine l = splitExprLine(QString::fromUtf8(c.line));
        EXPECT_EQ(l.left, QString::fromUtf8(c.left)) << c.line;
        EXPECT_EQ(l.centre, QString::fromUtf8(c.centre)) << c.line;
        EXPECT_EQ(l.right, QString::fromUtf8(c.right)) << c.line;
    }
}

// Each non-empty part becomes one auto-sized, unwrapped expression aligned by its marker. The
// all-blank second line still prints as one left-aligned blank literal, so it keeps its height.
// With a font height of 12 px, that object sits at 12 px and the band is 29 px high.
TEST(ExprLines, EachPartIsAPrintedExpressionAlignedOnTheBand)
{
    FramePrinter p;
    p.SetPageHeadExpr({QStringLiteral("<<'左' || '中' >> '右'"), QStringLiteral("   ")});
    p.SetPageFootExpr({QStringLiteral("'第 '+PAGENUM+' 页'")});
    // Turning the preview on builds the template and the report. Turning it off again drops the
    // report, so Report() returns null.
    p.SetUseMDIPreview(true);
    ASSERT_TRUE(p.UseMDIPreview());
    const auto &t = p.Template();
    const ReportBand *head = t.band(BandKind::PageHeader);
    ASSERT_TRUE(head);
    ASSERT_EQ(head->objects.size(), 4u);
    const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignLeft};
    const char *texts[] = {"'左'", "'中'", "'右'", "' '"};
    for (int i = 0; i < 4; ++i) {
        const auto &o = head->objects[size_t(i)];
        EXPECT_EQ(o.kind, ObjectKind::Expression);
        EXPECT_EQ(o.text, QString::fromUtf8(texts[i]));
        EXPECT_EQ(o.align & Qt::AlignHorizontal_Mask, aligns[i]) << i;
        EXPECT_TRUE(o.autoSize);
        EXPECT_FALSE(o.wordWrap);
    }
    const int h = QFontMetrics(p.PageHeadFont().font).height();
    EXPECT_NEAR(head->objects[3].rect.top(), TPrintCustomGrid::pixelsToMm(h), 1e-9);
    EXPECT_NEAR(head->height, TPrintCustomGrid::pixelsToMm(2 * h + 5), 1e-9);
    const ReportBand *foot = t.band(BandKind::PageFooter);
    ASSERT_TRUE(foot && foot->objects.size() == 1);
    EXPECT_EQ(foot->objects[0].text, QStringLiteral("'第 '+PAGENUM+' 页'"));

    // The expression prints the running page.
    TRMReport *report = p.Report();
    // Preparing must succeed with the page footer's running page-number expression in place.
    ASSERT_TRUE(report->prepare());
    p.SetUseMDIPreview(false);
    EXPECT_EQ(p.Report(), nullptr);
}

// When the build fails, the preview flag stays off and no report is kept.
TEST(PrintCustomGrid, AFailedBuildLeavesNoReport)
{
    FramePrinter p;
    p.buildSucceeds = false;
    p.SetUseMDIPreview(true);
    EXPECT_FALSE(p.UseMDIPreview());
    EXPECT_EQ(p.Report(), nullptr);
}

// The blank second title adds no object, so the band holds title 1 and the two parts of the grid
// head line. The first grid head line sits 1.25 title heights down, rounded through millimetres
// and back to pixels, plus a quarter of its own line height. The quarter uses integer division, so
// a 12 px line adds 3 px.
TEST(PrintCustomGrid, TitlesThenGridHeadLinesFillTheTitleBand)
{
    FramePrinter p;
    p.SetPageTitle1(QStringLiteral("图书[清单]"));
    p.SetPageTitle2(QStringLiteral(" "));
    p.SetGridHeadExpr({QStringLiteral("<<'馆藏'>>'2013'")});
    p.SetUseMDIPreview(true);
    const ReportBand *band = p.Template().band(BandKind::ColumnHeader);
    ASSERT_TRUE(band);
    ASSERT_EQ(band->objects.size(), 3u);
    EXPECT_EQ(band->objects[0].text, QStringLiteral("'图书[清单]'"));
    EXPECT_EQ(band->objects[0].align & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    const int title = QFontMetrics(p.PageTitle1Font().font).height();
    const int line = QFontMetrics(p.GridHeadExprFont().font).height();
    EXPECT_NEAR(band->objects[1].rect.top(),
                TPrintCustomGrid::pixelsToMm(
                    TPrintCustomGrid::mmToPixels(TPrintCustomGrid::pixelsToMm(title * 1.25)) + line / 4),
                1e-9);
}

// The panel owns every control that add() creates and deletes them with itself. charWidth, the
// advance of 'H', serves as the width of one text column.
class Panels : public ::testing::Test {
protected:
    QWidget panel;
    void SetUp() override
    {
        panel.resize(600, 120);
        panel.setFont(QFont(QStringLiteral("宋体"), 9));
    }
    template <class W>
    W *add(int x, int y, int w = 120, int h = 20)
    {
        auto *c = new W(&panel);
        c->setGeometry(x, y, w, h);
        return c;
    }
    int charWidth() const { return QFontMetrics(panel.font()).horizontalAdvance(QLatin1Char('H')); }
};

KELPO_FILE_ONLY_SUITE(Panels);

// A checked box prints √ before its text, an unchecked one □, and a checked radio ⊙. A group box
// gives its title followed by the checked radio inside it. The empty edit and the hidden label
// give nothing.
TEST_F(Panels, ControlsGiveTheirTextsAsTextLines)
{
    add<QLabel>(0, 0)->setText(QStringLiteral("读者"));
    auto *checked = add<QCheckBox>(0, 30);
    checked->setText(QStringLiteral("外借"));
    checked->setChecked(true);
    add<QCheckBox>(0, 60)->setText(QStringLiteral("续借"));
    auto *radio = add<QRadioButton>(0, 90);
    radio->setText(QStringLiteral("男"));
    radio->setChecked(true);
    add<QLineEdit>(200, 0)->setText(QStringLiteral("张三"));
    auto *combo = add<QComboBox>(200, 30);
    combo->addItems({QStringLiteral("教师"), QStringLiteral("学生")});
    combo->setCurrentIndex(1);
    auto *date = add<QDateEdit>(200, 60);
    date->setDate(QDate(2013, 5, 20));
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto *group = add<QGroupBox>(400, 0, 150, 100);
    group->setTitle(QStringLiteral("性别"));
    auto *woman = new QRadioButton(QStringLiteral("女"), group);
    woman->setChecked(true);
    new QRadioButton(QStringLiteral("男"), group);
    add<QLineEdit>(400, 100)->setText(QString()); // empty: no text
    add<QLabel>(400, 110)->hide();

    // A start and end of zero take the whole panel. The combo box, date edit and group box report
    // tops 2 pixels below their geometry, while the plain edit keeps its own.
    std::vector<TPanelText> texts = TPrintCustomGrid::panelTexts(&panel, 0, 0);
    std::map<QString, int> tops;
    for (const TPanelText &t : texts)
        tops[t.text] = t.top;
    const std::map<QString, int> expected = {
        {QStringLiteral("读者"), 0},        {QStringLiteral("√ 外借"), 30}, {QStringLiteral("□ 续借"), 60},
        {QStringLiteral("⊙ 男"), 90},       {QStringLiteral("张三"), 0},    {QStringLiteral("学生"), 32},
        {QStringLiteral("2013-05-20"), 62}, {QStringLiteral("性别 女"), 2}};
    EXPECT_EQ(tops, expected);

    // The slice takes the controls whose tops lie in it.
    EXPECT_EQ(TPrintCustomGrid::panelTexts(&panel, 25, 65).size(), 4u);
    EXPECT_TRUE(TPrintCustomGrid::panelTexts(&panel, 65, 25).empty());
}

// Labels whose tops differ by a few pixels (10, 14, 12) join into one line, each padded out to
// column x / charWidth. The expected padding counts each CJK character as two columns. 书名: fills 5
// columns and five blanks reach column 10. 红楼梦 then ends at 16, and fourteen blanks reach column
// 30. A single quote inside the text is doubled within the quoted literal.
TEST_F(Panels, TextsOfOneLineStandAtTheirColumns)
{
    add<QLabel>(0, 10)->setText(QStringLiteral("书名:"));
    add<QLabel>(10 * charWidth(), 14)->setText(QStringLiteral("红楼梦"));
    add<QLabel>(30 * charWidth(), 12)->setText(QStringLiteral("O'Neil"));
    add<QLabel>(0, 40)->setText(QStringLiteral("第二行"));
    QStringList lines;
    FramePrinter p;
    p.PrintPanelExpr(&panel, 0, lines, 0);
    EXPECT_EQ(lines, QStringList({QStringLiteral("'书名:     红楼梦              O''Neil'"),
                                  QStringLiteral("'第二行'")}));
    // The lines are expressions that print exactly their texts.
    EXPECT_EQ(qj::reports::evaluateExpression(lines[0]).toText(),
              QStringLiteral("书名:     红楼梦              O'Neil"));

    // A text reaching past the next one's column is followed after one blank.
    const QStringList joined = TPrintCustomGrid::panelTextLines(
        {{0, 0, 20, QStringLiteral("很长的标签文字")}, {0, 3, 20, QStringLiteral("x")}}, 1);
    EXPECT_EQ(joined, QStringList({QStringLiteral("很长的标签文字 x")}));

    // Only 第二行, at top 40, falls in the foot slice from 30 to 50. PrintGridFoot replaces the grid
    // foot lines with that slice's lines.
    p.SetGridFootPanel(&panel);
    p.SetGridFootPanelStartY(30);
    p.SetGridFootPanelEndY(50);
    p.PrintGridFoot();
    EXPECT_EQ(p.GridFootExpr(), QStringList({QStringLiteral("'第二行'")}));
}

// Only controls whose tops lie in the slice from 30 to 70 are printed; the label at 100 is left
// out. Shapes go first, so text draws over them. A filled rectangle stays a rectangle, while the
// circle is drawn into a picture.
TEST_F(Panels, PanelControlsPrintIntoTheBandBelowItsHeight)
{
    add<QLabel>(5, 40)->setText(QStringLiteral("借书证"));
    auto *edit = add<QLineEdit>(100, 40, 120, 30);
    edit->setText(QStringLiteral("A0001"));
    auto *rect = add<TShape>(300, 40, 50, 30);
    rect->SetBrush(QBrush(Qt::yellow));
    add<TShape>(360, 40, 30, 30)->SetShape(TShapeType::stCircle);
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::blue);
    auto *image = add<QLabel>(400, 40, 16, 16);
    image->setPixmap(pixmap);
    add<QLabel>(5, 100)->setText(QStringLiteral("slice 外"));

    FramePrinter p;
    ReportBand band;
    // The band already holds 10 px, so the slice's objects are placed below it, and the band grows
    // by the slice's 40 px.
    band.height = TPrintCustomGrid::pixelsToMm(10);
    p.PrintPanelControls(&panel, 30, band, 70);
    EXPECT_NEAR(band.height, TPrintCustomGrid::pixelsToMm(10) + TPrintCustomGrid::pixelsToMm(40), 1e-9);
    ASSERT_EQ(band.objects.size(), 5u);
    EXPECT_EQ(band.objects[0].kind, ObjectKind::Rect); // shapes at the back
    EXPECT_EQ(band.objects[0].fill, QColor(Qt::yellow));
    EXPECT_EQ(band.objects[1].kind, ObjectKind::Picture); // the circle, drawn
    EXPECT_FALSE(band.objects[1].imageData.isEmpty());
    EXPECT_EQ(band.objects[2].text, QStringLiteral("'借书证'"));
    // An object's top is the band's earlier height plus the control's offset in the slice. The
    // label at 40 in a slice from 30 lands at 10 + 40 − 30 = 20 px.
    EXPECT_NEAR(band.objects[2].rect.top(), TPrintCustomGrid::pixelsToMm(10 + 40 - 30), 1e-9);
    EXPECT_EQ(band.objects[3].text, QStringLiteral("'A0001'"));
    const int centred = (30 - QFontMetrics(panel.font()).height()) / 2;
    // The edit's text is centred vertically in its 30 px height, below the same 20 px offset.
    EXPECT_NEAR(band.objects[3].rect.top(), TPrintCustomGrid::pixelsToMm(20 + centred), 1e-9);
    EXPECT_EQ(band.objects[4].kind, ObjectKind::Picture);

    ReportBand untouched;
    // A reversed slice leaves the band's objects and height unchanged.
    p.PrintPanelControls(&panel, 70, untouched, 30);
    EXPECT_TRUE(untouched.objects.empty());
    EXPECT_EQ(untouched.height, ReportBand().height);
}

KELPO_FILE_ONLY_SUITE(RowsPerPage);

// The estimate is the page length in pixels, minus 1.5 grid-head font heights and two 20 mm
// margins, divided by 1.8 data font heights; both products are rounded. With a 1100 px page, 12 px
// fonts and 75 px margins, that is (1100 − 18 − 150) / 22 = 42 rows.
TEST(RowsPerPage, TheEstimateFollowsPaperMarginsAndLines)
{
    FramePrinter p;
    auto h = [](const TPrintFont &f) { return QFontMetrics(f.font).height(); };
    const int pageLength = TPrintCustomGrid::mmToPixels(297);
    const int expected =
        (pageLength - int(std::lround(h(p.GridHeadFont()) * 1.5)) - TPrintCustomGrid::mmToPixels(20) * 2) /
        int(std::lround(h(p.DataFont()) * 1.8));
    EXPECT_EQ(p.RowsPerPage(), expected);
    EXPECT_GT(expected, 20);

    const int plain = p.RowsPerPage();
    // Page head lines and a title take room from the page, so fewer rows fit.
    p.SetPageHeadExpr({QStringLiteral("'a'"), QStringLiteral("'b'"), QStringLiteral("'c'")});
    p.SetPageTitle1(QStringLiteral("图书清单"));
    EXPECT_LT(p.RowsPerPage(), plain);
    const int portrait = p.RowsPerPage();
    p.Page().SetOrientation(TPrinterOrientation::poLandscape);
    EXPECT_LT(p.RowsPerPage(), portrait);
    // A custom length of 20 mm is below the 40 mm of margins, so the estimate goes negative and is
    // not clamped at this level.
    p.Page().SetPaperSize(TQRPaperSize::Custom);
    p.Page().SetLength(20);
    EXPECT_LT(p.RowsPerPage(), 0); // a page smaller than its margins
}

KELPO_FILE_ONLY_SUITE(FontList);

// The list is strictly ascending by name, which also rules out duplicates. Each family code lies
// between 0 and 5. FontIndex returns a name's position and −1 for an unknown name.
TEST(FontList, NamesEachInstalledFontOnceInOrder)
{
    const auto &fonts = TPrintCustomGrid::FontList();
    ASSERT_FALSE(fonts.empty());
    for (size_t i = 1; i < fonts.size(); ++i)
        EXPECT_LT(fonts[i - 1].name, fonts[i].name);
    for (const TFontListEntry &f : fonts)
        EXPECT_TRUE(f.family >= 0 && f.family <= 5);
    EXPECT_EQ(TPrintCustomGrid::FontIndex(fonts.back().name), int(fonts.size()) - 1);
    EXPECT_EQ(TPrintCustomGrid::FontIndex(QStringLiteral("没有这种字体")), -1);
}

} // namespace
