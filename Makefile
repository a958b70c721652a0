# QUIBBO's two commands: `make play` builds the game and starts it, `make test` builds and runs
# every test. Both install what is missing first and are safe to run again.

BUILD ?= build
RUN ?= run
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

# What the game and its data need (FFmpeg's libraries for --video); the tests need the rest.
VIDEO_PACKAGES = pkg-config libavcodec-dev libavformat-dev libswscale-dev libavutil-dev
PLAY_PACKAGES = cmake make g++ libpng-dev libsdl2-dev $(VIDEO_PACKAGES)
# strace: the save test traces the system calls that keep a save whole.
BASE_PACKAGES = cmake make g++ clang pkg-config libpng-dev libgtest-dev libgmock-dev strace
DESKTOP_PACKAGES = libsdl2-dev
# The desktop smoke test: a virtual X display, typed keys and screenshots of the window.
SMOKE_PACKAGES = xvfb xdotool x11-apps
# The board server (quibbo-board), and the PostgreSQL its tests start a cluster of.
BOARD_LIBRARIES = libcpp-httplib-dev nlohmann-json3-dev libsqlite3-dev libpq-dev
BOARD_PACKAGES = $(BOARD_LIBRARIES) postgresql python3

.PHONY: play test bench fuzz soak build deps configure clean format screenshots web serve web-test-deps golden board

deps:
	@tools/setup.sh $(BASE_PACKAGES) $(DESKTOP_PACKAGES) $(VIDEO_PACKAGES) $(SMOKE_PACKAGES) $(BOARD_PACKAGES)

configure: deps
	@cmake -S . -B $(BUILD) -DQUIBBO_TESTS=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The board server alone: build/quibbo-board (docs/board.md).
board: configure
	@cmake --build $(BUILD) --target quibbo-board quibbo_data -j $(JOBS)

test: build web web-test-deps
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The web edition: Debian's emscripten builds the static site into build-web/ (its own build
# tree is build-emscripten/); the data files come from this build's quibbo-assets.
WEB_SITE = build-web
WEB_PACKAGES = emscripten chromium python3
# The address of the board the site's end screen sends runs to (docs/board.md), written into
# the site's board-address.js, which is published and kept offline with the rest of the build;
# empty: no board, and no button.
BOARD_URL ?=
web: configure
	@tools/setup.sh $(WEB_PACKAGES)
	@cmake --build $(BUILD) --target quibbo_data -j $(JOBS) >/dev/null
	@mkdir -p build-emscripten/site
	@python3 -c 'import json, sys; open(sys.argv[1], "w").write("window.QUIBBO_BOARD = %s;\n" % json.dumps(sys.argv[2]))' \
	    build-emscripten/site/board-address.js "$(BOARD_URL)"
	@tools/web.sh build-emscripten $(abspath $(WEB_SITE)) $(BUILD)/data $(JOBS) $(BUILD)/quibbo-assets

# make serve PORT=8080 serves on another port.
PORT ?= 8000
serve: web
	@python3 tools/serve.py $(WEB_SITE) $(PORT)

# The browser tests' one npm package, playwright-core, as the lock file pins it.
web-test-deps:
	@command -v npm >/dev/null 2>&1 || tools/setup.sh nodejs npm
	@cd tests/web && { [ node_modules/.package-lock.json -nt package-lock.json ] || \
	    npm ci --no-audit --no-fund --loglevel=error; }

# Only the game and the tool that writes its data, built quietly (the output is shown if the
# build fails). A new build folder leaves the tests out; one that `make test` made keeps them.
# The run folder keeps scores.hgh between runs; the data files are written afresh each time.
play:
	@tools/setup.sh $(PLAY_PACKAGES)
	@cmake -S . -B $(BUILD) $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DQUIBBO_TESTS=OFF) $(CMAKE_FLAGS) >/dev/null
	@echo "Building QUIBBO in $(BUILD)/ ..."
	@cmake --build $(BUILD) -j $(JOBS) --target quibbo quibbo-assets >$(BUILD)/play-build.log 2>&1 || \
	    { cat $(BUILD)/play-build.log; echo "The build failed (its output is above and in $(BUILD)/play-build.log)."; exit 1; }
	@if [ ! -x $(BUILD)/quibbo ]; then echo "The desktop game was not built (is QUIBBO_DESKTOP off?)."; exit 1; fi
	@mkdir -p $(RUN)
	@$(BUILD)/quibbo-assets write $(RUN)
	@cd $(RUN) && "$(abspath $(BUILD))/quibbo"

# The Debian packages, $(BUILD)/deb/quibbo_VERSION_ARCH.deb and quibbo-board_VERSION_ARCH.deb, built
# for /usr with the program in /usr/games, as Debian keeps games, and with Debian's hardening
# flags (and large-file support where a 32-bit ARM needs it); $(BUILD) keeps its own settings.
# The machine's own architecture is built in build-deb/; ARCH=arm64 or ARCH=armhf cross-compiles
# with Debian's crossbuild-essential compilers against Debian's own libraries of that
# architecture (multiarch, tools/arm.sh sets it up) in build-arm/ARCH, whose tests `make
# arm-test` runs under qemu-user; a new tree there leaves the tests out.
NATIVE_ARCH := $(shell dpkg --print-architecture 2>/dev/null)
# Only as asked on the command line: an ARCH of the environment's is some other tool's.
ifneq ($(origin ARCH),command line)
ARCH := $(NATIVE_ARCH)
endif
ifeq ($(ARCH),$(NATIVE_ARCH))
DEB_TREE = build-deb
DEB_SETUP = tools/setup.sh $(PLAY_PACKAGES) dpkg-dev file $(BOARD_LIBRARIES)
DEB_TESTS = OFF
else
DEB_TREE = build-arm/$(ARCH)
DEB_SETUP = tools/arm.sh $(ARCH)
DEB_TESTS ?= $(if $(wildcard $(DEB_TREE)/CMakeCache.txt),,OFF)
DEB_CROSS = -DCMAKE_TOOLCHAIN_FILE=$(abspath tools/arm/$(ARCH).cmake)
endif
DEB_FLAGS = DEB_HOST_ARCH=$(ARCH) DEB_BUILD_MAINT_OPTIONS="hardening=+all future=+lfs" dpkg-buildflags --get
.PHONY: deb
deb:
	@$(DEB_SETUP)
	@cmake -S . -B $(DEB_TREE) $(DEB_CROSS) $(if $(DEB_TESTS),-DQUIBBO_TESTS=$(DEB_TESTS)) \
	    -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games \
	    -DCMAKE_CXX_FLAGS="$$($(DEB_FLAGS) CXXFLAGS) $$($(DEB_FLAGS) CPPFLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$$($(DEB_FLAGS) LDFLAGS)" $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(DEB_TREE) -j $(JOBS) >$(DEB_TREE)/deb-build.log 2>&1 || \
	    { cat $(DEB_TREE)/deb-build.log; echo "The build failed."; exit 1; }
	@rm -f $(BUILD)/deb/quibbo_*_$(ARCH).deb
	@cd $(DEB_TREE) && DEB_HOST_ARCH=$(ARCH) cpack -G DEB -B "$(abspath $(BUILD))/deb" >cpack.log 2>&1 || \
	    { cat cpack.log; exit 1; }
	@ls $(BUILD)/deb/quibbo_*_$(ARCH).deb
	@DEB_HOST_ARCH=$(ARCH) packaging/board/deb.sh $(DEB_TREE) $(BUILD)/deb

# The ARM packages with their tests, built with them in build-arm/ARCH and run under qemu-user:
# the unit tests, the runner's and the golden runs, the board's, the desktop game under Xvfb on
# arm64, and each package's checks (tests/arm/run.sh).
ARM_ARCHES = arm64 armhf
.PHONY: arm-test
arm-test:
	@for arch in $(ARM_ARCHES); do \
	    $(MAKE) --no-print-directory deb ARCH=$$arch DEB_TESTS=ON && \
	    tests/arm/run.sh $$arch $(BUILD) $(JOBS) || exit 1; \
	done

# The Windows edition, cross-compiled with mingw-w64 into build-windows/ (SDL 2 and GoogleTest
# from Debian's sources, built there once) and tested under Wine.
.PHONY: windows
WINDOWS_BUILD = build-windows/build
windows:
	@tools/windows.sh $(JOBS)
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(abspath tools/windows/toolchain.cmake) \
	    -DCMAKE_BUILD_TYPE=Release -DQUIBBO_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows edition's tests, run under Wine: the unit tests, the runner's and the golden runs,
# the program under Xvfb beside the Linux build's runner, and the installer.
.PHONY: windows-test
windows-test: windows build
	@cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

# The benchmarks, built in Release in build-bench/; the figures go to $(BUILD)/bench/results.json.
bench: deps
	@tools/setup.sh libbenchmark-dev python3 libxtst-dev libxdamage-dev
	@cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-bench -j $(JOBS)
	@bench/run.sh build-bench $(BUILD)/bench

# A longer fuzzing run: every target for FUZZ_SECONDS (default ten minutes) each.
FUZZ_SECONDS ?= 600
fuzz: deps
	@tools/fuzz.sh $(FUZZ_SECONDS)

# The full soak: bots play 10,000 games for each of three seeds, and a smart bot 100 more.
soak: build
	@mkdir -p $(BUILD)/soak
	@cd $(BUILD)/soak && for seed in 1 2 3; do ../quibbo-soak --games 10000 --seed $$seed || exit 1; done
	@cd $(BUILD)/soak && for seed in 1 2; do ../quibbo-soak --games 50 --seed $$seed --smart || exit 1; done

# Makes the README's screenshots again after a deliberate change to the art (a test compares).
screenshots: build
	@tools/screenshots.sh $(BUILD) docs/screenshots

# Records the golden runs of tests/golden/ afresh, after a deliberate change of the game.
golden: build
	@$(BUILD)/quibbo-golden .

# Formats every C++ file with the tree's .clang-format (CI fails on a file that differs).
format:
	@tools/format.sh

# Every build folder the targets above make (and CI's sanitizer build); run/ keeps the player's
# best scores and stays.
clean:
	rm -rf $(BUILD) $(WEB_SITE) build-emscripten build-deb build-bench build-fuzz build-windows \
	    build-sanitize
