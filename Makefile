# Everyday entry points. Each target installs what is missing, configures,
# builds and runs, so a fresh Debian 12 machine needs nothing else.

BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DTEMBRIX_WERROR=ON
endif

BUILD_PACKAGES := cmake g++ make pkg-config libgtest-dev libgmock-dev qt6-base-dev libgl-dev libcli11-dev
TEST_PACKAGES  := mtools dosfstools python3-mido
SHOT_PACKAGES  := xvfb xauth x11-apps imagemagick
BENCH_PACKAGES := libbenchmark-dev

.PHONY: all deps demo test build bench screenshots clean

all: build

define ensure_packages
	@missing=""; for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends$$missing; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call ensure_packages,$(BUILD_PACKAGES) $(TEST_PACKAGES))

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

demo: build
	@bash tools/demo.sh $(BUILD)

screenshots: build
	$(call ensure_packages,$(SHOT_PACKAGES))
	@bash tools/screenshots.sh $(BUILD)

clean:
	rm -rf $(BUILD) demo-out
