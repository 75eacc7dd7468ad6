# Shared by the project's scripts: configure and build in one build directory, and give GUI
# tests a display.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir="$root/build"

# Builds of several build directories never run at once on this 2-core machine.
build_lock=/tmp/qavo-build.lock

# Configures the build of one of CMakePresets.json's configure presets, where every build is
# described, once: a directory already configured is kept as it is.
configure() {
    local preset=$1 dir=$2
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        export CCACHE_BASEDIR="$root"
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    [ -f "$dir/build.ninja" ] && return
    (cd "$root" && cmake --preset "$preset" "${launcher[@]}")
}

build() {
    local dir=$1; shift
    flock "$build_lock" cmake --build "$dir" "$@"
}

# Starts Xvfb on a free display when there is none, and stops it when the script ends.
ensure_display() {
    [ -n "${DISPLAY:-}" ] && return
    local n=90
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1920x1200x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    trap 'kill "$xvfb_pid" 2>/dev/null || true' EXIT
    export DISPLAY=":$n"
    local tries=0
    until [ -e "/tmp/.X11-unix/X$n" ]; do
        tries=$((tries + 1))
        [ "$tries" -gt 100 ] && { echo "could not start Xvfb on :$n" >&2; exit 1; }
        sleep 0.1
    done
}
