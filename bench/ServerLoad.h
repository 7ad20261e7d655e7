#pragma once
// The server side of the benchmarks: a PostgreSQL cluster for the program's run and, in it, the
// server copy of a database file of the reference load (or of a variant made beside it), each
// copied once per run. The benchmarks that run on both engines take the engine as an argument
// (0 the file, 1 the server) and name it in their cases as "file" and "server".
//
// By default the cluster is a throw-away one (tools/pg-test-cluster.sh, syncing every commit as
// the file does), started on first use and stopped when the program ends, so each program pays
// the copies it needs (ten times the load: about two minutes a database). With
// KELPO_BENCH_CLUSTER=DIR the programs use a cluster already started in DIR by
// `tools/pg-test-cluster.sh start DIR ...` (with KELPO_PG_DURABLE=1) and leave it running: the
// copies stay in it between programs and runs, each named after its file.
#include "platform/db/Connection.h"

#include <QString>

#include <benchmark/benchmark.h>
#include <functional>

namespace qj::bench {

enum class Engine { File = 0, Server = 1 };

/// "file" or "server", as the cases name the engine.
const char *engineName(Engine engine);

/// The connection string of the cluster's database named database.
QString clusterConnection(const QString &database);

/// The server copy of the database file at path: a database of the cluster holding the file's
/// rows (made from the empty library database of db/, the file's rows copied with its indexes
/// made after them, then analysed). Made on first call for each file; later calls answer at once.
QString serverCopy(const QString &path);

/// A database of the cluster made from the server copy of path for the program's own writes
/// (a template copy, fast), dropped when the program ends; the kept copy stays as it was.
QString serverWorkCopy(const QString &path);

/// The file itself or its server copy.
qj::db::DatabaseTarget targetOn(Engine engine, const QString &path);

/// Registers body as the case name on the file and as name/server on the server, current set
/// to the case's engine while each runs (the file after it), each given its arguments by apply; the server's
/// cases run for their real time (the server's work is not in the client's CPU time). Answers 0 (for a
/// static's initialiser).
int onBothEngines(const char *name, Engine &current, void (*body)(benchmark::State &),
                  const std::function<void(benchmark::internal::Benchmark *)> &apply);

} // namespace qj::bench
