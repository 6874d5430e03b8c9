/*
 * Takes a text file from disk to a story fragment in one pass: load the bytes, refuse old Word
 * files, pick a format, run its reader, apply the options, convert. Content outranks the file
 * name, and the suffix matters only for telling Markdown from plain text. A failure at any reading
 * step travels on as an ImportedText whose ok is false.
 */
#include "io/placing/PlaceText.h"

#include "io/docx/DocxReader.h"
#include "io/textimport/markdown/MarkdownReader.h"
#include "io/textimport/plain/PlainTextReader.h"
#include "io/textimport/rtf/RtfReader.h"
#include "io/textimport/convert/StoryFragmentConversion.h"
#include "io/textimport/decoding/TextImportFile.h"

#include <QFileInfo>

namespace qv::io {

namespace {

/// The first bytes of a compound document: Word 97-2003 and every other OLE file.
constexpr char kCompoundDocumentSignature[] = "\xD0\xCF\x11\xE0";
// As an array its sizeof is 4, counting the closing NUL, hence the minus one wherever the three
// mark bytes are removed.
constexpr char kPlacedUtf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr char kRtfSignature[] = "{\\rtf";
/// A ZIP archive starts with a local file header, or is empty and holds only its end record.
constexpr char kZipMemberSignature[] = "PK\x03\x04";
constexpr char kZipEmptySignature[] = "PK\x05\x06";

ImportedText textImportFailure(const QString& message)
{
    ImportedText result;
    result.error = message;
    return result;
}

ImportedText readDocxPackage(QByteArray bytes)
{
    // Some tools write a byte-order mark before the archive; it would shift every offset in it.
    if (bytes.startsWith(kPlacedUtf8ByteOrderMark))
        bytes.remove(0, qsizetype(sizeof kPlacedUtf8ByteOrderMark) - 1);
    return readDocx(bytes);
}

ImportedText readTextOfFormat(TextFormat format, QByteArray bytes, const TextImportOptions& options)
{
    // Plain text leaves the switch by its break, so a value outside the enumerators also ends at
    // the plain text reader.
    switch (format) {
    case TextFormat::Markdown:
        return readMarkdown(bytes, options);
    case TextFormat::Rtf:
        return readRtf(bytes);
    case TextFormat::Docx:
        return readDocxPackage(std::move(bytes));
    case TextFormat::PlainText:
        break;
    }
    return readPlainText(bytes, options);
}

} // namespace

TextFormat sniffTextFormat(const QString& path, const QByteArray& firstBytes)
{
    // first() requires a length within the array, so the minimum protects files shorter than the
    // sniffing limit.
    QByteArray head = firstBytes.first(std::min(firstBytes.size(), kTextFormatSniffBytes));
    if (head.startsWith(kPlacedUtf8ByteOrderMark))
        head.remove(0, qsizetype(sizeof kPlacedUtf8ByteOrderMark) - 1);
    // Blank space ahead of the RTF signature is tolerated, while the ZIP signatures below must
    // stand at the very start.
    if (head.trimmed().startsWith(kRtfSignature))
        return TextFormat::Rtf;
    if (head.startsWith(kZipMemberSignature) || head.startsWith(kZipEmptySignature))
        return TextFormat::Docx;
    static const QStringList markdownSuffixes {
        QStringLiteral("md"), QStringLiteral("markdown"), QStringLiteral("mdown"), QStringLiteral("mkd")};
    // Only the part after the last dot counts, in any case: "notes.v2.MD" is Markdown.
    if (markdownSuffixes.contains(QFileInfo(path).suffix().toLower()))
        return TextFormat::Markdown;
    return TextFormat::PlainText;
}

ImportedText importTextFile(const QString& path, const TextImportOptions& options)
{
    QByteArray bytes;
    QString error;
    if (!readTextImportFile(path, &bytes, &error))
        return textImportFailure(error);
    // This has to come before sniffing, which has no answer for such files and would pass their
    // binary content on as text.
    if (bytes.startsWith(kCompoundDocumentSignature))
        return textImportFailure(QStringLiteral("Word 97-2003 documents (.doc) cannot be imported. Save the "
                                                "file as .docx or .rtf in Word and place that."));
    // The format is settled first because the next call moves the bytes away.
    const TextFormat format = sniffTextFormat(path, bytes);
    ImportedText result = readTextOfFormat(format, std::move(bytes), options);
    if (result.ok)
        result.applyOptions(options);
    return result;
}

model::StoryFragment placeText(
    const QString& path, const TextImportOptions& options, QStringList* warnings, QString* error)
{
    const ImportedText text = importTextFile(path, options);
    if (!text.ok) {
        if (error)
            *error = text.error;
        // On failure the caller still gets the warnings collected before reading stopped.
        if (warnings)
            *warnings = text.warnings;
        return {};
    }
    // Clearing removes a message left from an earlier call that shared the same string.
    if (error)
        error->clear();
    return toStoryFragment(text, options, warnings);
}

QStringList textFileNameFilters()
{
    // Sniffing does not consult these patterns, so a file chosen under another name is still
    // recognised by its content.
    return {QStringLiteral("*.txt"), QStringLiteral("*.md"), QStringLiteral("*.markdown"), QStringLiteral("*.rtf"),
        QStringLiteral("*.docx")};
}

} // namespace qv::io
