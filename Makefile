# Tellora: set-up, build, run and test. Every target installs what is
# missing first, so each works on a fresh Debian machine.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
ASAN_DIR ?= build-asan
FUZZ_SECONDS ?= 300
CRASH_TRIALS ?= 3000
PREFIX ?= /usr/local
# Options for every benchmark, e.g. --benchmark_min_time=0.01 for a quick run.
BENCH_ARGS ?=
# Both programs always, whatever an earlier configure left in the cache.
PROGRAMS = -DTELLORA_TEXTMODE=ON -DTELLORA_WINDOWS=ON
# The build's own recursion says nothing of the folders it enters.
MAKEFLAGS += --no-print-directory

.PHONY: all setup configure build run run-gui test bench compare format check-format clean \
	asan fuzz crash-trials check-reliability install uninstall built deb

all: build

setup:
	@tools/setup

configure: setup
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(PROGRAMS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Each builds only the program it runs. Both work on the same file, the
# one that $TELLORA_FILE names, else TLRCARD.DAT in the current folder:
# never one inside the build folder, which `make clean` removes.
run: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tlrtext
	@$(BUILD_DIR)/bin/tlrtext

run-gui: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target tlrgui
	@$(BUILD_DIR)/bin/tlrgui "$${TELLORA_FILE:-TLRCARD.DAT}"

test: build check-format
	@tools/run-ctest --test-dir $(BUILD_DIR) --output-on-failure --timeout 300 -j $(JOBS)

# Installs what `make` built under PREFIX (inside DESTDIR when set), the
# programs stripped. It builds nothing itself, and takes away the list of
# installed files that cmake leaves in the build folder, so that `sudo make
# install` leaves that folder its user's.
install: built
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)" --strip
	@rm -f $(BUILD_DIR)/install_manifest.txt

# Removes what `make install` put there, with the same PREFIX and DESTDIR.
uninstall: built
	@tools/uninstall $(BUILD_DIR) "$(PREFIX)" "$(DESTDIR)"

built:
	@test -f $(BUILD_DIR)/cmake_install.cmake || { echo "Nothing built yet: run make first." >&2; exit 1; }

# The Debian package of the same tree, in $(BUILD_DIR)/package.
deb: build
	@cd $(BUILD_DIR) && cpack

bench: build
	@for b in $(BUILD_DIR)/bin/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS) || exit 1; done

# tlrtext side by side with abook, installed for this alone, on the same
# contacts: the table in the README.
compare: build
	@bench/compare
	@bench/sync_compare
	@bench/card_compare

# The whole project with the address and undefined-behaviour sanitizers and
# the assertions on, and every test run on it.
asan: setup
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DTELLORA_SANITIZE=ON $(PROGRAMS) \
		-DTELLORA_BENCHMARKS=OFF >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp ctest --test-dir $(ASAN_DIR) --output-on-failure --timeout 300 -j $(JOBS)

# Each loader's fuzzer for FUZZ_SECONDS, in build-fuzz (clang).
fuzz: setup
	@tools/fuzz-loaders $(FUZZ_SECONDS)

# The killed-save trials, CRASH_TRIALS of them instead of the usual 300.
crash-trials: build
	@TELLORA_CRASH_TRIALS=$(CRASH_TRIALS) $(BUILD_DIR)/bin/reliability_tests \
		--gtest_filter='CrashConsistency.*'

# The sanitizer build and its tests, then each fuzzer for a minute.
check-reliability: asan
	@tools/fuzz-loaders 60

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

check-format: setup
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

clean:
	@rm -rf $(BUILD_DIR)
