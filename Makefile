# make play  - build everything and play the game in ./play (default data files made there)
# make edit  - build everything and start the tile editor in ./play
# make test  - build everything and run the suite (the window, browser and package tests: HACKING.md)
# make mutants - try the slips of tests/mutants/ one at a time and say which the tests miss
# make fuzz  - build the fuzz targets with clang and libFuzzer in build-fuzz/ (see README)
# make install [PREFIX=/usr/local] - install the programs, menu entries, icons and manual pages
# make package - build a Debian package of them in build-package/
# make web   - build the browser edition as static files in build-web/site/ (see README)
# make web-serve - build it and serve it on http://127.0.0.1:8000/
BUILD ?= build
# cmake --build runs make below this one: its "Entering directory" lines say nothing here.
MAKEFLAGS += --no-print-directory
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: all deps build test mutants format play edit install package sanitize fuzz web web-deps web-serve clean

all: build

deps:
	@tools/deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Each slip of tests/mutants/*.txt alone in a scratch copy, built and tested (tools/mutants.py).
mutants: deps
	python3 tools/mutants.py --jobs $(JOBS)

# The house style (.clang-format) on every C and C++ source but the generated tables (*_data.cpp).
format:
	@command -v clang-format >/dev/null || { echo "make format needs clang-format: apt-get install -y clang-format"; exit 2; }
	git ls-files '*.cpp' '*.h' '*.c' | grep -v '_data\.cpp$$' | xargs clang-format -i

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

# The launchers of the menu entries, with the build's programs first on PATH and play/ for
# the player's folder: they make it and its default files when missing, and start the program.
LAUNCH = PATH="$(abspath $(BUILD))/game:$(abspath $(BUILD))/editor:$(abspath $(BUILD))/reset:$$PATH" $(BUILD)/packaging/

play: build
	$(LAUNCH)tumbleblast --dir play

edit: build
	$(LAUNCH)tumbleblast-pixsmith --dir play

# What cmake --install puts under PREFIX (with DESTDIR in front when it is set).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package of the same, in build-package/: a build of its own with Debian's flags and
# the programs in /usr/games, as Debian keeps games; dependencies computed by dpkg-shlibdeps.
BUILDFLAGS = DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get
package: deps
	@tools/deps.sh packaging/packages.txt
	cmake -S . -B build-package -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_BINDIR=games \
	  -DCMAKE_CXX_FLAGS="$$($(BUILDFLAGS) CPPFLAGS) $$($(BUILDFLAGS) CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$$($(BUILDFLAGS) LDFLAGS)" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
	  $(CMAKE_FLAGS)
	cmake --build build-package -j $(JOBS) --target installed
	cd build-package && cpack

clean:
	rm -rf build build-sanitize build-fuzz build-package build-web
