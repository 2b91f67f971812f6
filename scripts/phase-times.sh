# Sourced by the test scripts: phase_done NAME prints how long the phase that ends there took, in
# wall-clock seconds, so that every run's log shows where its time went.
# shellcheck shell=bash

phase_start=$SECONDS

phase_done() {
    echo "== phase: $1: $((SECONDS - phase_start)) s"
    phase_start=$SECONDS
}
