# Thin wrapper over CMake. `make play`, `make test`, `make bench`, `make fuzz`; SANITIZE=1 builds with ASan+UBSan,
# WERROR=1 treats warnings as errors (CI).
# Parallel work is capped by free memory as well as cores (scripts/test-jobs).
JOBS ?= $(shell scripts/test-jobs 1000)
ifeq ($(SANITIZE),1)
BUILD ?= build-san
CMAKE_FLAGS += -DPONDARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
else
BUILD ?= build
CMAKE_FLAGS += -DCMAKE_BUILD_TYPE=Release
endif
CMAKE_FLAGS += -DPONDARO_WERROR=$(if $(filter 1,$(WERROR)),ON,OFF)
ARGS ?=
TEST_JOBS ?= $(shell scripts/test-jobs $(if $(filter 1,$(SANITIZE)),1600,600))

FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: deps configure build play test bench fuzz fuzz-corpus clean contact-sheet

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	./$(BUILD)/pondaro $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

bench: build
	@set -e; for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

# Fuzz targets (clang with libFuzzer, ASan and UBSan, in build-fuzz/): each for FUZZ_SECONDS.
fuzz: deps
	@JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz run $(FUZZ_SECONDS)

# Each fuzz target once over its committed corpus; skipped with a note when clang is missing.
fuzz-corpus:
	@JOBS=$(JOBS) scripts/fuzz corpus

# One PNG per content pack in $(BUILD)/contact/, every picture with its name.
contact-sheet: build
	@cmake --build $(BUILD) --target contact-sheet

clean:
	rm -rf build build-san build-fuzz
