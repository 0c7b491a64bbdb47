# Entry points. Each target installs what it needs (scripts/setup.sh) first.
#   make run [ARGS="detect --format json"]   build and run corvalite
#   make test                                build and run the unit and integration tests
#   make bench                               run the benchmark scripts in bench/
#   make demo                                the canonical run against a loopback results service

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build run test bench demo clean

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_PREFIX_PATH="$$(scripts/setup.sh --prefix)" >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@./$(BUILD_DIR)/apps/cli/corvalite $(ARGS)

test: build
	@cd $(BUILD_DIR) && ctest -L 'unit|integration' --output-on-failure -j $(JOBS)

bench: build
	@for script in bench/*.sh; do echo "== $$script"; bash "$$script" || exit 1; done

demo: configure
	@BUILD_DIR=$(BUILD_DIR) scripts/demo.sh

clean:
	@rm -rf $(BUILD_DIR)
