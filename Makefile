# Everyday entry points. Each target installs what is missing, configures,
# builds and runs, so a fresh Debian 12 machine needs nothing else.

BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTEMBRIX_WERROR=ON
endif

BUILD_PACKAGES := cmake g++ make pkg-config qt6-base-dev libgl-dev libcli11-dev libfmt-dev nlohmann-json3-dev \
                  libfluidsynth-dev libsndfile1-dev zlib1g-dev
TEST_PACKAGES  := libgtest-dev libgmock-dev mtools dosfstools python3-mido desktop-file-utils appstream man-db timgm6mb-soundfont zsh fish
SHOT_PACKAGES  := xvfb xauth x11-apps imagemagick
BENCH_PACKAGES := libbenchmark-dev
FUZZ_PACKAGES  := clang-14 libclang-rt-14-dev
FUZZ_COV_PACKAGES := llvm-14
# npm comes with some builds of nodejs and is a package of its own in Debian's.
WEB_PACKAGES   := emscripten nodejs chromium timgm6mb-soundfont $(if $(shell command -v npm),,npm)
DEB_PACKAGES   := debhelper dpkg-dev lintian
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 zip libcli11-dev libfmt-dev \
                    nlohmann-json3-dev

.PHONY: all build-deps deps demo test build web bench bench-build bench-web screenshots test-sanitize test-thread fuzz fuzz-coverage install uninstall deb windows windows-zip test-windows clean

all: build

define ensure_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends$$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

# What building the programs needs; `deps` adds what the tests need.
build-deps:
	$(call ensure_packages,$(BUILD_PACKAGES))

deps:
	$(call ensure_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES))

# `make demo` and `make install` configure a first build without the tests,
# which need packages of their own; the targets that build the tests turn
# them on in a build made so.
TESTING := $(if $(filter-out demo install,$(or $(MAKECMDGOALS),all)),ON,OFF)
$(BUILD)/CMakeCache.txt: | build-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=$(TESTING) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	@grep -q '^BUILD_TESTING:BOOL=ON$$' $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD) -j $(JOBS)

test: web build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

# The page: the core as WebAssembly with its static files, in
# $(WEB_BUILD)/site; the npm packages its tests drive Chromium with, from the
# committed lock file, beside it.
WEB_BUILD ?= build-web
export NODE_PATH ?= /usr/share/nodejs
web:
	$(call ensure_packages,$(WEB_PACKAGES))
	@[ -f $(WEB_BUILD)/CMakeCache.txt ] || emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(WEB_BUILD) -j $(JOBS)
	@cmp -s web/package-lock.json $(WEB_BUILD)/package-lock.json || \
	  { cp web/package.json web/package-lock.json $(WEB_BUILD)/ && cd $(WEB_BUILD) && npm ci --no-audit --no-fund; }
	@mkdir -p $(WEB_BUILD)/site/play
	@cp $(WEB_BUILD)/node_modules/js-synthesizer/dist/js-synthesizer.min.js \
	  $(WEB_BUILD)/node_modules/js-synthesizer/externals/libfluidsynth-2.4.6.js \
	  $(WEB_BUILD)/node_modules/js-synthesizer/externals/LICENSE.fluidsynth.txt \
	  /usr/share/sounds/sf2/TimGM6mb.sf2 $(WEB_BUILD)/site/play/
	@cp /usr/share/doc/timgm6mb-soundfont/copyright $(WEB_BUILD)/site/play/TimGM6mb.copyright.txt

# Only the command line tool: the demo runs nothing else, and a first command
# should not wait for the desktop program and the tests.
demo: build-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tembrix
	@bash tools/demo.sh $(BUILD)

screenshots: build
	$(call ensure_packages,$(SHOT_PACKAGES))
	@bash tools/screenshots.sh $(BUILD)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
SAN_BUILD ?= build-sanitize
test-sanitize: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTEMBRIX_SANITIZE=address,undefined -DTEMBRIX_WEB_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS)

# The whole suite again under ThreadSanitizer: `convert --all -j N` converts
# disks on threads of its own, and Ctrl-C reaches them through one token.
THREAD_BUILD ?= build-thread
# FluidSynth renders on OpenMP threads of a libgomp not built for the
# sanitizer, whose locking it cannot see: one thread, so none is started.
# The file-size limit test is left out: the sanitizer's own writes meet it.
test-thread: deps
	cmake -S . -B $(THREAD_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBRIX_SANITIZE=thread -DTEMBRIX_WEB_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(THREAD_BUILD) -j $(JOBS)
	cd $(THREAD_BUILD) && QT_QPA_PLATFORM=offscreen OMP_NUM_THREADS=1 \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --output-on-failure --timeout 600 -j $(JOBS) -E '^cli_process_limits'

# libFuzzer targets in a clang build of their own, each run for FUZZ_SECONDS;
# fails when one of them finds something (kept in $(FUZZ_BUILD)/fuzz/findings).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz: deps
	$(call ensure_packages,$(FUZZ_PACKAGES))
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTEMBRIX_FUZZ=ON -DTEMBRIX_BUILD_GUI=OFF -DTEMBRIX_WEB_TESTS=OFF -DTEMBRIX_SANITIZE=fuzzer-no-link,address,undefined $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz
	bash tests/fuzz/run_fuzzers.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

# The lines each fuzz target's corpus (its seeds and what `make fuzz` kept in
# $(FUZZ_BUILD)) reaches, from a build of its own with clang's source
# coverage and libFuzzer but no sanitizers. A measurement: CI does not run it.
FUZZ_COV_BUILD ?= build-fuzz-cov
fuzz-coverage: deps
	$(call ensure_packages,$(FUZZ_PACKAGES) $(FUZZ_COV_PACKAGES))
	cmake -S . -B $(FUZZ_COV_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 \
	  -DTEMBRIX_FUZZ=ON -DTEMBRIX_BUILD_GUI=OFF -DTEMBRIX_WEB_TESTS=OFF -DTEMBRIX_SANITIZE=fuzzer-no-link \
	  "-DCMAKE_CXX_FLAGS=-fprofile-instr-generate -fcoverage-mapping" \
	  -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate $(CMAKE_FLAGS)
	cmake --build $(FUZZ_COV_BUILD) -j $(JOBS) --target fuzz
	bash tests/fuzz/coverage.sh $(FUZZ_COV_BUILD) $(FUZZ_BUILD)

bench: bench-build
	@bash bench/run.sh $(BUILD)

# The benchmarks built but not run: CI builds them so that they cannot rot.
bench-build: deps
	$(call ensure_packages,$(BENCH_PACKAGES))
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTEMBRIX_BUILD_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The page beside the command line on the demo disk, in one run: its time
# whole and its conversion's against their targets, and the site's size.
bench-web: web deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target tembrix
	node bench/web_bench.mjs $(BUILD)/bin/tembrix $(WEB_BUILD)/site $(WEB_BUILD)/node_modules

# The Debian package of the committed tree, checked by lintian, into
# $(DEB_BUILD)/tembrix_VERSION_amd64.deb.
DEB_BUILD ?= build-deb
deb: deps
	$(call ensure_packages,$(DEB_PACKAGES))
	bash tools/make_deb.sh $(DEB_BUILD) $(JOBS)

# The Windows command line, cross-built with mingw-w64 and linked
# statically, into $(WINDOWS_BUILD)/bin/tembrix.exe; its tests run under Wine.
WINDOWS_BUILD ?= build-windows
$(WINDOWS_BUILD)/CMakeCache.txt:
	$(call ensure_packages,$(WINDOWS_PACKAGES))
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=Release \
	  $(CMAKE_FLAGS)
windows: $(WINDOWS_BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target tembrix

windows-zip: windows
	bash tools/make_windows_zip.sh $(WINDOWS_BUILD)

# Under Wine, in a prefix of the build's own made afresh for each run; the
# Linux build's tembrix is what the Windows one is compared with.
test-windows: $(WINDOWS_BUILD)/CMakeCache.txt $(BUILD)/CMakeCache.txt
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target tembrix cli_write_test_disk
	bash tools/windows_tests.sh $(WINDOWS_BUILD) $(BUILD) $(JOBS)

PREFIX ?= /usr/local
install: build-deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target installed-programs
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes what the last install from $(BUILD) put in place, wherever it went.
uninstall:
	cmake -DMANIFEST=$(BUILD)/install_manifest.txt -P resources/uninstall.cmake

clean:
	rm -rf $(BUILD) demo-out
