#!/usr/bin/env bash
# Starts the whole game on this desktop from a built tree: the loopback back end (on the Local
# environment's address, its database in the user's data folder so accounts survive a restart), the
# match server pointed at it, the analytics and help-desk peers, then the game in Local. Every peer
# it started is stopped when the game ends, also on Ctrl-C or a crash.
#   bash scripts/launch.sh BUILD_DIR [arguments for zorva...]
# Exit codes: the game's own status; 3 when a port is held by another program; 4 when a peer does
# not start; 2 for a missing program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: launch.sh BUILD_DIR [zorva arguments]}"
shift
build="$(cd "$build" && pwd)"

say() { printf 'play: %s\n' "$*"; }

# The fixed loopback addresses: the Local environment's gateway and game-server ports of this app,
# and the analytics and help-desk addresses of the launcher settings.
settings="$root/assets/app/launcher.json"
port_of() { sed -n "/\"$1\"/,/}/s|.*\"url\": *\"http://127\.0\.0\.1:\([0-9]*\)\".*|\1|p" "$settings" | head -n 1; }
backend_port=6502
match_port=7988
analytics_port="$(port_of analytics)"
helpdesk_port="$(port_of helpDesk)"
[[ -n "$analytics_port" && -n "$helpdesk_port" ]] || { say "cannot read the analytics and help-desk addresses of $settings"; exit 2; }

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
state_home="${XDG_STATE_HOME:-$HOME/.local/state}"
database="$data_home/zorva/backend.db"
logs="$state_home/zorva/peers"
# Accounts and logs (the analytics log holds e-mail addresses) are for this user only.
(umask 077 && mkdir -p "$(dirname "$database")" "$logs")
chmod 700 "$data_home/zorva" "$state_home/zorva" "$logs"

for program in app/zorva peers/backend/zorva_backend peers/matchserver/zorva_matchserver \
               peers/analytics/zorva_analytics_peer peers/helpdesk/zorva_helpdesk_peer; do
  [[ -x "$build/$program" ]] || { say "$build/$program is missing: build the tree first (bash scripts/play.sh)"; exit 2; }
done

started=()
game=""
# Asks a process to stop, and ends it after 5 s.
stop_process() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}
stop_all() {
  local pid
  if [[ -n "$game" ]]; then stop_process "$game"; game=""; fi
  for pid in "${started[@]}"; do stop_process "$pid"; done
  started=()
}
trap 'stop_all' EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

# The process listening on a loopback TCP port, as "pid command", or nothing.
port_holder() {
  local hex inode pid
  hex="$(printf '%04X' "$1")"
  inode="$(awk -v p=":$hex" '$4 == "0A" && ($2 == "0100007F" p || $2 == "00000000" p) { print $10; exit }' /proc/net/tcp /proc/net/tcp6 2>/dev/null || true)"
  [[ -n "$inode" ]] || inode="$(awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $10; exit }' /proc/net/tcp6 2>/dev/null || true)"
  [[ -n "$inode" ]] || return 0
  for pid in /proc/[0-9]*; do
    if ls -l "$pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]"; then
      printf '%s %s\n' "${pid#/proc/}" "$(tr '\0' ' ' < "$pid/cmdline" 2>/dev/null | cut -c1-80)"
      return 0
    fi
  done
  printf '? a program of another user\n'
}

# start NAME PORT PROGRAM ARGS...: starts a peer and waits until it listens.
start() {
  local name="$1" port="$2"
  shift 2
  local holder
  holder="$(port_holder "$port")"
  if [[ -n "$holder" ]]; then
    say "port $port for the $name is held by another program (pid ${holder%% *}: ${holder#* }); stop it and start again"
    exit 3
  fi
  local log="$logs/$(basename "$1").log"
  "$@" >"$log" 2>&1 &
  local pid=$!
  started+=("$pid")
  for _ in $(seq 150); do
    if grep -q "listening on" "$log" 2>/dev/null; then
      say "started the $name on 127.0.0.1:$port (pid $pid, log $log)"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      if grep -q "cannot listen" "$log"; then
        say "port $port for the $name is held by another program; stop it and start again"
        exit 3
      fi
      say "the $name did not start: $(tail -n 1 "$log")"
      exit 4
    fi
    sleep 0.1
  done
  say "the $name did not answer within 15 s (log $log)"
  exit 4
}

# One key per run lets the match server report finished matches to the back end (mission progress).
ZORVA_MATCH_SERVER_KEY="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
export ZORVA_MATCH_SERVER_KEY
start "back end" "$backend_port" "$build/peers/backend/zorva_backend" --port "$backend_port" --db "$database"
start "match server" "$match_port" "$build/peers/matchserver/zorva_matchserver" --port "$match_port" \
  --backend "http://127.0.0.1:$backend_port"
unset ZORVA_MATCH_SERVER_KEY  # the game has no use for it
start "analytics peer" "$analytics_port" "$build/peers/analytics/zorva_analytics_peer" --port "$analytics_port"
start "help-desk peer" "$helpdesk_port" "$build/peers/helpdesk/zorva_helpdesk_peer" --port "$helpdesk_port"

say "starting the game (environment Local, accounts in $database)"
# In the background, so that a signal to this script is handled at once (the trap stops the game too).
"$build/app/zorva" "$@" &
game=$!
set +e
wait "$game"
status=$?
set -e
game=""
stop_all
say "the game ended (status $status); every peer it started is stopped"
exit "$status"
