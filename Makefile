# The two commands of a fresh machine: `make run` and `make test`.
BUILD ?= build

.PHONY: run test setup build format fuzz uninstall uninstall-local-ca package fresh-machine-check

# What testing needs as well as what running needs.
setup:
	@scripts/setup.sh test

build: setup
	@scripts/build.sh $(BUILD)

# Installs and builds only what running needs, then runs. On a terminal the
# run gets a process group of its own, so Ctrl-C (the way to stop it) stops
# the run, not make.
run:
	@if [ -t 0 ]; then bash -mc 'scripts/run.sh $(BUILD)'; else scripts/run.sh $(BUILD); fi

test: build
	@scripts/test.sh $(BUILD)

# Rewrites the C and C++ files as .clang-format lays them out; `make test`
# checks that they are.
format:
	@scripts/check-format.sh --fix

# Not part of the two commands: fuzzes each input reader for a fixed number
# of executions (FUZZ_RUNS) with clang's libFuzzer.
fuzz: setup
	@scripts/fuzz.sh $(BUILD)

# Not part of the two commands: tries the checked-out commit as a newcomer
# would, on a fresh Debian machine booted in a container (as root; options
# in FRESH_CHECK, e.g. FRESH_CHECK="--cpus 2 --until run").
fresh-machine-check:
	@scripts/fresh-machine-check.sh $(FRESH_CHECK)

# The Debian packages tavrel and tavrel-cloud, into $(BUILD)/packages.
package: build
	@cpack --config $(BUILD)/CPackConfig.cmake -B $(BUILD)/packages

# Removes what the two commands added to this machine: the Debian packages
# setup installed, the local authority, the pinned Node.js, the builds, the
# interface's packages and the data of the local cloud and the app. Asks
# first; YES=1 does not.
uninstall:
	@scripts/uninstall.sh $(if $(YES),--yes)

# Takes the local certificate authority that `make run` installed out of the
# system trust store and deletes it with its keys.
uninstall-local-ca:
	@scripts/local-certs.sh --remove
