// Word numbering part: the input is the part. It is read into the numbering tables, and every
// list it defines is asked for its kind, format and start as paragraphs would ask.

#include "io/ZipArchive.h"
#include "io/docx/DocxPackageReader_p.h"

#include "fuzz/TextImportChecks.h"

#include <QByteArray>

#include <cstdint>

// One reader serves both halves: readNumbering fills its tables from the raw bytes, then each key
// of numToAbstract is tried at each level from 0 to kDocxListLevels - 1. Limits are checked on
// what the lookups return and again on the paragraph built from them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qv::fuzz::check;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Empty, since the part is handed over directly and the input need not form a ZIP archive.
    const qv::io::ZipArchive package {QByteArray()};
    qv::io::ImportedText text;
    qv::io::DocxPackageReader reader(package, text);
    reader.readNumbering(bytes);
    // Must hold whatever the bytes were, malformed XML included.
    check(reader.xml == nullptr);
    for (auto it = reader.numToAbstract.cbegin(); it != reader.numToAbstract.cend(); ++it) {
        for (int level = 0; level < qv::io::kDocxListLevels; ++level) {
            const int kind = reader.listKind(it.key(), level);
            check(kind >= 0 && kind <= 2);
            // A level may have no format; the text limits apply only when there is one.
            if (const auto format = reader.listFormat(it.key(), level)) {
                check(format->prefix.size() <= qv::io::kMaxDocxLabelText
                    && format->suffix.size() <= qv::io::kMaxDocxLabelText);
                check(format->bulletChar.size() <= qv::io::kMaxDocxBulletText);
            }
            if (const auto definition = reader.levelFor(it.key(), level))
                check(definition->start >= 0 && definition->start <= qv::io::kMaxDocxListStart);
            // Fresh for each level, so no list value carries over from the one before.
            qv::io::ParagraphBuilder builder;
            qv::io::DocxParaProps props;
            props.numId = it.key();
            props.ilvl = level;
            reader.applyParagraphProps(builder, props);
            check(builder.paragraph.listStart >= 0 && builder.paragraph.listStart <= qv::io::kMaxDocxListStart);
            // Checked against the import's own limit, not against the ilvl asked for.
            check(builder.paragraph.listLevel >= 0 && builder.paragraph.listLevel <= qv::io::kMaxImportedListLevel);
        }
    }
    return 0;
}
