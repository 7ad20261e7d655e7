#pragma once
// The book catalogue's tests: the catalogue's database and program folder with the spell-code
// dictionary, the business date 2013-05-20, and helpers to run the windows' modal dialogs
// through the scripted prompt.
#include "CatalogueFixture.h"

#include "app/bases/uBaseDataEdit.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFocusEvent>

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace qj::test {

class CatalogueWindowTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        ProgramSession().clear();
        ProgramSession().businessDate = QDate(2013, 5, 20);
        // The dictionary of the spell codes, as the program ships it.
        QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/resources/Ime.DCT"),
                    db->dir() + QStringLiteral("/Ime.DCT"));
        ResetNameCodeCache();
    }
    void TearDown() override
    {
        ProgramSession().clear();
        CatalogueTest::TearDown();
    }

    qj::db::Connection &conn() { return connection(); }
    int count(const QString &table, const QString &where = {}, const QVariantList &params = {})
    {
        return scalar(QStringLiteral("select count(*) from ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                      params)
            .toInt();
    }

    // ---- the edit dialogs ----
    /// An edit dialog shown in add mode (no code) or on the row of that code in itemTable.
    template <class Dialog>
    std::unique_ptr<Dialog> openEdit(const QString &itemTable, const QString &code)
    {
        auto d = std::make_unique<Dialog>(conn());
        if (code.isEmpty()) {
            d->EditMode = 1;
        } else {
            d->EditMode = 2;
            d->RecordId =
                scalar(QStringLiteral("select Id from ") + itemTable + QStringLiteral(" where Code=?"),
                       {code})
                    .toInt();
        }
        d->show();
        return d;
    }
    static qj::db::Field &field(TFrmBaseDataEdit &d, const char *name)
    {
        return d.AdoqEdit->fieldByName(QString::fromLatin1(name));
    }
    static QString text(TFrmBaseDataEdit &d, const char *name) { return field(d, name).asString(); }
    static void set(TFrmBaseDataEdit &d, const char *name, const QVariant &value)
    {
        field(d, name).setValue(value);
    }
    static void enter(QWidget *edit)
    {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
    }
    static void leave(QWidget *edit)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    /// Fills what a save needs.
    static void describe(TFrmBaseDataEdit &d, const QString &code, const QString &name, const QString &sort)
    {
        set(d, "Code", code);
        set(d, "Name", name);
        set(d, "SortCode", sort);
    }

    // ---- the lists ----
    /// The barcodes a list shows, in its order.
    static QStringList codesOf(const qj::db::Dataset &rows)
    {
        QStringList codes;
        for (int r = 0; r < rows.recordCount(); ++r)
            codes << rows.value(r, QStringLiteral("Code")).toString();
        return codes;
    }
    /// The barcodes of the items of itemTable a condition selects, by barcode.
    QStringList codesWhere(const QString &itemTable, const qj::db::SqlCondition &condition)
    {
        qj::db::Query q(conn());
        q.open(QStringLiteral("select Code from ") + itemTable + condition.whereClause() +
                   QStringLiteral(" order by Code"),
               condition.values);
        return codesOf(q);
    }
};

/// A handler that shows the modal window of type T, lets fill() work on it (fill the fields,
/// click a button) and answers with the window's result; a window fill() left open counts as
/// cancelled and is hidden.
template <class T>
ScriptedPrompt::Handler withDialog(std::function<void(T &)> fill)
{
    return [fill](const qj::ui::PromptRequest &request) {
        auto *dialog = qobject_cast<T *>(request.dialog);
        EXPECT_NE(dialog, nullptr) << "another window was shown: "
                                   << (request.dialog ? request.dialog->metaObject()->className() : "none");
        if (!dialog)
            return qj::ui::PromptAnswer{QDialog::Rejected, {}, false};
        dialog->show();
        fill(*dialog);
        const int result = dialog->isVisible() ? int(QDialog::Rejected) : dialog->result();
        dialog->hide();
        return qj::ui::PromptAnswer{result, {}, true};
    };
}

} // namespace qj::test

namespace qj::test {

/// A small book catalogue: four copies of one title under its ISBN-13 stored in four forms
/// (bare, ISBN-10, hyphenated ISBN-10, hyphenated ISBN-13), other titles with call numbers
/// that do not count, each loan state, and the classes they use.
inline void seedBookCatalogue(qj::db::Connection &c)
{
    c.execScript(QStringLiteral(
        "insert into Type(sKey,SortCode,SortName,ParentKey) values"
        " ('00090000','I24','小说','0009'),('000900000000','I242','古代小说','00090000'),"
        " ('000900000001','I246','现代小说','00090000'),('00110000','K2','中国史','0011');"
        "insert into "
        "Bookinfo(Code,Name,SortCode,Scode,SortNum,BookPrice,BookIsbn,Py,Wb,Wbh,IsOut,RegDate,"
        "Publisher,Writer,BookPosi,Remarks,Remarks1) values"
        " ('B001','红楼梦','I242','I242/1','1',59.7,'9787020002207','hlm','xsx','nsn',NULL,'2013-05-01',"
        "  '人民文学出版社','曹雪芹','A1','爱情','摘要一'),"
        " ('B002','红楼梦','I242','I242/2','2',59.7,'702000220x','hlm','xsx','nsn','','2013-05-01',"
        "  '人民文学出版社','曹雪芹','A1','',''),"
        " ('B003','红楼梦','I242','I242/"
        "3','3',59.7,'7-0200-0220-x','hlm','xsx','nsn','外借','2013-05-01',"
        "  '人民文学出版社','曹雪芹','A1','',''),"
        " ('B004','红楼梦','I242','I242/"
        "4','4',59.7,'978-7-0200-0220-7','hlm','xsx','nsn','报废','2013-05-01',"
        "  '人民文学出版社','曹雪芹','B2','',''),"
        " ('B005','三国演义','I242','I242/"
        "12a','12a',39.5,'9787020008728','sgyy','dlqy','aknn','在修','2013-04-01',"
        "  '人民文学出版社','罗贯中','B2','',''),"
        " ('B006','边城','I246','I246/12','12',22,'','bc','lf','hs',NULL,'2012-01-01',"
        "  '北岳文艺出版社','沈从文','C3','乡土',''),"
        " ('B007','50%_折扣','K2','','',10.125,'97870200A2207','','','',NULL,NULL,'','','','','');"));
}

/// A small periodical catalogue: four issues of three titles in four classes (one whose code
/// holds "/"), current and back issues, on the shelf, lent and discarded.
inline void seedPeriodicalCatalogue(qj::db::Connection &c)
{
    c.execScript(QStringLiteral(
        "insert into Type(sKey,SortCode,SortName,ParentKey) values"
        " ('00090000','I2','文学期刊','0009'),('00110000','G2','文化期刊','0011'),"
        " ('00120000','K/1','史学期刊','0012'),('00130000','Z1','综合期刊','0013');"
        "insert into "
        "Magzinfo(Code,Name,SortCode,Scode,SortNum,BookIsbn,Writer,Orderyear,PeriodNo,ZPeriodNo,"
        "PeriodSt,Pubfreq,BookPrice,IsOut,IsNew,Py,Wb,Wbh,Publisher,BookPosi,Remarks,RegDate) values"
        " ('M003','读者','G2','G2/"
        "3','3','1005-1805','读者杂志社','2013','5','301','','半月刊',5,NULL,true,"
        "  'dz','yf','nh','甘肃人民出版社','A1','卷首语','2013-03-01'),"
        " ('M001','读者','G2','G2/"
        "12','12','1005-1805','读者杂志社','2013','6','302','','半月刊',5,'外借',true,"
        "  'dz','yf','nh','甘肃人民出版社','A1','','2013-03-16'),"
        " ('M002','收获','I2','I2/3a','','0559-7218','收获杂志社','2012','1','','2','双月刊',15,'',false,"
        "  'sh','nb','sh','上海文艺出版社','B2','小说','2012-02-01'),"
        " ('M004','史学月刊','K/1','K/1/"
        "4','4','0583-0214','史学月刊社','2013','2','','','月刊',12.5,'报废',true,"
        "  'sxyk','lipe','nsnn','河南大学','B2','','2013-02-01');"));
}

/// The book catalogue of seedBookCatalogue.
class BookCatalogueTest : public CatalogueWindowTest {
protected:
    void SetUp() override
    {
        CatalogueWindowTest::SetUp();
        seedBookCatalogue(conn());
    }
    using CatalogueWindowTest::codesWhere;
    /// The barcodes of the copies a condition selects, by barcode.
    QStringList codesWhere(const qj::db::SqlCondition &condition)
    {
        return codesWhere(QStringLiteral("Bookinfo"), condition);
    }
};

} // namespace qj::test
