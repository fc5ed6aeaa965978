#!/bin/sh
# A project of a user's own that documents its headers through the kalipto
# CMake package found under a prefix: the pages are written by the first
# build, not again while no header changed, again after a header changed or
# the pages were removed; a failing run fails the build and runs again on
# the next one.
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
PROJECT
printf '/**\nUma forma.\n*/\nclass Shape {\n};\n' >"$work/src/include/shapes.h"
printf '/**\nUm c\355rculo.\n*/\nclass Circle : public Shape {\n};\n' >"$work/src/include/more.h"
# A class whose page would land outside the folder: the run fails.
printf '/**\nFora.\n*/\nclass a/b {\n};\n' >"$work/src/include/broken.h"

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
done
