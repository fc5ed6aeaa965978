#!/bin/sh
# Builds the Debian package with CPack into a scratch folder, checks its file
# list and control fields, has lintian find no error or warning in it
# (skipped, saying so, where there is no lintian), unpacks it into a scratch
# root and runs the tool from there: over the examples, and through the
# CMake package from a user project.
# Usage: package_test.sh CMAKE CPACK BUILD_FOLDER SOURCE_FOLDER VERSION
set -eu
cmake=$1 cpack=$2 build=$3 source=$4 version=$5
for program in dpkg dpkg-deb readelf; do
  command -v $program >/dev/null 2>&1 || { echo "$program not found: skipped"; exit 77; }
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/log" 2>&1 ||
  { cat "$scratch/log" >&2; fail "cpack failed"; }
deb=$scratch/out/kalipto_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { ls "$scratch/out" >&2; fail "no $(basename "$deb")"; }

dpkg-deb -c "$deb" | awk '{ print $1, $2, $6 }' |
  sed 's/kaliptoTargets-[a-z]*\.cmake$/kaliptoTargets-CONFIG.cmake/' | sort >"$scratch/files"
sort >"$scratch/expected" <<'FILES'
drwxr-xr-x root/root ./usr/
drwxr-xr-x root/root ./usr/bin/
-rwxr-xr-x root/root ./usr/bin/kalipto
drwxr-xr-x root/root ./usr/share/
drwxr-xr-x root/root ./usr/share/cmake/
drwxr-xr-x root/root ./usr/share/cmake/kalipto/
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoAddDocs.cmake
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoConfig.cmake
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoConfigVersion.cmake
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoRun.cmake
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoTargets-CONFIG.cmake
-rw-r--r-- root/root ./usr/share/cmake/kalipto/kaliptoTargets.cmake
drwxr-xr-x root/root ./usr/share/doc/
drwxr-xr-x root/root ./usr/share/doc/kalipto/
-rw-r--r-- root/root ./usr/share/doc/kalipto/LICENSE
-rw-r--r-- root/root ./usr/share/doc/kalipto/README.md
-rw-r--r-- root/root ./usr/share/doc/kalipto/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/kalipto/copyright
drwxr-xr-x root/root ./usr/share/man/
drwxr-xr-x root/root ./usr/share/man/man1/
-rw-r--r-- root/root ./usr/share/man/man1/kalipto.1.gz
FILES
diff -u "$scratch/expected" "$scratch/files" >&2 || fail "unexpected file list"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kalipto ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" = devel ] || fail "Section: $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Depends | grep -q 'libc6' || fail "Depends: $(field Depends)"
field Description | head -n 1 | grep -q 'C++ headers' || fail "Description: $(field Description)"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long description"

if command -v lintian >/dev/null 2>&1; then
  # lintian warns when run as root, which CI containers do; only its tags count.
  lintian --fail-on error,warning "$deb" >"$scratch/lintian" 2>/dev/null ||
    { cat "$scratch/lintian" >&2; fail "lintian found errors or warnings"; }
else
  echo "lintian not found: the package's lint check skipped"
fi

root=$scratch/root
dpkg -x "$deb" "$root"
tool=$root/usr/bin/kalipto
! readelf -S "$tool" | grep -q '\.symtab' || fail "usr/bin/kalipto is not stripped"
printf 'kalipto %s\r\n' "$version" >"$scratch/version"
"$tool" --version | cmp -s - "$scratch/version" || fail "--version printed something else"
mkdir "$scratch/pages"
(cd "$scratch/pages" && "$tool" "$source/examples/*.h" >/dev/null) || fail "run over the examples failed"
[ -f "$scratch/pages/index.html" ] || fail "run over the examples wrote no index.html"

sh "$(dirname "$0")/user_project.sh" "$cmake" "$root/usr" "$scratch/user"
