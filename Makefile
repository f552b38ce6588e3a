# The two commands of the README. Both install what is missing first (needs root on Debian 12).
BUILD ?= build
export BUILD

.PHONY: setup build run test clean

setup:
	@bash scripts/setup.sh

build: setup
	@bash scripts/build.sh

run: build
	@bash scripts/run.sh

test: build
	@bash scripts/test.sh

clean:
	rm -rf $(BUILD)
