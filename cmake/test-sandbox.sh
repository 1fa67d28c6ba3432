#!/bin/sh
# Runs one test command in a sandbox of its own: a fresh HOME with its XDG and VEXLO folders,
# removed afterwards. Tests run in parallel, so no two of them may share a folder.
sandbox=$(mktemp -d "${TMPDIR:-/tmp}/pinova-test.XXXXXX") || exit 1
trap 'rm -rf "$sandbox"' EXIT INT TERM
mkdir -p "$sandbox/.config/vexlo" "$sandbox/.local/state" "$sandbox/run" "$sandbox/tmp" "$sandbox/no-port-drivers"
chmod 700 "$sandbox/run"
export HOME="$sandbox"
export XDG_CONFIG_HOME="$sandbox/.config"
export XDG_STATE_HOME="$sandbox/.local/state"
export XDG_RUNTIME_DIR="$sandbox/run"
export TMPDIR="$sandbox/tmp"
export VEXLO_USER_REGISTRY="$sandbox/.config/vexlo/user.reg"
export VEXLO_MACHINE_REGISTRY="$sandbox/machine.reg"
export PINOVA_TEST_SANDBOX="$sandbox"
# libgphoto2 loads its port drivers from here: none, so that no test probes USB or finds a
# camera plugged into the machine. Tests of the directory driver give it that driver alone.
export IOLIBS="$sandbox/no-port-drivers"
"$@"
