/*
 * Routes every end request to one stored handler; when no handler is stored, it leaves Qt's event
 * loop with code 0.
 */
#include "ProgramEnd.h"

#include <QCoreApplication>

namespace {
std::function<void()> &handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProgram()
{
    if (handler())
        handler()();
    else
        QCoreApplication::exit(0);
}

void setEndProgramHandler(std::function<void()> h) { handler() = std::move(h); }
