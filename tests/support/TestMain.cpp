// The main of every test program: a headless Qt application with the program's fonts.
#include "platform/ui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    qj::ui::Application app(argc, argv);
    qj::ui::installFontSubstitutions();
    return RUN_ALL_TESTS();
}
