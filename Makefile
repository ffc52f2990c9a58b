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

# The game writes its puzzle files into the current directory, so it runs in run/.
run: build
	mkdir -p run
	$(BUILD)/tools/make-background run/backgr.tga
	cd run && ../$(BUILD)/shell/dudovado

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/dudovado-bench

clean:
	rm -rf $(BUILD)
