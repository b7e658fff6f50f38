# Sourced by scripts that open windows (bench, test): ensure_display makes DISPLAY name a
# display, starting a private Xvfb (installed first when missing and run as root) that
# stops when the script exits.
display_say() { echo "display: $*" >&2; }

xvfb_pid=""
stop_xvfb() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT

# Makes sure DISPLAY names a display a window can open on: the one given, else a private
# Xvfb on a free display number. Returns 1 (with the reason said) when there is none.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  if ! command -v Xvfb >/dev/null; then
    if [ "$(id -u)" -eq 0 ]; then
      display_say "no display and no Xvfb: installing Debian's xvfb package"
      DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >&2 ||
        { apt-get update -qq >&2 && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq xvfb >&2; } ||
        { display_say "installing xvfb failed"; return 1; }
    else
      display_say "no display, and Xvfb is missing (sudo apt-get install -y xvfb to add it)"
      return 1
    fi
  fi
  local number_file
  number_file=$(mktemp)
  # -displayfd: Xvfb picks a free display and writes its number once it accepts clients.
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" 2>/dev/null &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ ! -s "$number_file" ]; then
    display_say "Xvfb did not start"
    rm -f "$number_file"
    xvfb_pid=""
    return 1
  fi
  export DISPLAY=":$(tr -d '\n' <"$number_file")"
  rm -f "$number_file"
  display_say "drawing in windows on Xvfb $DISPLAY"
}

