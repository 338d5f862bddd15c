# Thin wrapper over CMake: `make`, `make run`, `make test`, `make bench`,
# `make fuzz`; `make test SANITIZE=1` builds and tests with ASan and UBSan.
SANITIZE ?= 0
JOBS ?= $(shell nproc)

ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS := -DZL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
else
BUILD := build
CMAKE_FLAGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
endif

.PHONY: all run test bench fuzz deps clean format

all: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

deps:
	@tools/deps.sh

run: all
	$(BUILD)/zelvaran

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: all
	tools/bench.sh $(BUILD)

fuzz:
	@tools/deps.sh fuzz
	CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DZL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	tools/fuzz.sh build-fuzz

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build build-sanitize build-fuzz
