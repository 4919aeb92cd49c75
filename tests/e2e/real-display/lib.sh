# Helpers of the real-display test: an Xvfb display with a window manager, and
# waits that poll the window system instead of sleeping.

die() {
  echo "FAIL: $*" >&2
  shot failure || true
  exit 1
}

# Polls "$@" until it succeeds; at most $1 tenths of a second.
poll() {
  local tenths=$1
  shift
  local i
  for ((i = 0; i < tenths; i++)); do
    "$@" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# The id of the visible window whose title matches the pattern (waits up to 15 s).
window() {
  local id
  for ((i = 0; i < 150; i++)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Waits until no visible window has a title matching the pattern.
gone() {
  poll 150 bash -c "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1"
}

# Waits until the active window's title matches the pattern.
active() {
  poll 150 bash -c "xdotool getactivewindow getwindowname 2>/dev/null | grep -q -- '$1'"
}

# Waits for the window whose title matches $1 and for it to take the focus; dies with
# $2 when it does not open, with $3 when it does not get the focus.
opens() {
  window "$1" >/dev/null || die "$2"
  active "$1" || die "$3"
}

shot_number=0
shot() {
  shot_number=$((shot_number + 1))
  local name
  name=$(printf '%s/real-display-%02d-%s' "$SHOTS" "$shot_number" "$1")
  # The active window as its client drew it: a capture of the whole screen can miss a
  # window's contents under the window manager.
  sleep 0.3  # the window repaints what a closed one uncovered
  local id where=(-root)
  id=$(xdotool getactivewindow 2>/dev/null) && where=(-id "$id")
  xwd "${where[@]}" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$name.png" 2>/dev/null || true
}

# A click at x,y inside window $1 (coordinates of its client area).
click_in() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

keys() { xdotool key --delay 30 "$@"; }
type_text() { xdotool type --delay 20 -- "$1"; }

# The number of colours on the screen inside the client area of window $1.
colours_in() {
  local info x y w h
  info=$(xwininfo -id "$1" 2>/dev/null) || return 1
  x=$(awk '/Absolute upper-left X/{print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/{print $4}' <<<"$info")
  w=$(awk '/Width:/{print $2}' <<<"$info")
  h=$(awk '/Height:/{print $2}' <<<"$info")
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut -left "$x" -top "$y" -width "$w" -height "$h" 2>/dev/null |
    ppmhist -noheader 2>/dev/null | wc -l
}

# Waits until window $1 shows on the screen what its program drew: a window left
# unpainted is one flat colour.
drawn() {
  local i n
  for ((i = 0; i < 50; i++)); do
    n=$(colours_in "$1") || n=0
    [ "$n" -gt 8 ] && return 0
    sleep 0.1
  done
  return 1
}
