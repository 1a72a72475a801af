# The two set-up commands of the README. Both install what is missing,
# configure and build on all cores.
JOBS ?= $(shell nproc)
BUILD ?= build
TEST_BUILD ?= build-test
GENERATOR := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")

.PHONY: play test deps build build-test clean

play:
	scripts/deps.sh play
	cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS) --target hopping-velra
	$(BUILD)/Src/hopping-velra $(ARGS)

test:
	scripts/deps.sh test
	scripts/test.sh

clean:
	rm -rf $(BUILD) $(TEST_BUILD) build-fuzz
