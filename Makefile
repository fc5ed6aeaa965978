# Front end over CMake. `make demo` builds the tool and documents the
# example headers; `make test` builds everything and runs every test.

BUILD        ?= build
JOBS         ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE        ?= cmake
CMAKE_FLAGS  ?=
PREFIX       ?= /usr/local

CONFIGURE = $(CMAKE) -S . -DCMAKE_BUILD_TYPE=Release -DKALIPTO_WARNINGS_AS_ERRORS=ON $(CMAKE_FLAGS)

.PHONY: all build demo test check-sanitize fuzz bench install clean

all: build

build:
	$(CONFIGURE) -B $(BUILD)
	$(CMAKE) --build $(BUILD) -j $(JOBS)

demo: build
	rm -rf $(BUILD)/demo
	mkdir -p $(BUILD)/demo
	cd $(BUILD)/demo && ../kalipto '$(CURDIR)/examples/*.h'
	@echo
	@echo "Pages written; open $(CURDIR)/$(BUILD)/demo/index.html"

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

check-sanitize:
	CC=clang CXX=clang++ $(CONFIGURE) -B $(BUILD)-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALIPTO_SANITIZE=ON
	$(CMAKE) --build $(BUILD)-sanitize -j $(JOBS)
	cd $(BUILD)-sanitize && ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

install: build
	$(CMAKE) --install $(BUILD) --prefix $(PREFIX)

clean:
	rm -rf $(BUILD) $(BUILD)-sanitize $(BUILD)-fuzz $(BUILD)-bench
