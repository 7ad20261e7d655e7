#pragma once
// Ending the program at once, without the exit question (a cancelled login, "退出系统" of the
// screen lock). Tests install a handler that records the request instead.
#include <functional>

/// Leaves the message loop (or runs the installed handler).
void EndProgram();
/// Installs a handler for EndProgram; an empty function restores the default.
void setEndProgramHandler(std::function<void()> handler);
