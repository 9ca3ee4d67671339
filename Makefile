# The README's two commands. Each one installs the Debian packages the build
# needs when they are missing, configures, builds and runs.
.PHONY: all deps build test demo bench compare fuzz format format-check clean

JOBS ?= $(shell nproc)

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# ctest runs each test case in a process of its own; then every test program
# runs whole, its tests shuffled, so a test that passes only alone fails.
# Both run with HOME at an empty folder that must stay empty.
test: build
	sh scripts/with-empty-home.sh sh -c 'ctest --preset dev && sh scripts/run-tests-shuffled.sh build/dev'

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)

demo: release
	sh examples/demo.sh build/release

bench: release
	sh bench/run.sh build/release

# xthost and the TIFF reader against exiv2, ImageMagick, exiftool and
# libtiff on this machine: one Markdown table (docs/performance.md).
compare: release
	sh bench/compare.sh build/release

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

# The sources laid out as .clang-format says: checked in CI, fixed by format.
format-check: deps
	sh scripts/check-format.sh

format: deps
	sh scripts/check-format.sh --fix

clean:
	rm -rf build
