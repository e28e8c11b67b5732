# Stockwright: the two everyday commands.
#   make run   build and start the program in this terminal (data in demo/,
#              a demo installation when it has none yet)
#   make test  build with sanitizers and run every test
#   make test-fast  the same build, every test but the terminal smoke test
#   make format-check  fails when a C++ file differs from what clang-format makes of it
#   make install    the program, its manual page, README and bash completion
#                   under PREFIX (/usr/local), DESTDIR honoured; make uninstall
# and the checks that every build type and clang build and pass the tests:
#   make test-release, test-relwithdebinfo, test-clang, or all of them: test-all
# A plain `make` builds the program (into build/run).
.DEFAULT_GOAL := build
# CMake's own make runs below this one: without this every run would print
# its "Entering directory" lines, even when there is nothing to build.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test test-fast build build-test setup bench clean test-release test-relwithdebinfo test-clang test-all fuzz \
  format-check install uninstall

setup:
	@scripts/setup

build: setup
	@cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOCKWRIGHT_TESTS=OFF -DSTOCKWRIGHT_BENCH=OFF >/dev/null
	@cmake --build build/run -j $(JOBS) --target stockwright make_demo

# make install installs from the program's build (build/run, built first);
# INSTALL_FROM names another build tree, which is taken as it is (the tests
# install their own build). make uninstall removes exactly the files
# install puts there, and the documentation folder once it is empty.
PREFIX ?= /usr/local
INSTALL_FROM ?= build/run
INSTALLED_FILES := bin/stockwright share/man/man1/stockwright.1 share/doc/stockwright/README.md \
  share/bash-completion/completions/stockwright

install: $(if $(filter build/run,$(INSTALL_FROM)),build)
	@DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_FROM) --prefix "$(PREFIX)"

uninstall:
	@for f in $(INSTALLED_FILES); do rm -f "$(DESTDIR)$(PREFIX)/$$f"; done
	@rmdir "$(DESTDIR)$(PREFIX)/share/doc/stockwright" 2>/dev/null || true

# A demo/ without an installation gets the demo one first; one that has its
# own profile or data directory is left as it is.
run: build
	@mkdir -p demo
	@cd demo && ../build/run/make_demo $(ARGS) && ../build/run/stockwright $(ARGS)

build-test: setup
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DSTOCKWRIGHT_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: build-test
	@cd build/test && ctest --output-on-failure -j $(JOBS)

# The edit-build-test loop: the smoke test starts the program in a real
# terminal and takes the longest, so it is left to `make test`.
test-fast: build-test
	@cd build/test && ctest --output-on-failure -j $(JOBS) -E '^terminal_(mouse_)?smoke$$'

# Every C++ file under the four source folders against the repository's
# .clang-format, changing nothing.
FORMAT_DIRS := src tests bench tools
format-check: setup
	@find $(FORMAT_DIRS) \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z | \
	  xargs -0 clang-format --dry-run --Werror

# Configures build/$(1) with the CMake options $(2), builds it and runs its tests.
define build_and_test
	@cmake -S . -B build/$(1) $(2) >/dev/null
	@cmake --build build/$(1) -j $(JOBS)
	@cd build/$(1) && ctest --output-on-failure -j $(JOBS)
endef

test-release: setup
	$(call build_and_test,release,-DCMAKE_BUILD_TYPE=Release)

test-relwithdebinfo: setup
	$(call build_and_test,relwithdebinfo,-DCMAKE_BUILD_TYPE=RelWithDebInfo)

test-clang: setup
	$(call build_and_test,clang,-DCMAKE_BUILD_TYPE=Debug -DSTOCKWRIGHT_SANITIZE=ON -DCMAKE_CXX_COMPILER=clang++)

test-all: test test-release test-relwithdebinfo test-clang

bench: setup
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DSTOCKWRIGHT_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

# Runs every fuzz target (clang, libFuzzer, sanitizers) for FUZZ_SECONDS
# each; what a run finds worth keeping lands in build/fuzz/corpus, crashes in
# build/fuzz/crashes. Copy an input into tests/fuzz/corpus to keep it.
FUZZ_SECONDS ?= 30
fuzz: setup
	@cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DSTOCKWRIGHT_SANITIZE=ON -DSTOCKWRIGHT_FUZZ=ON \
	  -DSTOCKWRIGHT_BENCH=OFF -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@scripts/run_fuzz build/fuzz $(FUZZ_SECONDS) $(JOBS)

clean:
	rm -rf build
