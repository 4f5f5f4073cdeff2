# make play  - build everything and play the game in ./play (default data files made there)
# make edit  - build everything and start the tile editor in ./play
# make test  - build everything and run every test
# make fuzz  - build the fuzz targets with clang and libFuzzer in build-fuzz/ (see README)
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test play edit sanitize fuzz clean

all: build

deps:
	@tools/deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTB_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# The fuzz targets build-fuzz/fuzz/fuzz_NAME, with clang, libFuzzer, ASan and UBSan.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTB_FUZZ=ON -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build build-fuzz -j $(JOBS)

# The launchers of the menu entries, with the build's programs first on PATH and play/ for
# the player's folder: they make it and its default files when missing, and start the program.
LAUNCH = PATH="$(abspath $(BUILD))/game:$(abspath $(BUILD))/editor:$(abspath $(BUILD))/reset:$$PATH" packaging/

play: build
	$(LAUNCH)tumbleblast --dir play

edit: build
	$(LAUNCH)tumbleblast-pixsmith --dir play

clean:
	rm -rf build build-sanitize build-fuzz
