#!/usr/bin/env bash
# Runs a screenshot test program on its own Xvfb screen: 1600 x 1000, 24 bits, 96 dpi (pixel ratio
# 1). Other builds on this machine may run screens of their own at the same time, so the first
# display tried is drawn at random and xvfb-run moves on from a busy one. QV_XVFB_SCREEN gives another
# screen size (WIDTHxHEIGHTxDEPTH) for the tests that need one.
set -euo pipefail
command -v xvfb-run >/dev/null || { echo "xvfb-screenshots: xvfb-run is missing (package xvfb)" >&2; exit 1; }
first=$((100 + RANDOM % 800))
exec xvfb-run --server-num="$first" --auto-servernum --server-args="-screen 0 ${QV_XVFB_SCREEN:-1600x1000x24} -dpi 96" "$@"
