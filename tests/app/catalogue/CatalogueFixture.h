#pragma once
// A fresh database opened by the program's data module, in a temporary program folder, with
// the clock on 2013-05-20; the catalogue windows' tests start from it.
#include "app/shell/uDMData.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Clock.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <memory>

namespace qj::test {

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = std::make_unique<TestDatabase>();
        db->useAsProgramDir();
        dataModule = std::make_unique<TDMData>();
        ASSERT_EQ(dataModule->open(), TDMData::CreateResult::Ok);
        DMData = dataModule.get();
        qj::setClock([] { return QDateTime(QDate(2013, 5, 20), QTime(9, 30)); });
    }
    void TearDown() override
    {
        qj::setClock({});
        DMData = nullptr;
        dataModule.reset();
        db.reset();
    }
    qj::db::Connection &connection() { return dataModule->ADOConnection1; }
    QVariant scalar(const QString &sql, const QVariantList &params = {})
    {
        return connection().scalar(sql, params);
    }
    /// Copies a template of the program into the test's program folder.
    void installTemplate(const QString &name)
    {
        QDir(db->dir()).mkpath(QStringLiteral("report"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELPO_SOURCE_DIR "/report/") + name,
                                db->dir() + QStringLiteral("/report/") + name));
    }

    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDMData> dataModule;
};

} // namespace qj::test
