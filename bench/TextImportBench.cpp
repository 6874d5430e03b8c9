// Placing text files: plain text and Markdown of 10 and 100 MiB and RTF of 50 MiB read from
// disk, parsed and converted into a story fragment (MB/s and the memory added at the peak), and
// the peak memory of a hostile 64 MiB Markdown file of deeply nested block quotes; the time of
// 1 MiB Markdown paragraphs of constructs that open and never close.

#include "io/textimport/markdown/MarkdownReader.h"
#include "io/textimport/plain/PlainTextReader.h"
#include "io/textimport/rtf/RtfReader.h"
#include "io/textimport/convert/StoryFragmentConversion.h"
#include "io/textimport/decoding/TextImportFile.h"

#include "BenchProse.h"
#include "PeakMemory.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using namespace qv::io;
using qv::bench::prose;

constexpr qint64 kMiB = 1024 * 1024;
/// Nesting of the hostile file: the block parser's own depth limit.
constexpr int kHostileDepth = 24;

/// Plain text: lines of about 70 characters, blank lines between paragraphs.
QByteArray plainText(qint64 size)
{
    QByteArray text;
    text.reserve(size + 1024);
    for (int i = 0; text.size() < size; ++i) {
        text += prose(i, 11) + '\n';
        if (i % 5 == 4)
            text += '\n';
    }
    text.truncate(size);
    return text;
}

/// Markdown with every kind of block: headings, paragraphs with inline marks, lists, quotes,
/// code and tables.
QByteArray markdownText(qint64 size)
{
    QByteArray text;
    text.reserve(size + 4096);
    for (int i = 0; text.size() < size; ++i) {
        text += "## Section " + QByteArray::number(i) + "\n\n";
        text += prose(i, 20) + " *emphasis* and **strong** with `code` and [a link](https://example.com/"
            + QByteArray::number(i) + ").\n" + prose(i + 1, 14) + "\n\n";
        text += "- " + prose(i + 2, 8) + "\n- " + prose(i + 3, 8) + "\n  1. nested &amp; numbered\n\n";
        text += "> " + prose(i + 4, 12) + "\n> " + prose(i + 5, 9) + "\n\n";
        text += "```\nint x = " + QByteArray::number(i) + ";\nreturn x;\n```\n\n";
        text += "| a | b |\n|:--|--:|\n| " + prose(i, 3) + " | " + prose(i + 6, 2) + " |\n\n";
    }
    text.truncate(size);
    return text;
}

/// RTF as word processors write it: a font, colour and style table, a list table, then styled
/// paragraphs with direct formatting, Cyrillic text in escapes, Unicode words, hyperlink fields,
/// footnotes, list items and small tables.
QByteArray rtfText(qint64 size)
{
    QByteArray text;
    text.reserve(size + 4096);
    text += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
            "{\\f1\\fswiss\\fcharset204 Arial;}{\\f2\\fnil\\fcharset2 Symbol;}}"
            "{\\colortbl;\\red0\\green0\\blue0;\\red192\\green0\\blue0;}"
            "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\sbasedon0\\snext0\\b\\fs32\\sb240 heading 1;}"
            "{\\*\\cs10 Default Paragraph Font;}{\\*\\cs11\\sbasedon10\\i Emphasis;}}"
            "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23\\f2{\\leveltext\\'01\\u-3913 ?;}}}"
            "{\\list\\listid2{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}}}}"
            "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}{\\listoverride\\listid2\\ls2}}\n";
    for (int i = 0; text.size() < size; ++i) {
        text += "\\pard\\plain\\s1 Section " + QByteArray::number(i) + "\\par\n";
        text += "\\pard\\plain\\s0\\qj\\fi360 " + prose(i, 20) + " {\\b bold} {\\i\\cf2 red italic} "
            + "{\\cs11\\i emphasis} {\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} \\u8364? "
            + "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/" + QByteArray::number(i)
            + "\"}{\\fldrslt {\\ul link}}} " + prose(i + 1, 14) + "{\\super\\chftn}{\\footnote\\pard\\plain "
            + "{\\super\\chftn} " + prose(i + 2, 8) + "}\\par\n";
        text += "{\\listtext\\'b7\\tab}\\pard\\ls1\\li720\\fi-360 " + prose(i + 3, 8) + "\\par\n";
        text += "{\\listtext 1.\\tab}\\pard\\ls2\\li720\\fi-360 " + prose(i + 4, 8) + "\\par\n";
        text += "\\trowd\\clmgf\\cellx3000\\clmrg\\cellx6000\\pard\\intbl " + prose(i, 3)
            + "\\cell\\cell\\row\\trowd\\cellx3000\\cellx6000\\pard\\intbl " + prose(i + 5, 2) + "\\cell "
            + prose(i + 6, 2) + "\\cell\\row\\pard\n";
    }
    text.truncate(size);
    text += '}';
    return text;
}

/// Lines inside 24 block quotes, some of them lazy continuations, with blank quote lines between
/// paragraphs: every container level holds nearly the whole file.
QByteArray nestedQuotes(qint64 size)
{
    const QByteArray marker(kHostileDepth, '>');
    QByteArray text;
    text.reserve(size + 256);
    for (int i = 0; text.size() < size; ++i) {
        text += marker + ' ' + prose(i, 6) + '\n';
        text += prose(i + 1, 4) + '\n'; // lazy
        if (i % 4 == 3)
            text += marker + '\n';
    }
    text.truncate(size);
    return text;
}

/// One whole placement: the file read from disk, parsed and converted.
using Reader = std::function<ImportedText(const QByteArray&, const TextImportOptions&)>;

void runImport(benchmark::State& state, const QByteArray& content, const Reader& read)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placed.txt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) {
            state.SkipWithError("cannot write the file to place");
            return;
        }
    }
    const TextImportOptions options;
    const double baseline = qv::bench::resetPeakMemory();
    qsizetype characters = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QString error;
        if (!readTextImportFile(path, &bytes, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        ImportedText text = read(bytes, options);
        bytes = QByteArray();
        text.applyOptions(options);
        const qv::model::StoryFragment fragment = toStoryFragment(text, options, nullptr);
        characters = fragment.text.size();
        benchmark::DoNotOptimize(fragment.text.constData());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["characters"] = double(characters);
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}

void BM_ImportPlainText(benchmark::State& state)
{
    runImport(state, plainText(state.range(0) * kMiB), readPlainText);
}
BENCHMARK(BM_ImportPlainText)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The plain-text reader alone and the conversion alone: where an import spends its time.
void BM_ReadPlainText(benchmark::State& state)
{
    const QByteArray content = plainText(state.range(0) * kMiB);
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        const ImportedText text = readPlainText(content, TextImportOptions {});
        benchmark::DoNotOptimize(text.paragraphs.constData());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_ReadPlainText)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ConvertPlainText(benchmark::State& state)
{
    const QByteArray content = plainText(state.range(0) * kMiB);
    const ImportedText text = readPlainText(content, TextImportOptions {});
    const double baseline = qv::bench::resetPeakMemory();
    for (auto _ : state) {
        const qv::model::StoryFragment fragment = toStoryFragment(text, TextImportOptions {}, nullptr);
        benchmark::DoNotOptimize(fragment.text.constData());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_ConvertPlainText)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportMarkdown(benchmark::State& state)
{
    runImport(state, markdownText(state.range(0) * kMiB), readMarkdown);
}
BENCHMARK(BM_ImportMarkdown)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportRtf(benchmark::State& state)
{
    runImport(state, rtfText(state.range(0) * kMiB),
        [](const QByteArray& bytes, const TextImportOptions&) { return readRtf(bytes); });
}
BENCHMARK(BM_ImportRtf)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportNestedQuotes(benchmark::State& state)
{
    runImport(state, nestedQuotes(state.range(0) * kMiB), readMarkdown);
}
BENCHMARK(BM_ImportNestedQuotes)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

/// The Markdown reader alone on the hostile file: what its containers cost, without the fragment.
void BM_ReadNestedQuotes(benchmark::State& state)
{
    const QByteArray content = nestedQuotes(state.range(0) * kMiB);
    const double baseline = qv::bench::resetPeakMemory();
    qsizetype paragraphs = 0;
    for (auto _ : state) {
        const ImportedText text = readMarkdown(content, TextImportOptions {});
        paragraphs = text.paragraphs.size();
        benchmark::DoNotOptimize(text.paragraphs.constData());
    }
    state.SetBytesProcessed(state.iterations() * content.size());
    state.counters["paragraphs"] = double(paragraphs);
    state.counters["peak_MiB"] = qv::bench::peakAddedMiB(baseline);
}
BENCHMARK(BM_ReadNestedQuotes)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

/// One paragraph of 1 MiB made of `unit` over and over: constructs that open and never close.
QByteArray hostileParagraph(const QByteArray& unit)
{
    QByteArray text;
    text.reserve(kMiB + unit.size());
    while (text.size() < kMiB)
        text += unit;
    return text;
}

/// Units of hostile paragraphs: brackets, images, destinations in angle brackets, titles, '<',
/// backtick runs of growing length, emphasis that never pairs.
const QList<QByteArray>& hostileUnits()
{
    static const QList<QByteArray> units = [] {
        QList<QByteArray> list { "[", "![", "[a](<", "[a](b '", "<", "*a_", "[a][" };
        QByteArray backticks;
        for (int n = 1; backticks.size() < kMiB; ++n)
            backticks += QByteArray(n, '`') + ' ';
        list.append(backticks);
        return list;
    }();
    return units;
}

/// The Markdown reader on a 1 MiB paragraph of one hostile unit (its index in hostileUnits):
/// every file below 1 MiB must read within a second.
void BM_ReadHostileMarkdownParagraph(benchmark::State& state)
{
    const QByteArray unit = hostileUnits().at(state.range(0));
    const QByteArray content = hostileParagraph(unit);
    for (auto _ : state) {
        const ImportedText text = readMarkdown(content, TextImportOptions {});
        benchmark::DoNotOptimize(text.paragraphs.constData());
    }
    state.SetLabel(unit.left(8).toStdString());
    state.SetBytesProcessed(state.iterations() * content.size());
}
BENCHMARK(BM_ReadHostileMarkdownParagraph)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
