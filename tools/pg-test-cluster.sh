#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and benchmarks, on a Unix socket in DIR only
# (no TCP port), with the two template databases the tests copy:
#   pg-test-cluster.sh start DIR CREATEDB   initdb, start, kelpo_seed and kelpo_empty from db/
#   pg-test-cluster.sh stop DIR             stop the server and remove DIR
# A CTest run has a cluster of its own, DIR being NAME-<the run's ctest process id> in the
# temporary folder ($TMPDIR, else /tmp), so that two runs in one build folder (NAME) at once
# neither share nor remove each other's. CTest runs each of these itself, which is how the script
# knows the run (its parent process):
#   pg-test-cluster.sh run-start NAME CREATEDB   the fixture pg.cluster.start: first removes the
#                                                clusters of NAME whose run is gone (killed)
#   pg-test-cluster.sh run-stop NAME             the fixture pg.cluster.stop
#   pg-test-cluster.sh run-test NAME PROGRAM [ARG...]
#                                                a pg. test, with KELPO_TEST_PGHOST naming DIR
# The server refuses to run as root: as root the cluster belongs to the package's postgres user.
# The tests' cluster gives up durability for speed; KELPO_PG_DURABLE=1 keeps the server's
# defaults (the benchmarks compare it with a file that syncs every commit). KELPO_PG_LANGUAGE
# (e.g. zh_CN) makes the server write its messages in that language. KELPO_PG_OPTIONS adds
# server options (e.g. "-c shared_buffers=1GB" for a benchmark on a large load).
set -euo pipefail
mode=${1:-}

runs() { # NAME: the start of the cluster folders of the runs in build folder NAME
  local tmp=${TMPDIR:-/tmp}
  echo "${tmp%/}/$1-"
}

if [ "$mode" = run-test ]; then # before the server's tools are looked up: it starts every pg. test
  KELPO_TEST_PGHOST=$(runs "$2")$PPID
  export KELPO_TEST_PGHOST
  shift 2
  exec "$@"
fi

bindir=$(pg_config --bindir 2>/dev/null || true)
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
fi
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

start() {
  stop
  mkdir -p "$dir"
  if [ ${#as_owner[@]} -gt 0 ]; then chown postgres "$dir"; fi
  "${as_owner[@]}" "$bindir/initdb" -N -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
    -D "$dir/data" >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
  options="-k $dir -c listen_addresses='' -c max_connections=300 -c deadlock_timeout=100ms"
  if [ "${KELPO_PG_DURABLE:-0}" != 1 ]; then
    options="$options -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
  fi
  options="$options ${KELPO_PG_OPTIONS:-}"
  "${as_owner[@]}" env LANGUAGE="${KELPO_PG_LANGUAGE:-}" "$bindir/pg_ctl" -D "$dir/data" \
    -l "$dir/server.log" -w -t 60 -o "$options" start >/dev/null || { cat "$dir/server.log"; exit 1; }
  "$createdb" "host=$dir user=postgres dbname=kelpo_seed"
  "$createdb" --empty "host=$dir user=postgres dbname=kelpo_empty"
}

case "$mode" in
  start)
    dir=$2
    createdb=$3
    start
    ;;
  stop)
    dir=$2
    stop
    ;;
  run-start)
    for gone in "$(runs "$2")"*; do
      run=${gone##*-}
      if [ -d "$gone" ] && [[ $run =~ ^[0-9]+$ ]] && ! ps -p "$run" >/dev/null; then
        dir=$gone
        stop 2>/dev/null || true
      fi
    done
    dir=$(runs "$2")$PPID
    createdb=$3
    start
    ;;
  run-stop)
    dir=$(runs "$2")$PPID
    stop
    ;;
  *)
    echo "usage: $0 start DIR CREATEDB | stop DIR | run-start NAME CREATEDB | run-stop NAME |" \
         "run-test NAME PROGRAM [ARG...]" >&2
    exit 2
    ;;
esac
