#pragma once
// A number as the operator writes it: plain decimal digits, no exponent, no trailing zeros after
// the point ("12.5", "12", "0.00001"), rounded to the fifteen significant digits a double is
// shown with. The file's SQL function number_text() gives it; the server reads number_text(x) as
// trim_scale(cast(x as numeric))::text, which rounds a double to the same fifteen digits (the
// same "%.15g") and keeps an exact number's digits. Internal to the data layer.
#include <QByteArray>

#include <cstdint>

struct sqlite3_context;
struct sqlite3_value;

namespace qj::db::detail {

/// The double written as above; "Infinity" and "-Infinity" as the server writes them.
QByteArray plainNumber(double value);
/// A whole number's digits.
QByteArray plainNumber(std::int64_t value);

/// The file's number_text(x): null for null, a stored number written as above, anything else
/// (text that is no number) as it is.
void sqliteNumberText(sqlite3_context *context, int argc, sqlite3_value **argv);

} // namespace qj::db::detail
