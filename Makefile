# The commands of the README. Both install what is missing first (needs root on Debian 12).
BUILD ?= build
export BUILD

.PHONY: setup build run test test-32 clean

setup:
	@bash scripts/setup.sh

build: setup
	@bash scripts/build.sh

run: build
	@bash scripts/run.sh

test: build
	@bash scripts/test.sh

# Every test of the 32-bit build, GoogleTest suites included, in the 32-bit guest: for a release.
test-32: build
	@bash scripts/guest/run.sh all $(BUILD)

clean:
	rm -rf $(BUILD)
