// Typing in the designer's property fields as the operator does, keys and all, then checking
// what the template holds and what stays selected.
#include "platform/reports/RMDesigner.h"
#include "platform/reports/RMReport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qj::reports;

namespace {

/// A one-band template saved in the folder, with a text object on its data band.
QString writeTemplate(const QTemporaryDir &dir)
{
    ReportTemplate t;
    t.title = QStringLiteral("书目");
    t.page.width = 120;
    t.page.height = 80;
    t.ensureBand(BandKind::PageHeader).height = 10;
    ReportBand &data = t.ensureBand(BandKind::MasterData);
    data.height = 6;
    ReportObject text;
    text.kind = ObjectKind::Text;
    text.text = QStringLiteral("书名");
    text.rect = QRectF(0, 0, 40, 6);
    data.objects.push_back(text);
    const QString path = dir.filePath(QStringLiteral("books.rmf"));
    EXPECT_TRUE(t.save(path));
    return path;
}

int bandIndex(TRMDesigner &designer, BandKind kind)
{
    return int(designer.editedTemplate().band(kind) - designer.editedTemplate().bands.data());
}

const ReportObject &selected(TRMDesigner &designer)
{
    const ReportBand &band = designer.editedTemplate().bands[size_t(designer.selectedBand())];
    return band.objects[size_t(designer.selectedObject())];
}

} // namespace

TEST(ReportDesignerTyping, returnInTheTextFieldKeepsTheObjectSelected)
{
    QTemporaryDir dir;
    TRMReport report;
    ASSERT_TRUE(report.load(writeTemplate(dir)));
    TRMDesigner designer(&report);
    designer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&designer));
    QApplication::setActiveWindow(&designer);
    const int data = bandIndex(designer, BandKind::MasterData);
    designer.select(data, 0);
    const ReportTemplate before = designer.editedTemplate();
    auto *text = designer.findChild<QLineEdit *>(QStringLiteral("EditText"));
    ASSERT_TRUE(text && text->isVisible());

    text->setFocus();
    text->selectAll();
    QTest::keyClicks(text, QStringLiteral("Title: "));
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(designer.selectedBand(), data);
    EXPECT_EQ(designer.selectedObject(), 0);
    EXPECT_EQ(selected(designer).text, QStringLiteral("Title: "));

    // The next keys still go to the object, and to nothing else.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("[Name]"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(designer.selectedBand(), data);
    EXPECT_EQ(designer.selectedObject(), 0);
    EXPECT_EQ(selected(designer).text, QStringLiteral("Title: [Name]"));
    const ReportTemplate &after = designer.editedTemplate();
    EXPECT_EQ(after.title, before.title);
    EXPECT_EQ(after.page.width, before.page.width);
    EXPECT_EQ(after.page.height, before.page.height);
    ASSERT_EQ(after.bands.size(), before.bands.size());
    for (size_t i = 0; i < after.bands.size(); ++i) {
        EXPECT_EQ(after.bands[i].kind, before.bands[i].kind);
        EXPECT_EQ(after.bands[i].height, before.bands[i].height);
        EXPECT_EQ(after.bands[i].objects.size(), before.bands[i].objects.size());
    }
}
