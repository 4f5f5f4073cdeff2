# make play  - build everything and play the game in ./play (default data files made there)
# make edit  - build everything and start the tile editor in ./play
# make test  - build everything and run every test
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test play edit sanitize clean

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

play: build
	mkdir -p play
	cd play && { [ -f TBLAST.DAT ] && [ -f TBLAST.HIS ] || ../$(BUILD)/reset/tbclear; } && ../$(BUILD)/game/tblast

edit: build
	mkdir -p play
	cd play && ../$(BUILD)/editor/pixsmith

clean:
	rm -rf build build-sanitize
