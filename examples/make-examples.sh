#!/bin/sh
# Makes every example document again from its run script, with the program itself:
# examples/NAME.json becomes examples/NAME.qvlay. The scripts find their pictures under ${images}.
set -e
root="$(cd "$(dirname "$0")/.." && pwd -P)"
cd "$root"
for script in examples/*.json; do
    ./dev cli run "$script" --set "images=$root/examples" --set "out=$root/${script%.json}.qvlay" >/dev/null
done
