# The suite's everyday commands. See README.md.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 4)
# More cmake options for every build, e.g. CMAKEFLAGS=-DSOLIDSPEC_WERROR=ON (as CI does).
CMAKEFLAGS ?=

.PHONY: all deps configure build check lint format example bench sanitize fuzz install clean

all: build

deps:
	@./scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKEFLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds everything and runs every test.
check: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The style and the grep rules of scripts/lint.py; lists each breach as file:line.
lint: deps
	@./scripts/lint.py

# Applies .clang-format to every source in place.
format: deps
	@./scripts/format.sh

# Runs the suite's main job on the shipped example.
example: build
	./scripts/run-example.sh $(BUILD)/bin

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DSOLIDSPEC_BENCH=ON \
	  -DSOLIDSPEC_EVERYDAY_BIN_DIR=$(abspath $(BUILD))/bin $(CMAKEFLAGS)
	cmake --build $(BUILD)-bench -j $(JOBS)
	./scripts/run-bench.sh $(BUILD)-bench

# The whole test suite built with clang and the address/undefined sanitizers.
sanitize: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=Debug -DSOLIDSPEC_SANITIZE=ON $(CMAKEFLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSOLIDSPEC_FUZZ=ON -DSOLIDSPEC_TESTS=OFF $(CMAKEFLAGS)
	cmake --build $(BUILD)-fuzz -j $(JOBS)
	./scripts/run-fuzz.sh $(BUILD)-fuzz $(FUZZ_SECONDS)

install: build
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-asan $(BUILD)-fuzz
