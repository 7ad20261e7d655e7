// The maintenance buttons of the class picker and the finders follow the right of the window
// they stand for: the picker's "新增/修改/删除" the right of "图书分类", the book finder's
// "增加" that of "图书编目", the periodical finder's that of "期刊编目", the reader-type
// finder's that of "读者类别". No button is enabled before the operator's rights are read.
#include "CatalogueTestBase.h"

#include "app/bases/uFindBook.h"
#include "app/bases/uFindMagz.h"
#include "app/bases/uFindReaderSort.h"
#include "app/catalogue/uSortSet.h"
#include "app/shell/ModuleRights.h"
#include "tests/app/ProgramDatabase.h"

#include <QPushButton>
#include <QToolButton>

using namespace qj::test;

namespace {

class MaintenanceRights : public CatalogueWindowTest {
protected:
    /// An operator holding exactly the rights given (a row for every module, the rest unchecked).
    void addOperator(const QString &code, const QList<int> &rights)
    {
        conn().exec(QStringLiteral("insert into SystemUser(UseCode,UseName,Duty) values(?,?,?)"),
                    {code, code, QStringLiteral("操作员")});
        for (int module = 0; module < 35; ++module)
            conn().exec(QStringLiteral("insert into UserModule(UseCode,ModuleId,IfCheck) values(?,?,?)"),
                        {code, module, rights.contains(module)});
    }

    struct Window {
        const char *name;
        int right;
        std::function<std::unique_ptr<QDialog>()> make;
        std::function<QList<QAbstractButton *>(QDialog &)> buttons;
    };
    const std::vector<Window> windows = {
        {"class picker", ModuleRight::BookClasses, [] { return std::make_unique<TFrmSortSet>(programDb()); },
         [](QDialog &d) {
             auto &w = static_cast<TFrmSortSet &>(d);
             return QList<QAbstractButton *>{w.TbtAdd, w.TbtEdit, w.TbtDelete};
         }},
        {"book finder", ModuleRight::BookCatalogue,
         [] { return std::make_unique<TFrmFindBook>(programDb()); },
         [](QDialog &d) { return QList<QAbstractButton *>{static_cast<TFrmFindCode &>(d).BtAdd}; }},
        {"periodical finder", ModuleRight::PeriodicalCatalogue,
         [] { return std::make_unique<TFrmFindMagz>(programDb()); },
         [](QDialog &d) { return QList<QAbstractButton *>{static_cast<TFrmFindCode &>(d).BtAdd}; }},
        {"reader-type finder", ModuleRight::ReaderTypes,
         [] { return std::make_unique<TFrmFindReaderSort>(programDb()); },
         [](QDialog &d) { return QList<QAbstractButton *>{static_cast<TFrmFindCode &>(d).BtAdd}; }},
    };
};

} // namespace

TEST_F(MaintenanceRights, EachWindowsMaintenanceButtonsFollowTheRightOfTheWindowTheyStandFor)
{
    addOperator(QStringLiteral("无权"), {});
    struct Operator {
        QString code;
        int right; // -1: none
    };
    std::vector<Operator> operators = {{QStringLiteral("无权"), -1}};
    for (const Window &w : windows) {
        const QString code = QStringLiteral("op%1").arg(w.right);
        addOperator(code, {w.right});
        operators.push_back({code, w.right});
    }
    operators.push_back({QStringLiteral("Admin"), -2}); // the first operator: every right

    for (const Operator &op : operators) {
        ProgramSession().userCode = op.code;
        for (const Window &w : windows) {
            SCOPED_TRACE(op.code.toStdString() + " / " + w.name);
            const bool allowed = op.right == w.right || op.right == -2;
            auto dialog = w.make();
            for (QAbstractButton *b : w.buttons(*dialog))
                EXPECT_FALSE(b->isEnabled())
                    << "before the rights are read: " << b->objectName().toStdString();
            dialog->show();
            for (QAbstractButton *b : w.buttons(*dialog)) {
                EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();
                EXPECT_EQ(b->isEnabled(), allowed) << b->objectName().toStdString();
            }
        }
    }
}
