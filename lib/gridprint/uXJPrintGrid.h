#pragma once
// The grid printer's unit. At program start it registers the grid printing's 31 report
// functions (vendor "DudIza"); the four page functions answer the running report's page and
// span numbers.
#include "lib/gridprint/uXJQryexpr.h"

namespace qj::gridprint {

QJ_REPORT_FUNCTION(TQREvPageNumFunction)
QJ_REPORT_FUNCTION(TQREvPageCountFunction)
QJ_REPORT_FUNCTION(TQREvcmbPageNumFunction)
QJ_REPORT_FUNCTION(TQREvcmbPageCountFunction)

/// Registers the 31 functions in their order; a name already registered keeps its first
/// registration. Runs once at start; calling it again changes nothing.
void RegisterGridPrintFunctions();

} // namespace qj::gridprint
