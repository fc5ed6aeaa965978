#!/bin/sh
# Unpacks the Windows download and checks what a user gets: the files, an
# executable that is stripped and carries its version resource and manifest,
# a CMake package that CMAKE_PREFIX_PATH=<unpacked folder> finds, and the
# exe run from the folder under Wine on the examples, writing the same pages
# as the POSIX build, and on a name outside ASCII, shown in ISO-8859-1 on a
# pipe and in its characters on a console.
# Usage: windows_zip_test.sh ZIP POSIX_TOOL CMAKE   (with Wine's prefix set up)
set -eu
zip=$(realpath "$1") posixTool=$(realpath "$2") cmake=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
fail() { echo "windows zip: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && unzip -q "$zip") || fail "cannot unpack $zip"
folder=$scratch/$(basename "$zip" .zip)
[ -d "$folder" ] || fail "$zip does not unpack into $(basename "$folder")"

(cd "$folder" && find . ! -type d | sort | sed 's/kaliptoTargets-[a-z]*\.cmake$/kaliptoTargets-CONFIG.cmake/') \
  >"$scratch/files"
cat >"$scratch/expected" <<'FILES'
./bin/kalipto.exe
./doc/LICENSE
./doc/README.md
./doc/kalipto.txt
./share/cmake/kalipto/kaliptoAddDocs.cmake
./share/cmake/kalipto/kaliptoConfig.cmake
./share/cmake/kalipto/kaliptoConfigVersion.cmake
./share/cmake/kalipto/kaliptoRun.cmake
./share/cmake/kalipto/kaliptoTargets-CONFIG.cmake
./share/cmake/kalipto/kaliptoTargets.cmake
FILES
diff -u "$scratch/expected" "$scratch/files" || fail "unexpected files in the zip"

exe=$folder/bin/kalipto.exe
x86_64-w64-mingw32-nm "$exe" 2>&1 | grep -q 'no symbols' || fail "kalipto.exe is not stripped"
strings -el "$exe" | grep -qx 'ProductVersion' || fail "kalipto.exe has no version resource"
grep -aq 'longPathAware' "$exe" || fail "kalipto.exe has no manifest"
grep -q 'SINOPSE' "$folder/doc/kalipto.txt" || fail "doc/kalipto.txt is not the manual"

# The CMake package, found through the unpacked folder alone.
mkdir "$scratch/project"
cat >"$scratch/project/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(user NONE)
find_package(kalipto REQUIRED)
get_target_property(tool kalipto::kalipto LOCATION)
message(STATUS "kalipto at ${tool}")
PROJECT
"$cmake" -S "$scratch/project" -B "$scratch/project/build" -DCMAKE_PREFIX_PATH="$folder" \
  >"$scratch/cmake.log" 2>&1 || { cat "$scratch/cmake.log" >&2; fail "find_package failed"; }
grep -q "kalipto at $folder/bin/kalipto.exe" "$scratch/cmake.log" ||
  { cat "$scratch/cmake.log" >&2; fail "the package names another executable"; }

# The exe from the folder over the examples, beside the POSIX build.
cp -r "$root/examples" "$scratch/examples"
mkdir "$scratch/windows" "$scratch/posix"
(cd "$scratch/windows" && wine "$exe" '../examples/*.h' >"$scratch/windows.out" 2>&1) ||
  { cat "$scratch/windows.out" >&2; fail "kalipto.exe failed"; }
(cd "$scratch/posix" && "$posixTool" '../examples/*.h' >"$scratch/posix.out" 2>&1) ||
  fail "the POSIX build failed"
grep -q '10 paginas' "$scratch/windows.out" || { cat "$scratch/windows.out" >&2; fail "no pages"; }
diff -r "$scratch/posix" "$scratch/windows" || fail "the pages differ between the builds"
cmp "$scratch/posix.out" "$scratch/windows.out" || fail "the console differs between the builds"

# Names as typed, whatever the code page: a pipe gets the tool's ISO-8859-1
# bytes, a console window the characters (Wine hands a terminal's console
# on in the terminal's UTF-8).
mkdir "$scratch/names"
name="a$(printf '\303\247\303\243')o.h"
printf '/**\nUma a\303\247\303\243o.\n*/\nclass Acao {\n};\n' >"$scratch/names/$name"
(cd "$scratch/names" && wine "$exe" "$name" >"$scratch/pipe.out" 2>&1) || fail "kalipto.exe $name failed"
grep -aq "Carregando a$(printf '\347\343')o.h " "$scratch/pipe.out" ||
  { od -c "$scratch/pipe.out" >&2; fail "the pipe does not get the name in ISO-8859-1"; }
if command -v script >/dev/null 2>&1; then
  (cd "$scratch/names" && LC_ALL=C.UTF-8 script -qc "wine '$exe' '$name'" /dev/null >"$scratch/console.out" 2>&1) ||
    fail "kalipto.exe $name failed on a console"
  grep -aq "Carregando $name" "$scratch/console.out" ||
    { od -c "$scratch/console.out" >&2; fail "the console does not show the name's characters"; }
fi

echo "windows zip: $(basename "$zip") unpacks, is found by CMake and writes the pages"
