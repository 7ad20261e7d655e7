#pragma once
// The book catalogue's tests: a fresh database opened by the program's data module in a
// temporary program folder, the business date 2013-05-20, and helpers to run the windows'
// modal dialogs through the scripted prompt.
#include "app/shell/uDMData.h"
#include "app/shell/uPublic.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDialog>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace qj::test {

class CatalogueWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        db->useAsProgramDir();
        dataModule = std::make_unique<TDMData>();
        ASSERT_EQ(dataModule->open(), TDMData::CreateResult::Ok);
        DMData = dataModule.get();
        ClearSessionValues();
        BusinessDate = QDate(2013, 5, 20);
        ResetNameCodeCache();
    }
    void TearDown() override
    {
        ClearSessionValues();
        DMData = nullptr;
        dataModule.reset();
        db.reset();
    }

    qj::db::Connection &conn() { return dataModule->ADOConnection1; }
    QVariant scalar(const QString &sql, const QVariantList &params = {}) { return conn().scalar(sql, params); }
    int count(const QString &table, const QString &where = {}, const QVariantList &params = {})
    {
        return scalar(QStringLiteral("select count(*) from ") + table
                          + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where),
                      params)
            .toInt();
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDMData> dataModule;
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
