# Test and run harness: a Wine prefix inside the build tree and an Xvfb display of our own.
# Sourced by scripts/test.sh and scripts/run.sh; every function takes the build folder as $BUILD.
# scripts/wine-choice.sh, sourced first, picks the Wine and the build (32- or 64-bit) to test.
# Works beside other Wine servers and X displays: the prefix (and so its wineserver) and the
# display number are ours alone.

: "${BUILD:?BUILD must name the build folder}"
BUILD=$(cd "$BUILD" && pwd)
export USER=${USER:-root}
export WINEDEBUG=-all
export WINEARCH=${WINEARCH:-win64}
export WINESERVER=${WINESERVER:-/usr/lib/wine/wineserver64}
# No Mono/Gecko installers, and no Linux desktop entries for anything the programs create.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

# The template's settings, as a file for regedit.
harness_template_settings() {
  local face
  printf 'REGEDIT4\n\n'
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\DllOverrides]\n"winemenubuilder.exe"=""\n\n'
  # No window manager runs on our display: a managed window waits 2 s for one when hidden.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n\n'
  # A crashing program prints its backtrace and ends, instead of waiting on winedbg's dialog.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\WineDbg]\n"ShowCrashDialog"=dword:00000000\n\n'
  # Windows' widths in every locale: the interface faces are drawn with Liberation Sans
  # (Arial's metrics). Without this, the face Wine picks depends on the locale, and in an
  # English prefix Latin text came out in a narrow CJK face.
  printf '[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\n'
  for face in 'Microsoft Sans Serif' 'MS Shell Dlg' 'MS Shell Dlg 2' 'Tahoma' 'Arial' 'Segoe UI'; do
    printf '"%s"="Liberation Sans"\n' "$face"
  done
  # The Korean faces Windows ships are the CJK font here. No font links are added: Wine looks
  # links up under the face it draws with (Liberation Sans, never the Windows face asked for)
  # and rewrites the Windows faces' own links at every change of locale, so a link behind
  # Liberation Sans would show Korean that a plain Wine shows as boxes.
  for face in 'Malgun Gothic' 'Gulim'; do
    printf '"%s"="WenQuanYi Micro Hei"\n' "$face"
  done
}

# Boots a template prefix once per build folder; copying it gives a fresh prefix in about a second.
harness_template() {
  local tpl=$BUILD/wine-template
  # The marker names the template's settings: a template made with older settings is made again.
  [ -f "$tpl/.norq-ready-7" ] && [ "$(cat "$tpl/.norq-wine" 2>/dev/null)" = "${NORQ_WINE_KIND:-wine64}" ] && return 0
  rm -rf "$tpl"
  ( unset DISPLAY
    export WINEPREFIX=$tpl
    wineboot -i >/dev/null 2>&1
    # The settings go in with one regedit: each Wine process start costs seconds under emulation.
    harness_template_settings >"$tpl/norq-settings.reg"
    wine regedit /S "$tpl/norq-settings.reg" >/dev/null 2>&1
    rm -f "$tpl/norq-settings.reg"
    "$WINESERVER" -w )
  # The user folders are symlinks into $HOME: make them real so nothing leaves the prefix.
  local d
  for d in "$tpl"/drive_c/users/*/*; do
    if [ -L "$d" ]; then rm -f "$d"; mkdir -p "$d"; fi
  done
  echo "${NORQ_WINE_KIND:-wine64}" > "$tpl/.norq-wine"
  touch "$tpl/.norq-ready-7"
}

# A fresh prefix copied from the template.
harness_prefix() {
  local name=${1:-wine-test}
  harness_template
  rm -rf "${BUILD:?}/$name"
  cp -a "$BUILD/wine-template" "$BUILD/$name"
  export WINEPREFIX=$BUILD/$name
}

# Starts Xvfb on a display number that Xvfb itself finds free, so that several
# harnesses started at the same moment never pick the same one.
harness_display() {
  local fifo n
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/norq-xvfb.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  HARNESS_XVFB_PID=$!
  n=$(timeout 10 head -n1 "$fifo" || true)
  rm -f "$fifo"
  if [ -z "$n" ]; then
    echo "harness: Xvfb did not start" >&2
    return 1
  fi
  export DISPLAY=":$n"
  local i
  for i in $(seq 1 100); do
    if xdpyinfo >/dev/null 2>&1; then
      # A desktop session loads X resources when it starts (they stay: -noreset). With none,
      # Xlib looks for ~/.Xdefaults and ~/.Xdefaults-<host> again on every lookup, and Wine makes
      # lookups on each repaint: hundreds of failed file opens a second while the wizard animates.
      xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "norq.harness: 1"
      return 0
    fi
    sleep 0.05
  done
  echo "harness: Xvfb did not answer on :$n" >&2
  return 1
}

# Keeps one wineserver alive for the whole session and writes the environment the
# emulator script (scripts/wine-exec.sh) reads for every test program.
harness_start() {
  HARNESS_WINE_FAILURE=
  if [ "${NORQ_ARCH:-x64}" = x86 ]; then
    # A Wine that cannot even make a prefix is not used either (see below).
    harness_prefix "${1:-wine-test}" >/dev/null 2>&1 || HARNESS_WINE_FAILURE="$(harness_wine_name) could not make a prefix"
  else
    harness_prefix "${1:-wine-test}"
  fi
  if [ -z "${NORQ_USE_DISPLAY:-}" ]; then
    harness_display
  else
    export DISPLAY=$NORQ_USE_DISPLAY
  fi
  "$WINESERVER" -p
  wine cmd /c exit 0 >/dev/null 2>&1 || true
  local why="the kernel runs no 32-bit code and NORQ_WINE is not set"
  [ -n "${NORQ_WINE:-}" ] && why="the kernel runs no 32-bit code and NORQ_WINE is not usable"
  if [ "${NORQ_ARCH:-x64}" = x86 ] && { [ -n "$HARNESS_WINE_FAILURE" ] || ! harness_check_wine; }; then
    # This Wine cannot run the 32-bit program after all: the 64-bit build under wine64.
    "$WINESERVER" -k >/dev/null 2>&1 || true
    why=$HARNESS_WINE_FAILURE
    wine_choice_use wine64
    harness_prefix "${1:-wine-test}"
    "$WINESERVER" -p
    wine cmd /c exit 0 >/dev/null 2>&1 || true
  fi
  [ "${NORQ_WINE_KIND:-}" = wine64 ] && wine_choice_notice "$why"
  HARNESS_ENV=$BUILD/harness.env
  cat > "$HARNESS_ENV" <<ENV
export WINEPREFIX='$WINEPREFIX'
export DISPLAY='$DISPLAY'
export USER='$USER'
export WINEDEBUG='$WINEDEBUG'
export WINEARCH='$WINEARCH'
export WINESERVER='$WINESERVER'
export WINEDLLOVERRIDES='$WINEDLLOVERRIDES'
export PATH='$PATH'
export NORQ_ARCH='${NORQ_ARCH:-x64}'
export NORQ_WINE_KIND='${NORQ_WINE_KIND:-wine64}'
ENV
  trap harness_stop EXIT
}

harness_stop() {
  [ -n "${WINEPREFIX:-}" ] && "$WINESERVER" -k >/dev/null 2>&1 || true
  [ -n "${HARNESS_XVFB_PID:-}" ] && kill "$HARNESS_XVFB_PID" >/dev/null 2>&1 || true
  [ -n "${HARNESS_ENV:-}" ] && rm -f "$HARNESS_ENV"
}

harness_wine_name() {
  case ${NORQ_WINE_KIND:-} in
    wow64) echo "the Wine in NORQ_WINE=$NORQ_WINE" ;;
    wine32) echo "Debian's wine32" ;;
    *) echo wine64 ;;
  esac
}

# Runs the 32-bit probe program in the prefix: a Wine that starts but cannot run 32-bit code
# (no 32-bit code segment, a WoW64 part missing) fails here and is not used.
harness_check_wine() {
  local probe=$BUILD/ArchProbe.exe out
  if [ ! -f "$probe" ]; then
    HARNESS_WINE_FAILURE="$probe is not built"
    return 1
  fi
  out=$(timeout 60 wine "$probe" 2>/dev/null | tr -d '\r') || true
  case $out in
    "32 wow64"|32) return 0 ;;
  esac
  HARNESS_WINE_FAILURE="$(harness_wine_name) did not run the 32-bit probe program${out:+: it printed '$out'}"
  return 1
}
