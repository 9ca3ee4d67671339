# The README's two commands. Each one installs the Debian packages the build
# needs when they are missing, configures, builds and runs.
.PHONY: all deps build test test-big-endian relwithdebinfo demo bench compare fuzz deb format format-check clean

JOBS ?= $(shell nproc)

all: build

deps:
	@sh scripts/install-deps.sh

build: deps
	cmake --preset dev
	cmake --build --preset dev -j $(JOBS)

# ctest runs each test case in a process of its own; then every test program
# runs whole, its tests shuffled, so a test that passes only alone fails.
# Both run with HOME at an empty folder that must stay empty. The last line
# gives the totals of both.
test: build
	sh scripts/with-empty-home.sh sh scripts/run-all-tests.sh build/dev

relwithdebinfo: deps
	cmake --preset relwithdebinfo
	cmake --build --preset relwithdebinfo -j $(JOBS)

# The big-endian builds, after the machine's own (build/dev): the PowerPC
# modules of ZorvanePro40 and ZorvanePro35, put beside the Intel ones in
# build/dev's bundles, with the tests of what builds for PowerPC under
# qemu-ppc; then the whole system built for s390x against a sysroot of
# Debian's s390x packages (made once, build/sysroot-s390x) and its whole
# suite under qemu-s390x, run whole and shuffled as make test runs it.
test-big-endian: build
	sh scripts/install-deps.sh --cross
	sh scripts/make-sysroot.sh s390x build/sysroot-s390x
	cmake --preset powerpc -DZP_BUNDLES_DIR=$(CURDIR)/build/dev/bundles
	cmake --build --preset powerpc -j $(JOBS)
	cmake --preset s390x
	cmake --build --preset s390x -j $(JOBS)
	sh scripts/with-empty-home.sh sh -c 'ctest --preset powerpc && \
	    ZP_EMULATOR="qemu-s390x -L $(CURDIR)/build/sysroot-s390x" sh scripts/run-all-tests.sh build/s390x'

# Only what the demo runs: xthost and the two plug-in builds it loads.
demo: deps
	cmake --preset relwithdebinfo
	cmake --build --preset relwithdebinfo -j $(JOBS) --target xthost ZorvanePro35
	sh examples/demo.sh build/relwithdebinfo

bench: relwithdebinfo
	sh bench/run.sh build/relwithdebinfo

# xthost and the TIFF reader against exiv2, ImageMagick, exiftool and
# libtiff on this machine: one Markdown table (docs/performance.md).
compare: relwithdebinfo
	sh bench/compare.sh build/relwithdebinfo

# A Debian package of xthost, its system library and the three plug-in
# builds, installed under /usr: build/deb/xthost_VERSION_ARCH.deb, then run
# from a scratch root. sudo apt install ./build/deb/xthost_*.deb installs it.
deb: deps
	cmake --preset deb
	cmake --build --preset deb -j $(JOBS) --target xthost zp_plugin_builds xthost_docs
	rm -f build/deb/xthost_*.deb
	cd build/deb && cpack -G DEB
	sh scripts/check-deb.sh build/deb/xthost_*.deb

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
