// Typing into a long story must cost the same however long the story is, and taking a
// working copy of a story for an edit must not copy its characters.

#include "model/story/Story.h"

#include <benchmark/benchmark.h>

namespace {

using qv::model::Story;

Story longStory(int length)
{
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = (i % 80 == 79) ? QChar(qv::model::kParagraphSeparator) : QChar(char16_t(u'a' + i % 26));
    Story story;
    story.insert(0, qv::model::makeStoryText(text, qv::model::makeCharAttr(qv::model::CharAttr { 200, {} })));
    return story;
}

void BM_InsertCharacterInTheMiddle(benchmark::State& state)
{
    Story story = longStory(int(state.range(0)));
    const qv::model::StoryText letter = qv::model::makeStoryText(QStringLiteral("x"), story.charAttrAt(0));
    for (auto _ : state) {
        story.insert(story.length() / 2, letter);
        benchmark::DoNotOptimize(story.length());
    }
}
BENCHMARK(BM_InsertCharacterInTheMiddle)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

void BM_TypeIntoAWorkingCopy(benchmark::State& state)
{
    const Story source = longStory(int(state.range(0)));
    const qv::model::StoryText letter = qv::model::makeStoryText(QStringLiteral("x"), source.charAttrAt(0));
    for (auto _ : state) {
        Story copy = source;
        copy.insert(copy.length() / 2, letter);
        benchmark::DoNotOptimize(copy.length());
    }
}
BENCHMARK(BM_TypeIntoAWorkingCopy)->Arg(10'000)->Arg(1'000'000);

void BM_CopyLargeStory(benchmark::State& state)
{
    const Story source = longStory(int(state.range(0)));
    for (auto _ : state) {
        Story copy = source;
        benchmark::DoNotOptimize(copy.length());
    }
}
BENCHMARK(BM_CopyLargeStory)->Arg(1'000'000);

void BM_ParagraphLookup(benchmark::State& state)
{
    const Story story = longStory(int(state.range(0)));
    int pos = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(story.paragraph(story.paragraphAt(pos)));
        pos = (pos + 7919) % story.length();
    }
}
BENCHMARK(BM_ParagraphLookup)->Arg(1'000'000);

} // namespace
