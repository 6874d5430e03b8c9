// The property codec runs for every formatted run and paragraph a text tool reads or answers with:
// get_text of a long story writes thousands of runs, so one run's round trip must stay in the
// microseconds, and story text converts to and from markers in time linear in its length.

#include "headless/codec/CharPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/TextMarkers.h"
#include "model/document/Document.h"

#include <QJsonDocument>

#include <benchmark/benchmark.h>

namespace {

/// A run's formatting as agents typically give it.
QJsonObject typicalRunKeys()
{
    return QJsonDocument::fromJson(R"({"font_family": "Noto Serif", "font_style": "Bold", "size": "11pt",
        "leading": "auto", "tracking": 10, "color": "[Black]", "tint": 80, "underline": true})")
        .object();
}

/// A paragraph's formatting with tabs and a rule.
QJsonObject typicalParagraphKeys()
{
    return QJsonDocument::fromJson(R"({"alignment": "justify_left", "left_indent": "1in", "space_after": 6,
        "hyphenate": true, "tabs": [{"position": 72}, {"position": 144, "align": "decimal"}],
        "rule_above": {"weight": "0.5pt", "color": "black"}})")
        .object();
}

/// Reads the keys into a property set and writes the set, as a tool reads a run and answers with it.
template<typename Props, typename Read, typename Write>
void roundTripKeys(benchmark::State& state, const QJsonObject& json, Read read, Write write)
{
    qv::model::Document document;
    for (auto _ : state) {
        Props props;
        QString error;
        read(document, json, props, nullptr, error);
        benchmark::DoNotOptimize(write(*document.data(), props));
    }
}

void BM_CharacterKeysRoundTrip(benchmark::State& state)
{
    roundTripKeys<qv::model::CharProps>(
        state, typicalRunKeys(), qv::headless::readCharProps, qv::headless::charPropsToJson);
}
BENCHMARK(BM_CharacterKeysRoundTrip);

void BM_ParagraphKeysRoundTrip(benchmark::State& state)
{
    roundTripKeys<qv::model::ParaProps>(
        state, typicalParagraphKeys(), qv::headless::readParaProps, qv::headless::paraPropsToJson);
}
BENCHMARK(BM_ParagraphKeysRoundTrip);

/// Story text of `size` characters with a tab, a forced line break and a paragraph break per line.
QString storyTextOf(qsizetype size)
{
    const QString line = QStringLiteral("Chapter\tone of the long story") + QChar(0x2028)
        + QStringLiteral("continues here with some words") + QChar(0x2029);
    QString text;
    while (text.size() < size)
        text += line;
    return text;
}

void BM_StoryTextToMarkersAndBack(benchmark::State& state)
{
    const QString story = storyTextOf(state.range(0));
    QString back;
    QString error;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            qv::headless::textFromMarkers(qv::headless::textWithMarkers(story), back, error));
    state.SetBytesProcessed(state.iterations() * state.range(0) * qsizetype(sizeof(QChar)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoryTextToMarkersAndBack)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Complexity(benchmark::oN);

} // namespace
