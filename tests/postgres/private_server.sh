#!/usr/bin/env bash
# A private PostgreSQL server for one test run: its own data folder and socket in a fresh
# temporary folder, a free port on the loopback interface only.
#
#   private_server.sh start STATE_DIR   starts it and writes STATE_DIR/server.env
#   private_server.sh stop STATE_DIR    stops it and removes its folder (also after a failure)
#
# server.env names the socket folder, the port and the administrator, who logs in over the
# socket without a password; every other login goes over TCP with a SCRAM password. The server
# refuses to run as root, so as root it runs as the postgres system user.
set -euo pipefail

command=${1:?start or stop}
state=${2:?state folder}
env_file="$state/server.env"

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "PostgreSQL server programs not found (install the postgresql package)" >&2
    exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    as_owner=(runuser -u postgres --)
fi

stop_server() {
    [ -f "$env_file" ] || return 0
    local folder
    folder=$(sed -n 's/^ERP_PG_FOLDER=//p' "$env_file")
    rm -f "$env_file"
    [ -n "$folder" ] && [ -d "$folder" ] || return 0
    if [ -f "$folder/data/postmaster.pid" ]; then
        "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$folder"
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

case "$command" in
stop)
    stop_server
    ;;
start)
    mkdir -p "$state"
    stop_server # a server left by an interrupted run
    folder=$(mktemp -d "${TMPDIR:-/tmp}/erp-postgres.XXXXXX")
    chmod 700 "$folder"
    if [ ${#as_owner[@]} -gt 0 ]; then
        chown postgres: "$folder"
    fi
    {
        echo "ERP_PG_FOLDER=$folder"
        echo "ERP_PG_SOCKET=$folder"
        echo "ERP_PG_ADMIN=erp_admin"
    } >"$env_file"
    "${as_owner[@]}" "$bin/initdb" -D "$folder/data" -U erp_admin -E UTF8 --locale=C.UTF-8 \
        --auth-local=trust --auth-host=scram-sha-256 --no-sync >"$folder/initdb.log" 2>&1 ||
        { cat "$folder/initdb.log" >&2; stop_server; exit 1; }
    for attempt in 1 2 3 4 5; do
        port=$(free_port)
        if "${as_owner[@]}" "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 60 \
            -o "-c listen_addresses=127.0.0.1 -p $port -k $folder -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=60" \
            start >/dev/null 2>&1; then
            echo "ERP_PG_PORT=$port" >>"$env_file"
            exit 0
        fi
    done
    cat "$folder/server.log" >&2 || true
    stop_server
    exit 1
    ;;
*)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
