// The designer edits what the grid printer's templates use: a group header's expression (through
// the expression editor), the span a band belongs to, the rows per page that the filler band
// fills up. Set through the designer's own controls, saved, read back and laid out.
#include "platform/db/Query.h"
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMExprEditor.h"
#include "platform/reports/RMReport.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace qj::reports;
using qj::db::FieldKind;
using qj::db::MemTable;
using qj::ui::PromptAnswer;
using qj::ui::PromptRequest;

namespace {

template <typename T>
T *child(QWidget &parent, const char *name)
{
    T *w = parent.findChild<T *>(QString::fromLatin1(name));
    EXPECT_TRUE(w) << name;
    return w;
}

/// Adds a band of that kind with the band list's own controls.
void addBandFromList(TRMDesigner &designer, BandKind kind)
{
    auto *kinds = child<QComboBox>(designer, "CmbBandKind");
    kinds->setCurrentIndex(kinds->findData(int(kind)));
    child<QPushButton>(designer, "BtnAddBand")->click();
}

void selectBand(TRMDesigner &designer, BandKind kind, int span)
{
    const ReportBand *band = designer.editedTemplate().band(kind, span);
    ASSERT_TRUE(band);
    // A click on its row, as the operator picks a band (even one whose object is selected).
    auto *list = child<QListWidget>(designer, "LstBands");
    QListWidgetItem *item = list->item(int(band - designer.editedTemplate().bands.data()));
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    ASSERT_EQ(designer.selectedBand(), list->row(item));
    ASSERT_EQ(designer.selectedObject(), -1);
}

/// Types into a line edit of the panel as the operator would.
void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList texts(const ReportPage &page)
{
    QStringList out;
    for (const PageItem &item : page.items)
        out << item.text;
    return out;
}

} // namespace

KELPO_FILE_ONLY_SUITE(ReportDesigner);

TEST(ReportDesigner, editsGroupExpressionsSpansAndRowsPerPageThatTheSavedTemplateLaysOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("books.rmf"));
    {
        ReportTemplate t;
        t.title = QStringLiteral("分类清单");
        t.page.width = 120;
        t.page.height = 80;
        t.page.marginLeft = t.page.marginTop = t.page.marginRight = t.page.marginBottom = 5;
        ReportBand &data = t.ensureBand(BandKind::MasterData);
        data.height = 6;
        ReportObject name;
        name.kind = ObjectKind::Field;
        name.field = QStringLiteral("Name");
        name.rect = QRectF(0, 0, 50, 6);
        data.objects.push_back(name);
        ASSERT_TRUE(t.save(path));
    }
    MemTable books;
    books.create(
        {{QStringLiteral("Kind"), FieldKind::Text, 4}, {QStringLiteral("Name"), FieldKind::Text, 20}});
    for (const char *row : {"A:红楼梦", "A:水浒传", "A:西游记", "B:论语", "B:孟子", "C:史记", "C:汉书"}) {
        const QStringList parts = QString::fromUtf8(row).split(u':');
        books.appendRecord({parts[0], parts[1]});
    }
    TRMDBDataSet dataSet(&books);
    TRMReport report;
    report.setDataSet(&dataSet);
    ASSERT_TRUE(report.load(path));

    TRMDesigner designer(&report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    auto *span = child<QSpinBox>(designer, "SpinSpan");
    auto *groupExpr = child<QLineEdit>(designer, "EditGroupExpr");
    auto *rows = child<QSpinBox>(designer, "SpinRowsPerPage");

    // A group header on Kind: the expression put together in the expression editor.
    selectBand(designer, BandKind::MasterData, 0);
    EXPECT_TRUE(span->isVisible());
    EXPECT_FALSE(groupExpr->isVisible());
    addBandFromList(designer, BandKind::GroupHeader);
    ASSERT_EQ(designer.editedTemplate().bands[size_t(designer.selectedBand())].kind, BandKind::GroupHeader);
    EXPECT_TRUE(groupExpr->isVisible());
    qj::test::ScriptedPrompt prompt;
    prompt.handle([](const PromptRequest &r) {
        auto *editor = qobject_cast<TRMExprEditor *>(r.dialog);
        EXPECT_TRUE(editor);
        if (!editor)
            return PromptAnswer{};
        auto *list = editor->findChild<QTreeWidget *>(QStringLiteral("FunctionList"));
        const QList<QTreeWidgetItem *> found =
            list->findItems(QStringLiteral("Kind"), Qt::MatchExactly | Qt::MatchRecursive);
        EXPECT_EQ(found.size(), 1);
        if (found.isEmpty())
            return PromptAnswer{};
        list->setCurrentItem(found.first());
        editor->findChild<QPushButton *>(QStringLiteral("BtnInsert"))->click();
        EXPECT_EQ(editor->expression(), QStringLiteral("Kind"));
        return PromptAnswer{QDialog::Accepted, {}, true};
    });
    child<QPushButton>(designer, "BtnGroupExpr")->click();
    EXPECT_TRUE(prompt.allAnswered());
    EXPECT_EQ(groupExpr->text(), QStringLiteral("Kind"));
    // The group's heading: a text printing the group's value.
    ASSERT_TRUE(designer.addObject(ObjectKind::Text));
    typeInto(child<QLineEdit>(designer, "EditText"), QStringLiteral("[Kind]"));

    // Rows per page, and a filler band that marks each blank row.
    selectBand(designer, BandKind::MasterData, 0);
    rows->setValue(4);
    addBandFromList(designer, BandKind::Filler);
    ASSERT_TRUE(designer.addObject(ObjectKind::Text));
    typeInto(child<QLineEdit>(designer, "EditText"), QStringLiteral("-"));

    // A second span: a column header moved there, then its own data band beside it.
    addBandFromList(designer, BandKind::ColumnHeader);
    span->setValue(2);
    const ReportBand *moved = designer.editedTemplate().band(BandKind::ColumnHeader, 1);
    ASSERT_TRUE(moved);
    EXPECT_EQ(designer.selectedBand(), int(moved - designer.editedTemplate().bands.data()));
    addBandFromList(designer, BandKind::MasterData);
    ASSERT_TRUE(designer.editedTemplate().band(BandKind::MasterData, 1));
    ASSERT_TRUE(designer.addObject(ObjectKind::Text));
    typeInto(child<QLineEdit>(designer, "EditText"), QStringLiteral(">[Name]"));
    // The first span has a data band already: the second one stays where it is.
    selectBand(designer, BandKind::MasterData, 1);
    span->setValue(1);
    EXPECT_EQ(span->value(), 2);
    EXPECT_EQ(child<QLabel>(designer, "LblStatus")->text(), QStringLiteral("第1拼页已有主数据栏目"));
    // Bands shared by every span have no span to edit.
    addBandFromList(designer, BandKind::PageHeader);
    EXPECT_FALSE(span->isVisible());

    if (!qEnvironmentVariableIsEmpty("KELPO_SCREENS")) {
        selectBand(designer, BandKind::GroupHeader, 0);
        QApplication::processEvents();
        designer.grab().save(
            QDir(qEnvironmentVariable("KELPO_SCREENS")).filePath(QStringLiteral("designer_bands.png")));
    }
    ASSERT_TRUE(designer.save());

    ReportTemplate saved;
    ASSERT_TRUE(saved.load(path));
    EXPECT_EQ(saved.rowsPerPage, 4);
    ASSERT_TRUE(saved.band(BandKind::GroupHeader));
    EXPECT_EQ(saved.band(BandKind::GroupHeader)->expression, QStringLiteral("Kind"));
    EXPECT_TRUE(saved.band(BandKind::ColumnHeader, 1));
    EXPECT_FALSE(saved.band(BandKind::ColumnHeader, 0));
    EXPECT_TRUE(saved.band(BandKind::MasterData, 1));
    EXPECT_EQ(saved.spanCount(), 2);

    // Read back, the template lays out its groups, its fixed rows and its second span.
    TRMReport reloaded;
    reloaded.setDataSet(&dataSet);
    ASSERT_TRUE(reloaded.load(path));
    ASSERT_TRUE(reloaded.prepare());
    ASSERT_EQ(reloaded.pageCount(), 4);
    EXPECT_EQ(texts(reloaded.pages()[0]),
              (QStringList{QStringLiteral("A"), QStringLiteral("红楼梦"), QStringLiteral("水浒传"),
                           QStringLiteral("西游记"), QStringLiteral("B"), QStringLiteral("论语")}));
    EXPECT_EQ(texts(reloaded.pages()[1]),
              (QStringList{QStringLiteral("孟子"), QStringLiteral("C"), QStringLiteral("史记"),
                           QStringLiteral("汉书"), QStringLiteral("-")}));
    EXPECT_EQ(texts(reloaded.pages()[2]), (QStringList{QStringLiteral(">红楼梦"), QStringLiteral(">水浒传"),
                                                       QStringLiteral(">西游记"), QStringLiteral(">论语")}));
    EXPECT_EQ(texts(reloaded.pages()[3]),
              (QStringList{QStringLiteral(">孟子"), QStringLiteral(">史记"), QStringLiteral(">汉书")}));
}
