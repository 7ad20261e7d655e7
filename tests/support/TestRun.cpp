#include "TestRun.h"

#include "FileOnlySuites.h"

#include "platform/db/Connection.h"
#include "platform/ui/Application.h"
#include "platform/ui/Prompt.h"

#include <gtest/gtest.h>

namespace {

// A box that no test script expected would wait for a click forever on a headless machine:
// fail the test instead and answer it as a cancelled box.
class UnexpectedPrompt : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &r) override
    {
        ADD_FAILURE() << "a box was shown that the test did not expect: " << r.title.toStdString() << " / "
                      << r.text.toStdString();
        const int button = (r.buttons & QMessageBox::Cancel) ? QMessageBox::Cancel
                           : (r.buttons & QMessageBox::No)   ? QMessageBox::No
                                                             : QMessageBox::Ok;
        return {r.kind == qj::ui::PromptRequest::Kind::Dialog ? 0 : button, {}, false};
    }
};

} // namespace

namespace qj::test {

int runTests(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(filter, expandFileOnlyToken(GTEST_FLAG_GET(filter)));
    qj::ui::Application app(argc, argv);
    qj::ui::installFontSubstitutions();
    UnexpectedPrompt unexpected;
    qj::ui::setResponder(&unexpected);
    const int rc = RUN_ALL_TESTS();
    qj::ui::setResponder(nullptr);
    return rc;
}

} // namespace qj::test
