#!/bin/sh
# Installs the build into a scratch DESTDIR under a prefix of its own, checks
# which files land there and that the executable is stripped and runs, then
# has a user project find the moved tree through the CMake package.
# Usage: install_test.sh CMAKE BUILD_FOLDER SCRIPTS_FOLDER
set -eu
cmake=$1 build=$2 scripts=$3
command -v readelf >/dev/null 2>&1 || { echo "readelf not found: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

DESTDIR="$scratch/root" "$cmake" --install "$build" --prefix /opt/kalipto >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; fail "cmake --install failed"; }
prefix=$scratch/root/opt/kalipto

# The exported target's file for the build type is named after it.
(cd "$prefix" && find . ! -type d | sort | sed 's/kaliptoTargets-[a-z]*\.cmake$/kaliptoTargets-CONFIG.cmake/') \
  >"$scratch/files"
cat >"$scratch/expected" <<'FILES'
./bin/kalipto
./share/cmake/kalipto/kaliptoAddDocs.cmake
./share/cmake/kalipto/kaliptoConfig.cmake
./share/cmake/kalipto/kaliptoConfigVersion.cmake
./share/cmake/kalipto/kaliptoRun.cmake
./share/cmake/kalipto/kaliptoTargets-CONFIG.cmake
./share/cmake/kalipto/kaliptoTargets.cmake
./share/doc/kalipto/LICENSE
./share/doc/kalipto/README.md
./share/doc/kalipto/changelog.gz
./share/doc/kalipto/copyright
./share/man/man1/kalipto.1.gz
FILES
diff -u "$scratch/expected" "$scratch/files" >&2 || fail "unexpected file list"

! readelf -S "$prefix/bin/kalipto" | grep -q '\.symtab' || fail "bin/kalipto is not stripped"
"$prefix/bin/kalipto" --version | grep -q '^kalipto ' || fail "bin/kalipto --version failed"

sh "$scripts/user_project.sh" "$cmake" "$prefix" "$scratch/user"
