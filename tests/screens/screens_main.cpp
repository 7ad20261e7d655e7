// The screenshot writers: the windows, grids, previews and documents as the operator sees them,
// written as pictures (and sample documents) into the folder given, to look at after a change
// of look. Not a test: nothing here checks anything that the suite does not.
//   kelpo_screens FOLDER [--gtest_filter=...]
#include "tests/support/TestRun.h"

#include <QApplication>
#include <QDir>
#include <QFont>

#include <cstdio>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Some writers dress the whole application in the program's font; the next one starts as it
// would on its own.
class ApplicationFontKept : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override { m_font = QApplication::font(); }
    void OnTestEnd(const ::testing::TestInfo &) override { QApplication::setFont(m_font); }
    QFont m_font;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FOLDER [--gtest_filter=...]\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "cannot make the folder %s\n", argv[1]);
        return 1;
    }
    // The writers read their folder from KELPO_SCREENS.
    qputenv("KELPO_SCREENS", folder.toLocal8Bit());
    std::vector<char *> args{argv[0]};
    args.insert(args.end(), argv + 2, argv + argc);
    args.push_back(nullptr);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ApplicationFontKept);
    return qj::test::runTests(argc - 1, args.data());
}
