#pragma once
// Small windows made on the bases the way the business windows will be: a book list (a profile
// and a few hooks) and a reader-type edit dialog. The tests, the screenshots and the list
// benchmarks use them.
#include "app/bases/uBaseDataEdit.h"
#include "app/bases/uMDIBaseData.h"
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/LazyQuery.h"

#include <QCheckBox>
#include <QLineEdit>

#include <functional>

/// The book list: every copy by Id, re-located by Id, the quick search by barcode, title, call
/// number or spell code, and copies on loan refused to the delete.
class TestBookList : public TMDIBaseData {
public:
    /// Chunk sizes of 0 keep the list's own.
    explicit TestBookList(const QString &componentName = QStringLiteral("FrmBookData"), int firstChunk = 0,
                          int largestChunk = 0)
        : TMDIBaseData(DMData->ADOConnection1)
    {
        ListProfile p;
        p.componentName = componentName;
        p.caption = QStringLiteral("图书编目");
        p.selectSql = QStringLiteral("select * from Bookinfo");
        p.orderSql = QStringLiteral(" order by Id");
        p.table = QStringLiteral("Bookinfo");
        p.relocateField = QStringLiteral("Id");
        p.reportFile = QStringLiteral("BookData.rmf");
        p.findCaption = QStringLiteral(" 查询(&F)");
        p.quickLabel = QStringLiteral("条形码/名称/索书号:");
        p.quickHint = QStringLiteral("支持简拼/五笔码查询,输入后回车");
        setProfile(p);
        if (firstChunk > 0)
            ADOqData->setChunkSizes(firstChunk, largestChunk);
    }
    bool CanDelete() override
    {
        if (currentValue(QStringLiteral("IsOut")) == QStringLiteral("外借")) {
            ShowInfo(QStringLiteral("该书籍正在外借,不能删除!"), this);
            return false;
        }
        return true;
    }
    void DeleteRelated() override
    {
        if (related)
            related();
    }
    QString ExecEditDialog(int mode) override
    {
        modes << mode;
        return editor ? editor(mode) : QString();
    }
    qj::db::SqlCondition QuickCondition(const QString &c) override
    {
        qj::db::SqlCondition s;
        s.andAlso(
            QStringLiteral("(code like ? or Name like ? or Scode=? or Py like ? or Wb like ? or Wbh like ?)"),
            {QLatin1Char('%') + c + QLatin1Char('%'), QLatin1Char('%') + c + QLatin1Char('%'), c,
             c + QLatin1Char('%'), c + QLatin1Char('%'), c + QLatin1Char('%')});
        return s;
    }
    void AfterQuery() override { ++queries; }

    std::function<void()> related;
    std::function<QString(int)> editor;
    QList<int> modes;
    int queries = 0;
};

/// The reader-type dialog: its profile, five editors and two hooks.
class TestTypeEdit : public TFrmBaseDataEdit {
public:
    TestTypeEdit()
        : TFrmBaseDataEdit(DMData->ADOConnection1, {QStringLiteral("FrmReaderTypeDataEdit"),
                                                    QStringLiteral("读者类别"), QStringLiteral("ReaderType")})
    {
        EditCode =
            addEdit(0, 0, QStringLiteral("类别名称:"), QStringLiteral("Code"), QStringLiteral("EditCode"));
        EditQty =
            addEdit(1, 0, QStringLiteral("借书册数:"), QStringLiteral("CeQty"), QStringLiteral("EditQty"));
        EditDays = addEdit(1, 1, QStringLiteral("借书天数:"), QStringLiteral("LimitDay"),
                           QStringLiteral("EditDays"));
        EditRenew = addEdit(2, 0, QStringLiteral("续借次数:"), QStringLiteral("RenewTime"),
                            QStringLiteral("EditRenew"));
        ChkLimit =
            addCheck(2, 1, QStringLiteral("限制借书"), QStringLiteral("IsLimit"), QStringLiteral("ChkLimit"));
    }
    bool CanSave() override
    {
        if (EditCode->text().trimmed().isEmpty()) {
            ShowInfo(QStringLiteral("类型名称必须填写！"), this);
            return false;
        }
        return true;
    }
    void SaveRelated() override
    {
        if (related)
            related();
    }
    /// Opens the dialog in edit mode on a type.
    void showForEdit(const QString &keyField, const QString &keyValue)
    {
        EditMode = 2;
        KeyField = keyField;
        KeyValue = keyValue;
        show();
    }
    std::function<void()> related;
    QLineEdit *EditCode, *EditQty, *EditDays, *EditRenew;
    QCheckBox *ChkLimit;
};
