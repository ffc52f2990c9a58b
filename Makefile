# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The other two builds that `make test` checks: everything under the
# sanitizers with the fuzz targets (clang), and the test-mode game for
# valgrind.
SANITIZE_BUILD ?= $(BUILD)-sanitize
TESTMODE_BUILD ?= $(BUILD)-testmode
# `make package` builds in a tree of its own, with the distribution's flags.
PACKAGE_BUILD ?= $(BUILD)-package
# `make windows` cross-builds the Windows game and its packages here; the
# libraries it links are built below it, in deps/.
WINDOWS_BUILD ?= $(BUILD)-windows
# `make web` builds the game as a web page here; the libraries it links are
# built below it, in deps/ (a link into the user's cache folder).
WEB_BUILD ?= $(BUILD)-web
FUZZ_SECONDS ?= 60

# Stack use after return and initialisation order are off by default; the
# D-Bus connection that SDL opens is the one leak left to the system, and
# libraries stay loaded to the end so that leaks keep their library's name.
# The runtime's record of the main thread's dynamic TLS blocks sometimes
# holds a bogus block after a message box, and the leak check at exit then
# crashes on it; without that record the check scans fewer places, so it can
# report more, never less.
SANITIZE_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:intercept_tls_get_addr=0 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0 \
	LD_PRELOAD=$(CURDIR)/$(SANITIZE_BUILD)/libkeep-loaded.so

.PHONY: all deps deps-run deps-test check-build check-package build run test format-check test-plain sanitize memcheck bench \
	install package package-check windows windows-deps windows-test web web-deps web-test clean

all: build

# make run, make test and their parts, and make windows install the Debian
# packages of their own job that are missing first (make deps all of them);
# make, make install and make package build with what is there and name
# what is missing.
deps:
	scripts/install-deps

deps-run:
	scripts/install-deps run

deps-test:
	scripts/install-deps test

check-build:
	@scripts/install-deps --check build

check-package:
	@scripts/install-deps --check package

# The builds are the configure presets of CMakePresets.json: default for
# make and make run, check (everything, warnings as errors) for our own
# checks, sanitize and testmode for the other two builds of make test.
TEST_GOALS = test format-check test-plain sanitize memcheck bench package-check windows-test web-test
PRESET = default
build: $(if $(filter $(TEST_GOALS),$(MAKECMDGOALS)),deps-test,$(if $(filter run,$(MAKECMDGOALS)),deps-run,check-build))
	cmake --preset $(PRESET) -B $(BUILD) $(CHECK_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test test-plain package-check windows-test web-test: PRESET = check
# The Windows tests of build/ run the programs of the Windows build, the
# web tests the site of the browser build.
test test-plain package-check windows-test web-test: CHECK_FLAGS = -DDUDOVADO_WINDOWS_BUILD=$(CURDIR)/$(WINDOWS_BUILD) \
	-DDUDOVADO_WEB_BUILD=$(CURDIR)/$(WEB_BUILD)
test windows-test: WINDOWS_CHECK_FLAGS = -DDUDOVADO_WERROR=ON
test web-test: WEB_CHECK_FLAGS = -DDUDOVADO_WERROR=ON
bench: CHECK_FLAGS = -DDUDOVADO_BENCH=ON

# The game writes its puzzle files into the current directory, so it runs in
# run/. It ends with exit code 1 when the player quits, 0 when it could not
# open its window.
run: build
	mkdir -p run
	[ -f run/backgr.tga ] || $(BUILD)/tools/make-background run/backgr.tga
	cd run && { ../$(BUILD)/shell/dudovado; [ $$? -eq 1 ]; }

test: format-check test-plain sanitize memcheck windows-test web-test

# Every tracked C++ file as .clang-format lays it out.
format-check: deps-test
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

# The tests of the Windows and the browser builds run in windows-test and
# web-test, once those are built.
test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE '^(windows|web)$$'

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# with a bounded run of each fuzz target among its tests.
sanitize: deps-test
	cmake --preset sanitize -B $(SANITIZE_BUILD) -DDUDOVADO_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The test-mode solve, with its trace, under valgrind's memcheck.
memcheck: deps-test
	cmake --preset testmode -B $(TESTMODE_BUILD)
	cmake --build $(TESTMODE_BUILD) -j $(JOBS) --target dudovado
	tests/memcheck/run-memcheck.sh $(TESTMODE_BUILD)/shell/dudovado

bench: build
	$(BUILD)/bench/dudovado-bench

# The installed game (see the README's "Install") under $(PREFIX); DESTDIR
# puts the tree under another root. A build tree made by make or make run is
# installed as it is configured; a new one builds only what is installed.
PREFIX ?= /usr/local
DESTDIR ?=
install: check-build
	[ -f $(BUILD)/CMakeCache.txt ] || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DBUILD_TESTING=OFF -DDUDOVADO_BENCH=OFF $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(PACKAGE_BUILD)/dudovado_<version>_<arch>.deb, built as
# a Debian package build would: with the flags of dpkg-buildflags, hardening
# all on. CMake reads no CPPFLAGS, so they go with the compiler flags; the
# build type None adds no flags of its own.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: check-package
	cmake -S . -B $(PACKAGE_BUILD) -DCMAKE_BUILD_TYPE=None -DBUILD_TESTING=OFF -DDUDOVADO_BENCH=OFF \
		-DCMAKE_C_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CFLAGS)" \
		-DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j $(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB

# The package checks of the test suite: make package in a tree of the
# test's own, the package's contents against the install tree, its
# hardening, and lintian.
package-check: build
	cd $(BUILD) && ctest --output-on-failure -L package

# The Windows game, cross-built with mingw-w64:
# $(WINDOWS_BUILD)/dudovado-<version>-win64.zip and
# $(WINDOWS_BUILD)/dudovado-<version>-win64-setup.exe. SDL2, FreeType and
# GLEW come from Debian's source packages and are built once, in
# $(WINDOWS_BUILD)/deps. make-background runs here, so it is built for this
# machine.
windows: windows-deps
	mkdir -p $(WINDOWS_BUILD)/host
	$${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -o $(WINDOWS_BUILD)/host/make-background tools/make_background.cpp
	scripts/build-windows-deps $(WINDOWS_BUILD)/deps
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake \
		-DDUDOVADO_WINDOWS_DEPS=$(CURDIR)/$(WINDOWS_BUILD)/deps/prefix \
		-DDUDOVADO_HOST_MAKE_BACKGROUND=$(CURDIR)/$(WINDOWS_BUILD)/host/make-background \
		-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DDUDOVADO_BENCH=OFF $(WINDOWS_CHECK_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && cpack

windows-deps:
	scripts/install-deps windows

# The Windows programs and packages under Wine, beside the Linux build's.
windows-test: windows build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L windows

# The game as a web page, built with Debian's Emscripten: the static site
# $(WEB_BUILD)/site/ and $(WEB_BUILD)/dudovado-<version>-web.zip. SDL2,
# FreeType and the GLU tessellator come from Debian's source packages and
# are built once per machine and source version, in the user's cache
# folder. make-background runs here, so it is built for this machine.
# Debian's Emscripten finds the JavaScript modules of its link step and its
# Python only through NODE_PATH and EMSDK_PYTHON.
WEB_ENV = NODE_PATH=$${NODE_PATH:-/usr/share/nodejs} EMSDK_PYTHON=$${EMSDK_PYTHON:-/usr/bin/python3}
web: web-deps
	mkdir -p $(WEB_BUILD)/host
	$${CXX:-g++} -std=c++20 -O2 -Wall -Wextra -o $(WEB_BUILD)/host/make-background tools/make_background.cpp
	JOBS=$(JOBS) scripts/build-web-deps $(WEB_BUILD)/deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DDUDOVADO_WEB_DEPS=$(CURDIR)/$(WEB_BUILD)/deps/prefix \
		-DDUDOVADO_HOST_MAKE_BACKGROUND=$(CURDIR)/$(WEB_BUILD)/host/make-background \
		-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DDUDOVADO_BENCH=OFF $(WEB_CHECK_FLAGS) $(CMAKE_FLAGS)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-deps:
	scripts/install-deps web

# The site in headless Chromium, beside the Linux build's game.
web-test: web build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^web$$'

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TESTMODE_BUILD) $(PACKAGE_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
