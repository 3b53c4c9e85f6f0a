# Thin wrapper over CMake. `make play`, `make test`, `make bench`; SANITIZE=1 builds with ASan+UBSan.
JOBS ?= $(shell nproc)
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DPONDARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=Release
endif
ARGS ?=

.PHONY: deps configure build play test bench clean contact-sheet

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/pondaro $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

# One PNG per content pack in $(BUILD)/contact/, every picture with its name.
contact-sheet: build
	@cmake --build $(BUILD) --target contact-sheet

clean:
	rm -rf build build-san
