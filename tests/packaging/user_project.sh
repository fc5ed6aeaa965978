#!/bin/sh
# A project of a user's own that documents its headers through the kalipto
# CMake package found under a prefix: the pages are written by the first
# build, not again while no header changed, again after a header changed or
# the pages were removed; a failing run fails the build, ends its last line,
# and runs again on the next one; a generated header is documented, two
# thousand headers pass through the response file, and CHECK stops a target
# whose headers have findings before any page is written, unless
# CHECK_IGNORE names their kinds. A header that is
# missing fails when CMake runs.
# Usage: user_project.sh CMAKE PREFIX SCRATCH_FOLDER
set -eu
cmake=$1 prefix=$2 work=$3

fail() {
  echo "user project: $*" >&2
  [ -f "$work/log" ] && cat "$work/log" >&2
  exit 1
}

# Runs a build of the project; its output goes to $work/log.
build() {
  "$cmake" --build "$work/build" "$@" >"$work/log" 2>&1
}

ran_tool() { grep -q 'Carregando ' "$work/log"; }

mkdir -p "$work/src/include"
cat >"$work/src/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(user LANGUAGES NONE)
find_package(kalipto 1 REQUIRED)
kalipto_add_docs(docs ALL
  HEADERS include/shapes.h ${CMAKE_CURRENT_SOURCE_DIR}/include/more.h
  OUTPUT_DIRECTORY html/api)
kalipto_add_docs(broken HEADERS include/broken.h OUTPUT_DIRECTORY broken)
add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/made.h
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/include/shapes.h
          ${CMAKE_CURRENT_BINARY_DIR}/made.h)
kalipto_add_docs(made HEADERS ${CMAKE_CURRENT_BINARY_DIR}/made.h OUTPUT_DIRECTORY made)
file(GLOB many ${CMAKE_CURRENT_SOURCE_DIR}/many/*.h)
kalipto_add_docs(many HEADERS ${many} OUTPUT_DIRECTORY many)
kalipto_add_docs(checked CHECK HEADERS include/shapes.h include/more.h OUTPUT_DIRECTORY checked)
kalipto_add_docs(unchecked CHECK HEADERS include/struct.h OUTPUT_DIRECTORY unchecked)
kalipto_add_docs(ignoring CHECK CHECK_IGNORE estrela struct HEADERS include/struct.h
  OUTPUT_DIRECTORY ignoring)
kalipto_add_docs(ignoring_other CHECK CHECK_IGNORE estrela HEADERS include/struct.h
  OUTPUT_DIRECTORY ignoring_other)
kalipto_add_docs(ignoring_unknown CHECK CHECK_IGNORE Struct HEADERS include/struct.h
  OUTPUT_DIRECTORY ignoring_unknown)
PROJECT
printf '/**\nUma forma.\n*/\nclass Shape {\n};\n' >"$work/src/include/shapes.h"
printf '/**\nUm c\355rculo.\n*/\nclass Circle : public Shape {\n};\n' >"$work/src/include/more.h"
# A class whose page would land outside the folder: the run fails.
printf '/**\nFora.\n*/\nclass a/b {\n};\n' >"$work/src/include/broken.h"
# A struct whose member is read as private: the check has something to say.
printf '/**\nUm ponto.\n*/\nstruct Point {\n/**\nX.\n*/\nint x;\n};\n' >"$work/src/include/struct.h"
mkdir "$work/src/many"
i=0
while [ $i -lt 2000 ]; do
  printf '/**\nN.\n*/\nclass N%d {\n};\n' $i >"$work/src/many/n$i.h"
  i=$((i + 1))
done

"$cmake" -S "$work/src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1 || fail "configure failed"

pages=$work/build/html/api
build || fail "first build failed"
ran_tool || fail "first build did not run the tool"
for page in index.html Shape.html Circle.html; do
  [ -f "$pages/$page" ] || fail "first build wrote no $page"
done
[ ! -e "$work/build/broken" ] || fail "a target without ALL was built by default"

build || fail "second build failed"
! ran_tool || fail "second build ran the tool though no header changed"

sleep 1
printf '/**\nUm quadrado.\n*/\nclass Square : public Shape {\n};\n' >>"$work/src/include/shapes.h"
build || fail "build after a header changed failed"
ran_tool || fail "a changed header did not run the tool again"
[ -f "$pages/Square.html" ] || fail "the new class got no page"

rm -rf "$pages"
build || fail "build after the pages were removed failed"
[ -f "$pages/index.html" ] || fail "removed pages were not written again"

for attempt in first second; do
  ! build --target broken || fail "$attempt build of a failing run succeeded"
  grep -q 'Falha na gravacao do arquivo ./a/b.html' "$work/log" ||
    fail "$attempt build of the failing target did not run the tool"
  # The tool's last line is ended before the build says it failed.
  grep -q 'abra index.html$' "$work/log" && ! grep -q 'abra index.html.' "$work/log" ||
    fail "the line after a failing run does not start a line of its own"
done

build --target made || fail "build of a generated header failed"
[ -f "$work/build/made/Shape.html" ] || fail "the generated header was not documented"

build --target many || fail "build of 2000 headers failed"
[ -f "$work/build/many/N1999.html" ] || fail "the 2000 headers were not all documented"
[ "$(wc -l <"$work/build/many.kalipto-headers")" -eq 2000 ] || fail "no response file of 2000 lines"
command=$(grep -h 'kaliptoRun.cmake' "$work/build/CMakeFiles/many.dir/build.make")
case $command in
  *many.kalipto-headers*) ;;
  *) fail "the tool is not given the response file: $command" ;;
esac
[ "${#command}" -lt 1000 ] || fail "the tool's command is ${#command} bytes long"

build --target checked || fail "a CHECK target over clean headers failed"
[ -f "$work/build/checked/Shape.html" ] || fail "a CHECK target over clean headers wrote no pages"
! build --target unchecked || fail "a CHECK target over a header with findings succeeded"
grep -q 'struct.h:4: aviso: ' "$work/log" || fail "the check's finding is not in the build log"
[ ! -e "$work/build/unchecked/index.html" ] || fail "a CHECK target with findings wrote pages"
grep -q 'struct.h:4: aviso: .* \[struct\]' "$work/log" || fail "the finding's kind is not shown"
build --target ignoring || fail "a CHECK target ignoring the kinds found failed"
[ -f "$work/build/ignoring/Point.html" ] || fail "a CHECK target ignoring the kinds found wrote no pages"
! build --target ignoring_other || fail "a CHECK target ignoring other kinds succeeded"
! build --target ignoring_unknown || fail "a CHECK target ignoring an unknown kind succeeded"
grep -q 'Tipo de aviso desconhecido: Struct' "$work/log" || fail "the unknown kind is not named"

# A header that is not there fails when CMake runs, naming it.
mkdir -p "$work/missing"
cat >"$work/missing/CMakeLists.txt" <<'PROJECT'
cmake_minimum_required(VERSION 3.16)
project(missing LANGUAGES NONE)
find_package(kalipto 1 REQUIRED)
kalipto_add_docs(docs HEADERS include/nowhere.h OUTPUT_DIRECTORY html)
PROJECT
! "$cmake" -S "$work/missing" -B "$work/missing/build" -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/log" 2>&1 || fail "a missing header did not fail the configure step"
grep -q 'kalipto_add_docs(docs): the header include/nowhere.h does not exist' "$work/log" ||
  fail "the configure step did not name the missing header"
