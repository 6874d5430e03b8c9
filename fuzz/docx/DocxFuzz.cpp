// Word documents: the input is the main document part, optionally followed by its own styles,
// numbering, footnotes and endnotes parts, each after a NUL byte (which no XML part contains).
// Parts the input leaves out get small fixed ones. They are packed into a package, read, and
// converted into a story fragment.

#include "io/docx/DocxReader.h"
#include "tests/support/StoredZip.h"

#include "fuzz/TextImportChecks.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <utility>

namespace {

const char* const kWordNamespaces = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"";

QByteArray fixedPart(const char* root, const char* content)
{
    return "<w:" + QByteArray(root) + " " + kWordNamespaces + ">" + content + "</w:" + root + ">";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QByteArray styles = fixedPart("styles",
        R"(<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>
           <w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>
           <w:pPr><w:numPr><w:numId w:val="1"/></w:numPr></w:pPr></w:style>
           <w:style w:type="character" w:styleId="Strong"><w:rPr><w:b/></w:rPr></w:style>)");
    static const QByteArray numbering = fixedPart("numbering",
        R"(<w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/>
           </w:lvl><w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/><w:lvlText w:val="&#xF0B7;"/></w:lvl></w:abstractNum>
           <w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>)");
    static const QByteArray footnotes
        = fixedPart("footnotes", R"(<w:footnote w:id="1"><w:p><w:r><w:t> A note.</w:t></w:r></w:p></w:footnote>)");
    const QList<QByteArray> given = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\0');
    const auto part = [&given](qsizetype index, const QByteArray& fallback) {
        return index < given.size() ? given.at(index) : fallback;
    };
    QList<std::pair<QByteArray, QByteArray>> members {{"word/document.xml", given.first()},
        {"word/styles.xml", part(1, styles)}, {"word/numbering.xml", part(2, numbering)},
        {"word/footnotes.xml", part(3, footnotes)}};
    if (given.size() > 4)
        members.append({"word/endnotes.xml", given.at(4)});
    const QByteArray package = qv::test::storedZip(members);

    qv::fuzz::checkDocx(qv::io::readDocx(package), quint8(size));
    return 0;
}
