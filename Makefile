# make play  - build everything and play the game in ./play (default data files made there)
# make edit  - build everything and start the tile editor in ./play
# make test  - build everything and run every test
# make fuzz  - build the fuzz targets with clang and libFuzzer in build-fuzz/ (see README)
# make web   - build the browser edition as static files in build-web/site/ (see README)
# make web-serve - build it and serve it on http://127.0.0.1:8000/
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build test play edit sanitize fuzz web web-deps web-serve clean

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

# The browser edition with Debian's emscripten: index.html (the game), pixsmith.html, page.js,
# page.css and the programs' .js and .wasm, nothing that needs more than a static file server.
WEB_BUILD ?= build-web
WEB_PORT ?= 8000

web-deps:
	@tools/deps.sh tools/web-packages.txt

web: web-deps
	tools/emenv.sh emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	tools/emenv.sh cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	@echo "Serving $(WEB_BUILD)/site on http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends it)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/site

play: build
	mkdir -p play
	cd play && { [ -f TBLAST.DAT ] && [ -f TBLAST.HIS ] || ../$(BUILD)/reset/tbclear; } && ../$(BUILD)/game/tblast

edit: build
	mkdir -p play
	cd play && ../$(BUILD)/editor/pixsmith

clean:
	rm -rf build build-sanitize build-fuzz build-web
