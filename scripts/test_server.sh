#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests of the server data database. Sourced by test.sh:
#   kovra_start_test_server   initdb + pg_ctl start in a fresh temporary folder, then exports
#                             KOVRA_TEST_SERVER, the connection string of its database "postgres"
#                             for the role kovra_test (which may create databases of its own)
#   kovra_stop_test_server    stops it and removes the folder
# The cluster listens on a Unix socket in its folder only, so that two runs never meet. The role
# kovra_pw logs in with the password "kovra-pw-test" and nothing else, for the wrong-password case;
# every other role is trusted.

KOVRA_PG_BIN=${KOVRA_PG_BIN:-/usr/lib/postgresql/15/bin}
# The unprivileged user that runs the cluster when the tests run as root (postgres refuses root).
KOVRA_PG_SYSTEM_USER=${KOVRA_PG_SYSTEM_USER:-kovra-test-pg}

kovra_test_server_folder=""
kovra_test_server_user=""

# Runs a command as the cluster's owner.
kovra_as_server_user() {
  if [ -n "$kovra_test_server_user" ]; then
    runuser -u "$kovra_test_server_user" -- "$@"
  else
    "$@"
  fi
}

kovra_start_test_server() {
  if [ ! -x "$KOVRA_PG_BIN/initdb" ]; then
    echo "PostgreSQL server programs not found in $KOVRA_PG_BIN (package postgresql-15)" >&2
    return 1
  fi
  if [ "$(id -u)" -eq 0 ]; then
    id -u "$KOVRA_PG_SYSTEM_USER" >/dev/null 2>&1 ||
      useradd --system --no-create-home --shell /usr/sbin/nologin "$KOVRA_PG_SYSTEM_USER" || return 1
    kovra_test_server_user=$KOVRA_PG_SYSTEM_USER
  fi
  # In /tmp, not TMPDIR: the cluster's user must reach it, and a socket's path may not be long.
  kovra_test_server_folder=$(mktemp -d /tmp/kovra-pg.XXXXXX) || return 1
  [ -z "$kovra_test_server_user" ] || chown "$kovra_test_server_user" "$kovra_test_server_folder" || return 1
  local folder=$kovra_test_server_folder
  # The socket is named after the port; a random one keeps the names of parallel runs apart.
  local port=$((20000 + RANDOM % 40000))

  kovra_as_server_user "$KOVRA_PG_BIN/initdb" --pgdata="$folder/data" --username=postgres --auth=trust \
    --encoding=UTF8 --no-locale --no-instructions >"$folder/initdb.log" 2>&1 || {
    cat "$folder/initdb.log" >&2
    return 1
  }
  # Nothing here needs to survive a crash.
  cat >>"$folder/data/postgresql.conf" <<EOF
listen_addresses = ''
unix_socket_directories = '$folder'
port = $port
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 100
EOF
  # First match wins: kovra_pw must give its password, everyone else is let in.
  cat >"$folder/data/pg_hba.conf" <<EOF
local all kovra_pw scram-sha-256
local all all trust
EOF
  kovra_as_server_user "$KOVRA_PG_BIN/pg_ctl" --pgdata="$folder/data" --log="$folder/server.log" --wait \
    start >/dev/null || {
    cat "$folder/server.log" >&2
    return 1
  }
  "$KOVRA_PG_BIN/psql" --quiet --no-psqlrc --set=ON_ERROR_STOP=1 --host="$folder" --port="$port" \
    --username=postgres --dbname=postgres <<EOF || return 1
CREATE ROLE kovra_test LOGIN CREATEDB;
CREATE ROLE kovra_pw LOGIN PASSWORD 'kovra-pw-test';
EOF
  export KOVRA_TEST_SERVER="DRIVER={PostgreSQL};SERVER=$folder;PORT=$port;DATABASE=postgres;UID=kovra_test;"
  echo "Test server: $KOVRA_TEST_SERVER"
}

kovra_stop_test_server() {
  [ -n "$kovra_test_server_folder" ] || return 0
  if [ -f "$kovra_test_server_folder/data/postmaster.pid" ]; then
    kovra_as_server_user "$KOVRA_PG_BIN/pg_ctl" --pgdata="$kovra_test_server_folder/data" --mode=immediate \
      stop >/dev/null 2>&1 || true
  fi
  rm -rf "$kovra_test_server_folder"
  kovra_test_server_folder=""
  unset KOVRA_TEST_SERVER
}
