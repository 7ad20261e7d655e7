#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and benchmarks, on a Unix socket in DIR only
# (no TCP port), with the two template databases the tests copy:
#   pg-test-cluster.sh start DIR CREATEDB   initdb, start, kelpo_seed and kelpo_empty from db/
#   pg-test-cluster.sh stop DIR             stop the server and remove DIR
# The server refuses to run as root: as root the cluster belongs to the package's postgres user.
# The tests' cluster gives up durability for speed; KELPO_PG_DURABLE=1 keeps the server's
# defaults (the benchmarks compare it with a file that syncs every commit). KELPO_PG_LANGUAGE
# (e.g. zh_CN) makes the server write its messages in that language. KELPO_PG_OPTIONS adds
# server options (e.g. "-c shared_buffers=1GB" for a benchmark on a large load).
set -euo pipefail
mode=$1
dir=$2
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

case "$mode" in
  start)
    createdb=$3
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
    ;;
  stop)
    stop
    ;;
  *)
    echo "usage: $0 start DIR CREATEDB | stop DIR" >&2
    exit 2
    ;;
esac
