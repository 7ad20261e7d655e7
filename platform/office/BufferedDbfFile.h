#pragma once
// shapelib's file calls for writing a dBase table through a large buffer. shapelib seeks to every
// record before writing it, and the C library empties its buffer on every seek (and reads a
// block back), so its own file calls cost four system calls a record. The records of a new
// table are written one after another: here a seek inside the buffer only moves the position,
// and the buffer goes to the file a megabyte at a time.
#include <shapefil.h>

namespace qj::office {

/// The calls for DBFCreateLL/DBFOpenLL: files opened through them buffer writes (reads go to the
/// file, after what is buffered). Number parsing and error messages are shapelib's own.
SAHooks bufferedDbfHooks();

/// From now on a write to the table's file that fails, up to and including its closing, sets
/// failed to true (shapelib reports none). The table must have been opened through
/// bufferedDbfHooks(); failed must outlive DBFClose.
void watchDbfWrites(DBFHandle dbf, bool &failed);

} // namespace qj::office
