/*
 * The current time comes from a function-local hook that tests may fill; with none installed, the
 * system clock answers.
 */
#include "Clock.h"

namespace qj {
namespace {
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> f;
    return f;
}
} // namespace

QDateTime clockNow()
{
    const auto &f = clockFunction();
    return f ? f() : QDateTime::currentDateTime();
}

void setClock(std::function<QDateTime()> clock) { clockFunction() = std::move(clock); }

} // namespace qj
