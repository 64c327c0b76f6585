#!/usr/bin/env bash
# Unpacks the .deb into a scratch root (the machine is left as it is), starts each program
# from there with a scratch home, closes it the way a session ends it (SIGTERM), and checks
# that the settings are looked for in the user's configuration folder and nothing under the
# installed tree changed. Given a quote server, kestrum_xun also loads its ranking from it and
# must keep it in the user's data folder.
#   install_deb.sh <folder with the .deb> [kestrum_quote_server]
set -euo pipefail
work=$1
quote_server=${2:-}
deb=$(ls "$work"/kestrum_*_amd64.deb)
scratch="$work/install"
rm -rf "$scratch"
mkdir -p "$scratch/root" "$scratch/elsewhere" "$scratch/runtime"
chmod 700 "$scratch/runtime"
dpkg-deb -x "$deb" "$scratch/root"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# gbk <text with \r\n escapes> <file>: writes the text in GBK.
gbk() { printf "$1" | iconv -f UTF-8 -t GBK >"$2"; }

# Whether the process handles SIGTERM yet (its window closes the ordinary way from then on).
catches_term() {
  local mask
  mask=$(sed -n 's/^SigCgt:\s*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}

# Where kestrum_xun asks for its ranking. Nothing listens on port 9: the quote load fails at
# once instead of reaching the internet.
quote_base=http://127.0.0.1:9

# run_program <program> <home> [XDG_CONFIG_HOME [XDG_DATA_HOME [READY...]]]: starts, closes once
# the READY command succeeds (when given), returns the exit code.
run_program() {
  local program=$1 home=$2 config=${3:-} data=${4:-}
  local ready=("${@:5}")
  [ "${#ready[@]}" -gt 0 ] || ready=(true)
  (
    cd "$scratch/elsewhere"
    unset XDG_CONFIG_HOME XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$scratch/runtime"
    [ -z "$config" ] || export XDG_CONFIG_HOME="$config"
    [ -z "$data" ] || export XDG_DATA_HOME="$data"
    HOME="$home" QT_QPA_PLATFORM=offscreen KESTRUM_QUOTE_BASE="$quote_base" \
      exec "$scratch/root/usr/bin/$program"
  ) &
  local pid=$! waited=0
  until catches_term "$pid" && "${ready[@]}"; do
    if ! kill -0 "$pid" 2>/dev/null || [ "$waited" -ge 600 ]; then
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -TERM "$pid" 2>/dev/null || true
  waited=0
  while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 600 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "$program did not close in time"
  fi
  local status=0
  wait "$pid" || status=$?
  return "$status"
}

tree_state() { (cd "$scratch/root" && find . -printf '%p %s %m %T@\n' | LC_ALL=C sort); }
before=$(tree_state)

for pair in "kestrum_xun:Kestrum.旬.ini" "kestrum_ri:Kestrum.日.ini"; do
  program=${pair%%:*}
  file=${pair#*:}

  # No settings yet: ~/.config/kestrum is made ready for them; with the skin unchanged no file
  # is written.
  home="$scratch/home-$program"
  mkdir -p "$home"
  run_program "$program" "$home" || fail "$program exited with $?"
  [ -d "$home/.config/kestrum" ] || fail "$program made no $home/.config/kestrum"
  [ ! -e "$home/.config/kestrum/$file" ] || fail "$program wrote settings it did not change"
  # What a killed write of an ended process left there is removed at the next start.
  (exit 0) &
  ended=$!
  wait "$ended"
  stale="$home/.config/kestrum/.kestrum-$ended-0.tmp"
  echo half >"$stale"
  run_program "$program" "$home" || fail "$program exited with $?"
  [ ! -e "$stale" ] || fail "$program left $stale"
  [ ! -e "$scratch/elsewhere/$file" ] || fail "$program wrote its settings into the start folder"

  # XDG_CONFIG_HOME is used when set, and the file there is read: a stored 2 stays 2 and the
  # user's other lines are kept byte for byte.
  config="$scratch/config-$program"
  mkdir -p "$config/kestrum"
  gbk '[其他]\r\nk=v\r\n[设置]\r\n颜色=2\r\n' "$scratch/stored.ini"
  cp "$scratch/stored.ini" "$config/kestrum/$file"
  run_program "$program" "$home" "$config" || fail "$program exited with $? (XDG_CONFIG_HOME)"
  cmp -s "$config/kestrum/$file" "$scratch/stored.ini" ||
    fail "$program changed $config/kestrum/$file to $(od -c "$config/kestrum/$file")"
done

# kept_days <database>: succeeds when the file holds a kept ranking (the shell is not let
# near a file that is not there yet: it would make an empty one).
kept_days() { [ -s "$1" ] && [ "$(sqlite3 "$1" 'SELECT count(*) FROM ranking' 2>/dev/null)" = 1 ]; }

# A ranking loaded by the installed kestrum_xun is kept in $XDG_DATA_HOME/kestrum when that is
# set, else in ~/.local/share/kestrum; nowhere else.
if [ -n "$quote_server" ]; then
  "$quote_server" >"$scratch/server.out" &
  server_pid=$!
  waited=0
  until [ -s "$scratch/server.out" ] || [ "$waited" -ge 100 ]; do
    sleep 0.1
    waited=$((waited + 1))
  done
  quote_base=$(head -n 1 "$scratch/server.out")
  home="$scratch/home-history"
  for data_home in "$scratch/data-history" ""; do
    where=${data_home:+$data_home/kestrum}
    where=${where:-$home/.local/share/kestrum}
    mkdir -p "$home"
    run_program kestrum_xun "$home" "" "$data_home" kept_days "$where/Kestrum.旬.db" ||
      fail "kestrum_xun exited with $? (history in $where)"
    kept_days "$where/Kestrum.旬.db" || fail "kestrum_xun kept no ranking in $where"
    others=$(find "$scratch" -name '*.db' ! -path "$where/*")
    [ -z "$others" ] || fail "kestrum_xun kept a history elsewhere: $others"
    rm -rf "$home" "$scratch/data-history"
  done
  kill "$server_pid"
  wait "$server_pid" || true
  quote_base=http://127.0.0.1:9
fi

[ "$before" = "$(tree_state)" ] || {
  fail "the installed tree changed:"
  diff <(echo "$before") <(tree_state) || true
}

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed programs keep their settings in the user's configuration folder"
[ -z "$quote_server" ] || echo "installed kestrum_xun keeps its rankings in the user's data folder"
