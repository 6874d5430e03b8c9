// Word documents as whole packages: the input lists the members of a ZIP archive, which is built
// from it and read, so that relationships, the main-part lookup, hyperlink targets, the theme and
// compressed members are all fuzzed. The input is members separated by NUL bytes; each member is
// its name up to the first line feed, then its content. A name beginning with '=' is stored, one
// beginning with '!' holds raw DEFLATE bytes as they stand (its header sizes and CRC are those of
// the bytes themselves), any other is deflated when the archive is built.
//
// make-seeds.py turns the committed Word fixtures into seeds of this form.

#include "io/docx/DocxReader.h"
#include "tests/support/StoredZip.h"

#include "fuzz/TextImportChecks.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

namespace {

using qv::test::ZipEntry;

ZipEntry entryOf(const QByteArray& member)
{
    const qsizetype lineEnd = member.indexOf('\n');
    QByteArray name = lineEnd < 0 ? member : member.left(lineEnd);
    const QByteArray content = lineEnd < 0 ? QByteArray() : member.sliced(lineEnd + 1);
    const char mode = name.isEmpty() ? '\0' : name.at(0);
    if (mode == '=')
        return qv::test::storedEntry(name.sliced(1), content);
    if (mode == '!') {
        ZipEntry raw = qv::test::storedEntry(name.sliced(1), content);
        raw.method = 8;
        return raw;
    }
    return qv::test::deflatedEntry(name, content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<ZipEntry> entries;
    for (const QByteArray& member : input.split('\0')) {
        if (!member.isEmpty())
            entries.append(entryOf(member));
    }
    const qv::io::ImportedText text = qv::io::readDocx(qv::test::zipOf(entries));
    qv::fuzz::checkDocx(text, quint8(size));
    return 0;
}
