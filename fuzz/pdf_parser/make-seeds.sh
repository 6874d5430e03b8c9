#!/usr/bin/env bash
# Makes the PDF parser's seeds from real writers: a file of Qt's PDF writer (the one the PDF tests
# leave in build/tests/pdf/output), ghostscript, and qpdf's rewrites of it. The content fuzzer gets
# their decoded page contents. Run inside the build root: ./dev shell -c fuzz/pdf_parser/make-seeds.sh
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
qt="${1:-$here/../../build/tests/pdf/output/qt-written.pdf}"
out="$here/corpus"
content="$here/../pdf_content/corpus"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

cp "$qt" "$out/qt-writer.pdf"
gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=pdfwrite -dCompatibilityLevel=1.4 -sOutputFile="$out/ghostscript.pdf" \
    -c "/Helvetica findfont 12 scalefont setfont 72 72 moveto (Seed) show 0 0.5 1 setrgbcolor 20 20 100 50 rectfill showpage"
qpdf --object-streams=disable --compress-streams=n "$qt" "$out/qpdf-uncompressed.pdf"
qpdf --linearize --object-streams=disable "$qt" "$out/qpdf-linearized.pdf"
qpdf --object-streams=generate "$qt" "$out/qpdf-object-streams.pdf"
qpdf --empty --pages "$qt" 1 -- --qdf "$out/qpdf-qdf.pdf"

for f in qt-writer ghostscript; do
    qpdf --qdf --object-streams=disable "$out/$f.pdf" "$tmp/$f.pdf"
    python3 - "$tmp/$f.pdf" "$content/$f-page" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read()
# qdf mode marks each page's content stream with a comment naming it
for i, m in enumerate(re.finditer(rb'%% Contents for page \d+\n(?:%%[^\n]*\n)*\d+ 0 obj\n<<.*?>>\nstream\n(.*?)\nendstream', data, re.S)):
    open(f"{sys.argv[2]}-{i + 1}", 'wb').write(m.group(1))
PY
done
