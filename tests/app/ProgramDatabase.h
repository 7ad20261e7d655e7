#pragma once
// The program's own database, opened by the data module a test sets up: what the main window
// hands to the first windows, and what a test hands to the window it makes.
#include "app/shell/uDMData.h"

inline qj::db::Connection &programDb() { return DMData->ADOConnection1; }
