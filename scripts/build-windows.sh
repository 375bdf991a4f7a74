#!/usr/bin/env bash
# Cross-builds the Windows program on Debian: installs the cross compiler, Wine and NSIS, cross-builds
# the libraries (qtbase, zlib, libzip, libxlsxwriter) from Debian's source packages into a cache outside
# the clone, then builds the project into build-windows/, lays out build-windows/dist/Calvex and makes
# the installer. A second run reuses the cached libraries and builds only the project.
#
#   scripts/build-windows.sh [step...]
#     steps: deps sources zlib libzip libxlsxwriter qtbase-configure qtbase project dist installer test
#     (default: all but qtbase-configure, which qtbase runs, in that order); "cached" only answers
#     whether the libraries are all in the cache (exit status 0) and builds nothing.
#
# Environment: CALVEX_WIN_TARGETS (the project step builds only these targets, e.g. "calvex-cli"),
# CALVEX_WIN_CACHE (cache root, default ~/.cache/calvex/win64), CALVEX_WIN_JOBS (ninja -j,
# default the number of cores), CALVEX_WIN_NICE (niceness of the library builds, default 10; the
# qtbase build always runs at 19).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
triple=x86_64-w64-mingw32
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${CALVEX_WIN_JOBS:-$(nproc)}"
nice_libs="${CALVEX_WIN_NICE:-10}"

# Source package versions (bookworm); they name the cache folder, so a new version builds afresh.
qt_ver=6.4.2+dfsg-10
zlib_ver=1:1.2.13.dfsg-1
libzip_ver=1.7.3-1
xlsxwriter_ver=1.1.4-2
cache_root="${CALVEX_WIN_CACHE:-$HOME/.cache/calvex/win64}"
key="qt${qt_ver%%+*}-zlib1.2.13-libzip${libzip_ver%%-*}-xlsxwriter${xlsxwriter_ver%%-*}-gcc12posix"
cache="$cache_root/$key"
src="$cache/src"
prefix="$cache/prefix"          # everything cross-built is installed here
export CALVEX_WIN_PREFIX="$prefix"

step_start=0
begin() { step_start=$(date +%s); echo "== $1"; }
end() { echo "== $1 took $(( $(date +%s) - step_start ))s"; }
done_mark() { [ -f "$prefix/.done-$1" ]; }
mark_done() { mkdir -p "$prefix"; touch "$prefix/.done-$1"; }

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

step_deps() {
  begin deps
  "$root/scripts/install-deps.sh" "$root/scripts/packages.txt" "$root/scripts/packages-windows.txt"
  # apt-get source needs a deb-src entry for bookworm main.
  local list=/etc/apt/sources.list.d/calvex-deb-src.sources
  if ! grep -rqs '^Types: deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    as_root tee "$list" >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    as_root apt-get update -qq
  fi
  end deps
}

# fetch <source package> <version> <folder glob>: unpacks the source package once into $src.
fetch() {
  local pkg=$1 ver=$2 glob=$3
  mkdir -p "$src"
  if ! compgen -G "$src/$glob" >/dev/null; then
    (cd "$src" && apt-get source -qq "$pkg=$ver")
  fi
}

step_sources() {
  begin sources
  fetch qt6-base "$qt_ver" 'qt6-base-*/'
  fetch zlib "$zlib_ver" 'zlib-*/'
  fetch libzip "$libzip_ver" 'libzip-*/'
  fetch libxlsxwriter "$xlsxwriter_ver" 'libxlsxwriter-*/'
  end sources
}

qt_src() { compgen -G "$src/qt6-base-*/" | head -1; }
qt_build="$cache/build-qtbase"

step_qtbase_configure() {
  done_mark qtbase && return 0
  [ -f "$qt_build/build.ninja" ] && return 0
  begin qtbase-configure
  mkdir -p "$qt_build"
  # Bundled third-party libraries, no SQL/OpenGL/D-Bus; TLS through Schannel. Debian's +dfsg source
  # leaves out the Wacom tablet headers, hence no tablet events (the program uses none).
  nice -n 19 cmake -S "$(qt_src)" -B "$qt_build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF \
    -DFEATURE_schannel=ON -DFEATURE_openssl=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_icu=OFF
  end qtbase-configure
}

step_qtbase() {
  done_mark qtbase && { echo "== qtbase: cached in $prefix"; return 0; }
  step_qtbase_configure
  begin qtbase
  # -k 0: a failing step does not stop the libraries the program needs from building.
  nice -n 19 ninja -C "$qt_build" -j "$jobs" -k 0 || echo "qtbase: some steps failed (see above)"
  nice -n 19 cmake --install "$qt_build" >"$cache/install-qtbase.log" 2>&1 ||
    echo "qtbase: the install stopped early (see $cache/install-qtbase.log)"
  [ -f "$prefix/bin/Qt6Widgets.dll" ] && [ -f "$prefix/bin/Qt6PrintSupport.dll" ] &&
    [ -f "$prefix/plugins/platforms/qwindows.dll" ] && mark_done qtbase
  end qtbase
}

# cmake_lib <name> <source dir> [cmake options...]: configures, builds and installs one library into
# $prefix, once.
cmake_lib() {
  local name=$1 dir=$2; shift 2
  done_mark "$name" && { echo "== $name: cached"; return 0; }
  begin "$name"
  local b="$cache/build-$name"
  rm -rf "$b"
  nice -n "$nice_libs" cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$b.log" 2>&1 ||
    { tail -30 "$b.log"; return 1; }
  nice -n "$nice_libs" ninja -C "$b" -j "$jobs" install >>"$b.log" 2>&1 || { tail -30 "$b.log"; return 1; }
  mark_done "$name"
  end "$name"
}

step_zlib() {
  # The static library only: Debian's +dfsg source has no win32/ folder, whose resource file the DLL
  # needs. Installed as libz.a, the name every consumer's find logic tries first.
  done_mark zlib && { echo "== zlib: cached"; return 0; }
  begin zlib
  local dir b="$cache/build-zlib"
  dir=$(compgen -G "$src/zlib-*/" | head -1)
  rm -rf "$b"
  { nice -n "$nice_libs" cmake -S "$dir" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" &&
    nice -n "$nice_libs" ninja -C "$b" -j "$jobs" zlibstatic; } >"$b.log" 2>&1 || { tail -30 "$b.log"; return 1; }
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp "$dir/zlib.h" "$b/zconf.h" "$prefix/include/"
  cp "$b/libzlibstatic.a" "$prefix/lib/libz.a"
  sed -e "s|@prefix@|$prefix|; s|@exec_prefix@|\${prefix}|; s|@libdir@|\${exec_prefix}/lib|" \
      -e "s|@includedir@|\${prefix}/include|; s|@sharedlibdir@|\${libdir}|; s|@VERSION@|1.2.13|" \
      "$dir/zlib.pc.in" >"$prefix/lib/pkgconfig/zlib.pc"
  mark_done zlib
  end zlib
}

step_libzip() {
  # Only deflate and stored entries; no encryption back-ends, tools, tests or documentation.
  cmake_lib libzip "$(compgen -G "$src/libzip-*/" | head -1)" \
    -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

step_libxlsxwriter() {
  # The bundled minizip and MD5 code (Debian links the system ones; neither exists for Windows here).
  cmake_lib libxlsxwriter "$(compgen -G "$src/libxlsxwriter-*/" | head -1)" \
    -DBUILD_SHARED_LIBS=ON -DUSE_SYSTEM_MINIZIP=OFF -DUSE_OPENSSL_MD5=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF
}

build="$root/build-windows"
dist="$build/dist/Calvex"
gcc_dlls=$(dirname "$("$triple-g++-posix" -print-libgcc-file-name 2>/dev/null || echo /usr/lib/gcc/$triple/12-posix/x)")
export CALVEX_WIN_DLL_DIRS="$prefix/bin:$gcc_dlls:/usr/$triple/lib"

step_project() {
  done_mark qtbase || { echo "qtbase is not built yet (step qtbase)" >&2; return 1; }
  begin project
  if [ ! -f "$build/build.ninja" ]; then
    # The cross build runs its own programs (the icon exporter, the tests) under Wine.
    PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    nice -n "$nice_libs" cmake -S "$root" -B "$build" -G Ninja \
      -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_INSTALL_PREFIX="$dist" \
      -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
      -DPKG_CONFIG_EXECUTABLE=/usr/bin/pkg-config -DCALVEX_BENCH=OFF \
      "-DCMAKE_CROSSCOMPILING_EMULATOR=env;CALVEX_WIN_DLL_DIRS=$CALVEX_WIN_DLL_DIRS;$root/scripts/wine-run.sh"
  fi
  local targets=()
  [ -n "${CALVEX_WIN_TARGETS:-}" ] && read -r -a targets <<<"--target $CALVEX_WIN_TARGETS"
  PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    nice -n "$nice_libs" cmake --build "$build" -j "$jobs" "${targets[@]}"
  end project
}

# The DLLs a program or library needs that are not Windows' own, found in the cross-built prefix and
# the compiler's runtime folders, followed transitively; copied into the folder given.
copy_dlls() {
  local target_dir=$1; shift
  local queue=("$@") seen=" " f dll found d
  while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}; queue=("${queue[@]:1}")
    while read -r dll; do
      case "$seen" in *" ${dll,,} "*) continue ;; esac
      seen+="${dll,,} "
      found=""
      for d in "$prefix/bin" "$gcc_dlls" "/usr/$triple/lib"; do
        [ -f "$d/$dll" ] && { found="$d/$dll"; break; }
      done
      [ -z "$found" ] && continue   # a system DLL
      cp -u "$found" "$target_dir/"
      queue+=("$found")
    done < <("$triple-objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p')
  done
}

step_dist() {
  begin dist
  rm -rf "$dist"
  nice -n "$nice_libs" cmake --install "$build" --prefix "$dist" >/dev/null
  local bin="$dist/bin" plugins=()
  # Qt's plug-ins beside the programs: the Windows platform (and the off-screen one calvex-cli draws
  # PDF pages with), the native style, printing, TLS for the feedback form.
  # (Printing to Windows printers is part of Qt6PrintSupport.dll itself in Qt 6.)
  for p in platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll \
           tls/qschannelbackend.dll tls/qcertonlybackend.dll imageformats/qico.dll; do
    mkdir -p "$bin/$(dirname "$p")"
    cp "$prefix/plugins/$p" "$bin/$p"
    plugins+=("$bin/$p")
  done
  copy_dlls "$bin" "$bin/calvex.exe" "$bin/calvex-cli.exe" "${plugins[@]}"
  mkdir -p "$bin/translations"
  cp /usr/share/qt6/translations/qtbase_zh_CN.qm "$bin/translations/"
  cp "$build/packaging/windows/calvex.ico" "$build/packaging/windows/calvex-document.ico" "$dist/"
  end dist
}

step_installer() {
  begin installer
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION=2.69 -DDIST="$dist" -DOUTFILE="$build/calvex-2.69-setup.exe" \
    "$root/packaging/windows/calvex.nsi"
  end installer
}

step_test() {
  begin test
  local status=0
  # The engine and calvex-cli tests under Wine (the cross build's emulator).
  (cd "$build" && QT_QPA_PLATFORM=offscreen nice -n "$nice_libs" ctest --output-on-failure -j 1) || status=1
  if [ -x "$root/build/src/cli/calvex-cli" ]; then
    "$root/scripts/compare-windows-cli.sh" || status=1
  else
    echo "Linux calvex-cli not built (scripts/build.sh): Linux/Windows output comparison left out"
  fi
  [ -f "$build/calvex-2.69-setup.exe" ] && { "$root/scripts/check-windows-installer.sh" "$build/calvex-2.69-setup.exe" || status=1; }
  end test
  return $status
}

# Exit status 0 when every cross-built library is in the cache (so that a run builds only the project).
step_cached() {
  local l
  for l in zlib libzip libxlsxwriter qtbase; do done_mark "$l" || return 1; done
}

run_step() {
  case $1 in
    deps) step_deps ;;
    sources) step_sources ;;
    qtbase-configure) step_qtbase_configure ;;
    qtbase) step_qtbase ;;
    zlib) step_zlib ;;
    libzip) step_libzip ;;
    libxlsxwriter) step_libxlsxwriter ;;
    project) step_project ;;
    dist) step_dist ;;
    installer) step_installer ;;
    test) step_test ;;
    cached) step_cached ;;
    *) echo "unknown step: $1" >&2; exit 2 ;;
  esac
}

all_steps=(deps sources zlib libzip libxlsxwriter qtbase project dist installer test)
steps=("$@")
[ ${#steps[@]} -eq 0 ] && steps=("${all_steps[@]}")
if [ "${steps[*]}" = cached ]; then
  step_cached
  exit
fi
total_start=$(date +%s)
for s in "${steps[@]}"; do run_step "$s"; done
echo "== all steps took $(( $(date +%s) - total_start ))s"
