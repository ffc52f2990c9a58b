# The two set-up commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test bench clean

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

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/dudovado-bench

clean:
	rm -rf $(BUILD)
