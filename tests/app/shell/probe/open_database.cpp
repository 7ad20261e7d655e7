// Starts the data module on the program folder given, as the program does, and prints every
// box it would show. The shell tests run it as a user whom file permissions bind (the tests
// themselves may run as root, whom they do not).
#include "app/shell/uDMData.h"
#include "platform/ui/AppPaths.h"
#include "platform/ui/Prompt.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

class PrintingPrompt : public qj::ui::PromptResponder {
public:
    qj::ui::PromptAnswer answer(const qj::ui::PromptRequest &request) override
    {
        std::printf("box: %s\n", request.text.toUtf8().constData());
        return {QMessageBox::Ok, {}, true};
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM-FOLDER\n", argv[0]);
        return 2;
    }
    qj::setProgramDir(QString::fromLocal8Bit(argv[1]));
    PrintingPrompt prompt;
    qj::ui::setResponder(&prompt);
    TDMData data;
    const bool ok = data.DataModuleCreate();
    std::printf("kind: %d\n", int(data.failureKind()));
    qj::ui::setResponder(nullptr);
    return ok ? 0 : 1;
}
