# Thin wrapper over CMake. `make play` builds only what playing needs, `make build` and `make test` everything;
# `make bench`, `make fuzz`; SANITIZE=1 builds with ASan+UBSan, WERROR=1 treats warnings as errors (CI).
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

.PHONY: deps configure build play test bench bench-smoke fuzz fuzz-corpus clean contact-sheet

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > /dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Playing needs the game, its local server and the content (and the content tool that makes it);
# the tests, benchmarks and the other tools are left to `make build` and `make test`.
PLAY_TARGETS = pondaro pondaro-server content

play: configure
	@cmake --build $(BUILD) -j $(JOBS) --target $(PLAY_TARGETS)
	./$(BUILD)/pondaro $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS) --timeout 300

# Every bench_* program, its output and JSON in $(BUILD)/bench-results/, then one table of the
# figures against their budgets (scripts/bench-report). bench-smoke runs each once, briefly.
BENCH_OUT = $(BUILD)/bench-results
define run-benches
	@[ -f $(BUILD)/bench/benches.txt ] || { echo "no benchmarks in $(BUILD): they are built in the plain build only"; exit 1; }; \
	rm -rf $(BENCH_OUT); mkdir -p $(BENCH_OUT); \
	for n in $$(cat $(BUILD)/bench/benches.txt); do b=$(BUILD)/bench/$$n; [ -x "$$b" ] || continue; echo "== $$n"; \
	  $(1) "$$b" $(2) --benchmark_out=$(BENCH_OUT)/$$n.json --benchmark_out_format=json > $(BENCH_OUT)/$$n.log 2>&1 \
	    || echo "   $$n failed: see $(BENCH_OUT)/$$n.log"; done; \
	scripts/bench-report $(BENCH_OUT)
endef

bench: build
	$(call run-benches,,)

bench-smoke: build
	$(call run-benches,PONDARO_BENCH_SMOKE=1,--benchmark_min_time=0.001)

# Fuzz targets (clang with libFuzzer, ASan and UBSan, in build-fuzz/): each for FUZZ_SECONDS.
fuzz: deps
	@JOBS=$(JOBS) FUZZ_JOBS=$(FUZZ_JOBS) scripts/fuzz run $(FUZZ_SECONDS)

# Each fuzz target once over its committed corpus; skipped with a note when clang is missing.
fuzz-corpus:
	@JOBS=$(JOBS) scripts/fuzz corpus

# One PNG per content pack in $(BUILD)/contact/, every picture with its name.
contact-sheet: build
	@cmake --build $(BUILD) --target contact-sheet

# Every screen script of tools/pondaro-screens/scripts played over the sample player: the shots
# and their captioned contact sheet index.png in $(BUILD)/screens/ (SCREENS="NAME..." for a few).
screens: build
	./$(BUILD)/pondaro-screens --jobs $(JOBS) $(SCREENS)

clean:
	rm -rf build build-san build-fuzz
