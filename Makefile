# Stockwright: the two everyday commands.
#   make run   build and start the program in this terminal (data in demo/)
#   make test  build with sanitizers and run every test
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: run test build build-test setup bench clean

setup:
	@scripts/setup

build: setup
	@cmake -S . -B build/run -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTOCKWRIGHT_TESTS=OFF -DSTOCKWRIGHT_BENCH=OFF >/dev/null
	@cmake --build build/run -j $(JOBS) --target stockwright

run: build
	@mkdir -p demo
	@cd demo && ../build/run/stockwright $(ARGS)

build-test: setup
	@cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DSTOCKWRIGHT_SANITIZE=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: build-test
	@cd build/test && ctest --output-on-failure -j $(JOBS)

bench: setup
	@cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DSTOCKWRIGHT_TESTS=OFF >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
