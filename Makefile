# Entry points. Each target installs what it needs (scripts/setup.sh) first.
#   make run [ARGS="detect --format json"]   build and run corvalite
#   make test                                build and run the unit and integration tests
#   make test-asan                           the same tests built with the address and
#                                            undefined-behaviour sanitizers (in build-asan)
#   make fuzz [FUZZ_SECONDS=60]              build the fuzz targets with clang and run each
#   make bench [ROUNDS=n]                    run every benchmark script in bench/ and print
#                                            one summary table
#   make demo                                the canonical run against a loopback results service
#   make format                              lay out the C++ sources with clang-format
#   make format-check                        fail when a source is not laid out so (CI)

BUILD_DIR ?= build
ASAN_BUILD_DIR ?= build-asan
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
# ON: compiler warnings are errors (CI sets it).
WERROR ?= OFF
# Test labels run under the sanitizers.
ASAN_LABELS ?= unit|integration

.PHONY: all setup configure build run test test-asan fuzz bench demo format format-check clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@CORVALITE_LLAMA_PREFIX="$$(scripts/setup.sh --prefix)" \
	  cmake --preset release -B $(BUILD_DIR) -DCORVALITE_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./$(BUILD_DIR)/apps/cli/corvalite $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest -L 'unit|integration' --output-on-failure -j $(JOBS)

# Leaks are reported too. The inference library, the Vulkan loader and OpenMP leave no
# report in these tests, so nothing is suppressed. The preset builds at -O1 with line
# tables: what the sanitizers need for exact reports with file and line, in half the
# time of -O2 with full debug information.
test-asan: setup
	@CORVALITE_LLAMA_PREFIX="$$(scripts/setup.sh --prefix)" \
	  cmake --preset asan -B $(ASAN_BUILD_DIR) -DCORVALITE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	@cd $(ASAN_BUILD_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest -L '$(ASAN_LABELS)' --output-on-failure -j $(JOBS)

fuzz:
	@scripts/setup.sh --fuzz
	@cmake --preset fuzz -B $(FUZZ_BUILD_DIR) -DCORVALITE_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD_DIR) -j $(JOBS)
	@scripts/fuzz.sh $(FUZZ_BUILD_DIR)/fuzz $(FUZZ_SECONDS)

bench: build
	@BUILD_DIR=$(BUILD_DIR) bench/run_all.sh

demo: configure
	@BUILD_DIR=$(BUILD_DIR) scripts/demo.sh

format:
	@scripts/setup.sh --format
	@scripts/format.sh

format-check:
	@scripts/setup.sh --format
	@scripts/format.sh --check

clean:
	@rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(FUZZ_BUILD_DIR)
