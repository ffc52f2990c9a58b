# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The other two builds that `make test` checks: everything under the
# sanitizers with the fuzz targets (clang), and the test-mode game for
# valgrind.
SANITIZE_BUILD ?= $(BUILD)-sanitize
TESTMODE_BUILD ?= $(BUILD)-testmode
FUZZ_SECONDS ?= 60

# Stack use after return and initialisation order are off by default; the
# D-Bus connection that SDL opens is the one leak left to the system.
SANITIZE_ENV = ASAN_OPTIONS=detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
	UBSAN_OPTIONS=print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

.PHONY: all deps build run test format-check test-plain sanitize memcheck bench install package package-check clean

all: build

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The game writes its puzzle files into the current directory, so it runs in
# run/. It ends with exit code 1 when the player quits, 0 when it could not
# open its window.
run: build
	mkdir -p run
	[ -f run/backgr.tga ] || $(BUILD)/tools/make-background run/backgr.tga
	cd run && { ../$(BUILD)/shell/dudovado; [ $$? -eq 1 ]; }

test: format-check test-plain sanitize memcheck

# Every tracked C++ file as .clang-format lays it out.
format-check: deps
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# with a bounded run of each fuzz target among its tests.
sanitize: deps
	CC=clang CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DDUDOVADO_FUZZ=ON -DDUDOVADO_BENCH=OFF -DDUDOVADO_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j $(JOBS)

# The test-mode solve, with its trace, under valgrind's memcheck.
memcheck: deps
	cmake -S . -B $(TESTMODE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDUDOVADO_TEST_MODE=ON \
		-DDUDOVADO_TRACE=ON -DDUDOVADO_TESTS=OFF -DDUDOVADO_BENCH=OFF
	cmake --build $(TESTMODE_BUILD) -j $(JOBS) --target dudovado
	tests/memcheck/run-memcheck.sh $(TESTMODE_BUILD)/shell/dudovado

bench: build
	$(BUILD)/bench/dudovado-bench

# The installed game, in the Debian games layout under $(PREFIX) (see the
# README's "Install"); DESTDIR puts the tree under another root.
PREFIX ?= /usr/local
DESTDIR ?=
install: build
	DESTDIR=$(DESTDIR) cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package $(BUILD)/dudovado_<version>_<arch>.deb, and its checks:
# its contents against the install tree, and lintian.
package: build
	cd $(BUILD) && cpack -G DEB

package-check: package
	cd $(BUILD) && ctest --output-on-failure -L package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(TESTMODE_BUILD)
