# Chooses the Wine that runs the program under test, and with it the build folder to test.
# Sourced before scripts/harness.sh, with BUILD naming the build root (both builds inside).
#   1. NORQ_WINE: a WoW64 Wine's folder (bin/wine, bin/wineserver): the 32-bit build in a
#      64-bit prefix, as on 64-bit Windows;
#   2. Debian's wine32 where the kernel runs 32-bit code: the 32-bit build, in a 64-bit prefix
#      when wine64 is there too (WOW64), else in a 32-bit one;
#   3. otherwise wine64 and the 64-bit build of the same sources, said in one line.
# The fourth choice runs beside these: a 32-bit guest under full emulation (scripts/guest/),
# where the shipped 32-bit file's end-to-end tests run (ctest's guest32.*); inside the guest
# this same script takes choice 2, in a 32-bit prefix.
# A Wine is only taken once it has run the 32-bit probe program (see harness_check_wine).
# Sets BUILD (the folder of the program under test), NORQ_ARCH (x86 or x64), NORQ_WINE_KIND,
# WINEARCH, WINESERVER, and PATH so that `wine` is the chosen one.

NORQ_BUILD_ROOT=$(cd "${BUILD:?BUILD must name the build root}" && pwd)
WINE_CHOICE_PATH=${WINE_CHOICE_PATH:-$PATH}

# Quick test, before any prefix exists: can this Wine start 32-bit code at all?
wine_choice_candidate() {
  if [ -n "${NORQ_WINE:-}" ]; then
    if [ -x "$NORQ_WINE/bin/wine" ] && [ -x "$NORQ_WINE/bin/wineserver" ]; then
      echo wow64
      return
    fi
    echo "harness: NORQ_WINE=$NORQ_WINE has no bin/wine and bin/wineserver; ignored" >&2
  fi
  if [ -x /usr/lib/wine/wine ] && /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo wine32
    return
  fi
  echo wine64
}

# Sets the environment for one kind of Wine.
wine_choice_use() {
  NORQ_WINE_KIND=$1
  export PATH=$WINE_CHOICE_PATH
  case $1 in
    wow64)
      export PATH="$NORQ_WINE/bin:$PATH"
      export WINESERVER=$NORQ_WINE/bin/wineserver WINEARCH=win64 NORQ_ARCH=x86 ;;
    wine32)
      if [ -x /usr/lib/wine/wine64 ]; then
        export WINESERVER=/usr/lib/wine/wineserver64 WINEARCH=win64
      else
        export WINESERVER=/usr/lib/wine/wineserver32 WINEARCH=win32
      fi
      export NORQ_ARCH=x86 ;;
    wine64)
      # Debian's `wine` prefers a wine32 loader that may be installed but unable to run here.
      if [ -x /usr/lib/wine/wine ] && ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
        mkdir -p "$NORQ_BUILD_ROOT/wine64-bin"
        ln -sf /usr/lib/wine/wine64 "$NORQ_BUILD_ROOT/wine64-bin/wine"
        export PATH="$NORQ_BUILD_ROOT/wine64-bin:$PATH"
      fi
      export WINESERVER=/usr/lib/wine/wineserver64 WINEARCH=win64 NORQ_ARCH=x64 ;;
  esac
  export NORQ_WINE_KIND
  BUILD=$NORQ_BUILD_ROOT/$NORQ_ARCH
}

wine_choice_use "$(wine_choice_candidate)"

# The fallback, in one line of the output (scripts/harness.sh prints it when it starts).
wine_choice_notice() {
  echo "harness: no Wine here runs 32-bit programs ($1); running the 64-bit build $BUILD of the same sources under wine64 instead"
}
