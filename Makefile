# Front end over CMake. `make demo` builds the tool and documents the
# example headers; `make test` builds everything and runs every test.
# `build`, `demo`, `install` and `package` build the tool alone and need no
# test library; warnings stop the build only with WERROR=ON (as in CI).

BUILD        ?= build
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE        ?= cmake
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local
DESTDIR      ?=
WERROR       ?= OFF

CONFIGURE = $(CMAKE) -S . -DCMAKE_BUILD_TYPE=Release -DKALIPTO_WARNINGS_AS_ERRORS=$(WERROR) $(CMAKE_FLAGS)

.PHONY: all build demo test check-sanitize fuzz bench bench-build install package clean windows windows-test \
  windows-guard windows-package windows-package-test format format-check

all: build

build:
	$(CONFIGURE) -B $(BUILD) -DKALIPTO_BUILD_TESTS=OFF
	$(CMAKE) --build $(BUILD) -j $(JOBS)

demo: build
	rm -rf $(BUILD)/demo
	mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && ../kalipto '$(CURDIR)/examples/*.h'
	@echo
	@echo "Pages written; open $(abspath $(BUILD))/demo/index.html"

# The same build folder with the tests added (they need GoogleTest).
test:
	$(CONFIGURE) -B $(BUILD) -DKALIPTO_BUILD_TESTS=ON
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole test suite again, tool and tests built with clang under
# AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer; the first
# report ends the run.
SANITIZE_CC  ?= clang
SANITIZE_CXX ?= clang++
SANITIZE_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1:strict_init_order=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

check-sanitize:
	CC=$(SANITIZE_CC) CXX=$(SANITIZE_CXX) $(CONFIGURE) -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALIPTO_SANITIZE=ON \
	  -DKALIPTO_BUILD_TESTS=ON
	$(CMAKE) --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && $(SANITIZE_ENV) ctest --output-on-failure --stop-on-failure -j $(JOBS)

# The libFuzzer target over the seed corpus (fuzz/corpus, the examples and
# the browser test's UTF-8 and ISO-8859-1 headers), for FUZZ_TIME seconds
# (0: until stopped). New inputs gather in
# $(BUILD)-fuzz/corpus, crashes in $(BUILD)-fuzz/artifacts; any crash, leak,
# sanitizer report or input slower than FUZZ_TIMEOUT seconds fails the run.
# Pages are written in FUZZ_TMPDIR, a memory file system where there is one.
FUZZ_TIME    ?= 0
FUZZ_TIMEOUT ?= 10
FUZZ_FLAGS   ?=
FUZZ_TMPDIR  ?= $(shell [ -d /dev/shm ] && [ -w /dev/shm ] && echo /dev/shm || echo $${TMPDIR:-/tmp})

fuzz:
	CC=clang CXX=clang++ $(CONFIGURE) -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DKALIPTO_SANITIZE=ON -DKALIPTO_BUILD_FUZZER=ON -DKALIPTO_BUILD_TESTS=OFF
	$(CMAKE) --build $(BUILD)-fuzz -j $(JOBS) --target kalipto_fuzz
	mkdir -p $(BUILD)-fuzz/corpus $(BUILD)-fuzz/artifacts
	cd $(BUILD)-fuzz && TMPDIR=$(FUZZ_TMPDIR) $(SANITIZE_ENV) ./fuzz/kalipto_fuzz \
	  -max_total_time=$(FUZZ_TIME) -timeout=$(FUZZ_TIMEOUT) -print_final_stats=1 \
	  -dict=$(CURDIR)/fuzz/kalipto.dict -artifact_prefix=artifacts/ $(FUZZ_FLAGS) \
	  corpus $(CURDIR)/fuzz/corpus $(CURDIR)/examples $(CURDIR)/tests/browser/fixture

# Times kalipto over generated corpora (knobs: BENCH_RUNS, BENCH_SIZE_MB,
# BENCH_SMALL_MB, BENCH_SEED, BENCH_CRLF=1, BENCH_COUNT=0, BENCH_LINK=0) and
# runs the linking benchmark.
bench: bench-build
	python3 bench/run_bench.py --build $(BUILD)-bench

# Builds the benchmark's programs without running them (CI does, so that a
# change to the tool's interfaces cannot leave them broken).
bench-build:
	$(CONFIGURE) -B $(BUILD)-bench -DKALIPTO_BUILD_BENCH=ON -DKALIPTO_BUILD_TESTS=OFF
	$(CMAKE) --build $(BUILD)-bench -j $(JOBS)

# The Windows executable and its tests, cross-built with mingw-w64 into
# $(BUILD)-windows (needs g++-mingw-w64-x86-64-posix and googletest's
# sources). windows-test runs the whole suite there under Wine (wine64,
# wine), in a Wine prefix of its own: its server is started and warmed
# first, with no display, and ended when the run ends; a crash fails its
# test instead of opening the debugger.
WINDOWS_BUILD = $(BUILD)-windows
WINE_ENV = WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wine WINEDEBUG=-all WINEDLLOVERRIDES=winedbg.exe=d

windows:
	$(CONFIGURE) -B $(WINDOWS_BUILD) -DKALIPTO_BUILD_TESTS=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-posix.cmake
	$(CMAKE) --build $(WINDOWS_BUILD) -j $(JOBS)

windows-test: windows
	unset DISPLAY; export $(WINE_ENV); mkdir -p "$$WINEPREFIX"; \
	trap 'wineserver -k >/dev/null 2>&1 || true' EXIT; \
	wineserver -p && wine cmd /c exit </dev/null >/dev/null 2>&1 && \
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# The guard of the MSVC build (Debian has no MSVC): the tool's Windows
# sources cross-compiled once more as MSVC and its SDK would take them,
# warnings as errors (cmake/msvc-guard/msvc_guard.h says what it refuses);
# and proof that the guard rejects each of cmake/msvc-guard/rejects_*.cc,
# every POSIX header MSVC lacks, and none of the sys/ headers MSVC has.
GUARD_BUILD   = $(BUILD)-windows-guard
GUARD_CXX     = x86_64-w64-mingw32-g++-posix -std=c++17 -Wall -Werror -fsyntax-only -fno-operator-names \
  -Icmake/msvc-guard -Icmake/msvc-guard/posix -include cmake/msvc-guard/msvc_guard.h
GUARD_PRAGMAS = $(CMAKE) -P cmake/msvc-guard/no_gcc_pragma.cmake
GUARD_ABSENT  = $(shell cd cmake/msvc-guard/posix && find . -name '*.h' | sed 's|^\./||' | LC_ALL=C sort)
GUARD_PRESENT = sys/locking.h sys/stat.h sys/timeb.h sys/types.h sys/utime.h

windows-guard:
	$(CONFIGURE) -B $(GUARD_BUILD) -DKALIPTO_BUILD_TESTS=OFF -DKALIPTO_MSVC_GUARD=ON \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-posix.cmake
	$(CMAKE) --build $(GUARD_BUILD) -j $(JOBS)
	@for bad in cmake/msvc-guard/rejects_*.cc; do \
	  if $(GUARD_CXX) $$bad 2>/dev/null && $(GUARD_PRAGMAS) $$bad >/dev/null 2>&1; then \
	    echo "the guard let $$bad through"; exit 1; fi; \
	done; echo "the guard rejects cmake/msvc-guard/rejects_*.cc"
	@for header in $(GUARD_ABSENT); do \
	  if echo "#include <$$header>" | $(GUARD_CXX) -x c++ - 2>/dev/null; then \
	    echo "the guard let <$$header> through"; exit 1; fi; \
	done; echo "the guard rejects $(words $(GUARD_ABSENT)) POSIX headers MSVC lacks"
	@for header in $(GUARD_PRESENT); do \
	  echo "#include <$$header>" | $(GUARD_CXX) -x c++ - || { \
	    echo "the guard rejects <$$header>, which MSVC has"; exit 1; }; \
	done; echo "the guard takes $(GUARD_PRESENT)"

# The Windows download, $(WINDOWS_PACKAGE_BUILD)/kalipto-<version>-win64.zip:
# bin/kalipto.exe (stripped, with its version resource and manifest), doc/
# (README, LICENSE, the manual as text) and the CMake package. The check
# target unpacks it and runs the exe from it under Wine on the examples.
WINDOWS_PACKAGE_BUILD = $(BUILD)-windows-package

windows-package:
	$(CONFIGURE) -B $(WINDOWS_PACKAGE_BUILD) -DKALIPTO_BUILD_TESTS=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-posix.cmake
	$(CMAKE) --build $(WINDOWS_PACKAGE_BUILD) -j $(JOBS)
	cd $(WINDOWS_PACKAGE_BUILD) && cpack -G ZIP

windows-package-test: windows-package build
	unset DISPLAY; export $(WINE_ENV); mkdir -p "$$WINEPREFIX"; \
	trap 'wineserver -k >/dev/null 2>&1 || true' EXIT; \
	wineserver -p && wine cmd /c exit </dev/null >/dev/null 2>&1 && \
	sh tests/packaging/windows_zip_test.sh $(WINDOWS_PACKAGE_BUILD)/kalipto-*-win64.zip \
	  $(BUILD)/kalipto $(CMAKE)

# The stripped tool, its manual page, README, licence and CMake package
# under PREFIX (inside DESTDIR when given).
install: build
	DESTDIR="$(DESTDIR)" $(CMAKE) --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same files, $(BUILD)/kalipto_<version>_<arch>.deb.
package: build
	$(CMAKE) --build $(BUILD) --target package

# The sources as the formatter writes them (.clang-format; the header
# fixtures the tests read are left as they are). `make format` rewrites them,
# `make format-check` fails when it would change one (CI runs it).
CLANG_FORMAT   ?= clang-format-14
FORMAT_SOURCES  = $(shell find src tests bench fuzz cmake \( -name corpus -o -name golden -o -name fixture \
  -o -name readme \) -prune -o \( -name '*.cc' -o -name '*.h' -o -name '*.c' \) -print | LC_ALL=C sort)

format:
	$(CLANG_FORMAT) -i $(FORMAT_SOURCES)

format-check:
	@$(CLANG_FORMAT) --dry-run --Werror $(FORMAT_SOURCES)
	@echo "$(words $(FORMAT_SOURCES)) sources as the formatter writes them"

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-bench $(WINDOWS_BUILD) $(GUARD_BUILD) \
	  $(WINDOWS_PACKAGE_BUILD)
