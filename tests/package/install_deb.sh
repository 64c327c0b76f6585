#!/usr/bin/env bash
# Unpacks the .deb into a scratch root (the machine is left as it is), starts each program
# from there with a scratch home, closes it the way a session ends it (SIGTERM), and checks
# that the settings are looked for in the user's configuration folder and nothing under the
# installed tree changed.
#   install_deb.sh <folder with the .deb>
set -euo pipefail
work=$1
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

# run_program <program> <home> [XDG_CONFIG_HOME]: starts, closes, returns the exit code.
run_program() {
  local program=$1 home=$2 config=${3:-}
  (
    cd "$scratch/elsewhere"
    unset XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
    export XDG_RUNTIME_DIR="$scratch/runtime"
    [ -z "$config" ] || export XDG_CONFIG_HOME="$config"
    # Nothing listens on port 9: the quote load fails at once instead of reaching the internet.
    HOME="$home" QT_QPA_PLATFORM=offscreen KESTRUM_QUOTE_BASE=http://127.0.0.1:9 \
      exec "$scratch/root/usr/bin/$program"
  ) &
  local pid=$! waited=0
  until catches_term "$pid"; do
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

[ "$before" = "$(tree_state)" ] || {
  fail "the installed tree changed:"
  diff <(echo "$before") <(tree_state) || true
}

[ "$failures" -eq 0 ] || { echo "$failures check(s) failed"; exit 1; }
echo "installed programs keep their settings in the user's configuration folder"
