#pragma once
// An operation that has shown its own message stops by throwing SilentAbort; it unwinds to the
// event loop without a further message. Application::notify and guarded() are the only places
// that catch it, so no exception ever crosses the Qt event loop.
#include <exception>
#include <functional>

class QWidget;

namespace qj {

struct SilentAbort final : std::exception {
    const char *what() const noexcept override { return "silent abort"; }
};

[[noreturn]] inline void abortSilently() { throw SilentAbort(); }

/// Runs f; a SilentAbort ends it quietly, any other exception is shown in an error box.
/// Returns true when f ran to its end.
bool guarded(const std::function<void()> &f, QWidget *parent = nullptr);

} // namespace qj
