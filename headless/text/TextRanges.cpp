/*
 * Turns the range keys of a tool call into character ranges of a story, and search texts into the
 * characters a story stores. readTextRange lets one form of naming through and hands the arguments
 * to the reader of that form, or covers everything from `defaultStart` when no key is given. The
 * search form converts its text with readSearchText, then scans the story's plain text with
 * findOccurrences. Refusals return before the first append, which is what leaves the caller's list
 * as it was.
 */
#include "headless/text/TextRanges.h"

#include "core/CheckedLists.h"
#include "core/SpecialCharacters.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/Readers.h"
#include "headless/codec/TextMarkers.h"
#include "model/story/Story.h"

namespace qv::headless {

namespace {

const QString kRangeStartKey = QStringLiteral("start");
const QString kRangeLengthKey = QStringLiteral("length");
const QString kRangeFindKey = QStringLiteral("find");
const QString kRangeOccurrenceKey = QStringLiteral("occurrence");
const QString kRangeParagraphKey = QStringLiteral("paragraph");
const QString kRangeLastParagraphKey = QStringLiteral("last_paragraph");

/// Reads `key` as a whole number from `min` to `max` into `out` unless it is absent; keeps only the
/// first message of a form in `kept`.
void readRangeNumber(const QJsonObject& args, const QString& key, int min, int max, int& out, QString& kept)
{
    if (!hasArgument(args, key))
        return;
    // The local message lets a later bad number fail without replacing the first one kept. A
    // refused number also leaves `out` at the caller's default, so bounds worked out from it stay
    // usable.
    QString message;
    int value = 0;
    if (readWholeNumber(args.value(key), value, key, message, min, max))
        out = value;
    else if (kept.isEmpty())
        kept = message;
}

bool readOffsetRange(const qv::model::Story& story, int defaultStart, const QJsonObject& args,
    QList<TextRange>& ranges, QString& error)
{
    const int total = story.length();
    int start = defaultStart;
    QString kept;
    readRangeNumber(args, kRangeStartKey, 0, total, start, kept);
    int length = total - start;
    // The limit is the whole story, not what follows the start. With 100 characters, start 30
    // alone gives length 70, while start 30 with length 80 passes here and is refused below with
    // both numbers in the message.
    readRangeNumber(args, kRangeLengthKey, 0, total, length, kept);
    if (!kept.isEmpty()) {
        error = kept + QStringLiteral(" The story has %1 characters.").arg(total);
        return false;
    }
    // Both are at most the length, so their sum cannot overflow.
    if (start + length > total) {
        error = QStringLiteral("The range %1 + %2 reaches beyond the story's %3 characters.")
                    .arg(start)
                    .arg(length)
                    .arg(total);
        return false;
    }
    ranges.append({ start, length });
    return true;
}

/// The offset of the paragraph break that ends `paragraph`, the story end for the last one.
int rangeParagraphEnd(const qv::model::Story& story, int paragraph)
{
    const qv::model::StoryParagraph para = story.paragraph(paragraph);
    return para.start + para.length;
}

// Both named paragraphs are covered, with the breaks between them but not the one ending the last.
// Paragraph 0 at 0 with length 4 and paragraph 1 at 5 with length 6 give start 0, length 11.
// "last_paragraph" alone counts from paragraph 0.
bool readParagraphRange(const qv::model::Story& story, const QJsonObject& args, QList<TextRange>& ranges,
    QString& error)
{
    const int count = story.paragraphCount();
    int first = 0;
    QString kept;
    readRangeNumber(args, kRangeParagraphKey, 0, count - 1, first, kept);
    int last = first;
    readRangeNumber(args, kRangeLastParagraphKey, first, count - 1, last, kept);
    if (!kept.isEmpty()) {
        error = kept + QStringLiteral(" The story has %1 paragraph(s).").arg(count);
        return false;
    }
    const int start = story.paragraph(first).start;
    ranges.append({ start, rangeParagraphEnd(story, last) - start });
    return true;
}

bool readSearchRange(const qv::model::Story& story, const QJsonObject& args, bool allowAll,
    QList<TextRange>& ranges, QString& error)
{
    QString search;
    if (!readSearchText(args.value(kRangeFindKey), kRangeFindKey, search, error))
        return false;
    const QList<int> offsets = findOccurrences(story.plainText(), search);
    if (offsets.isEmpty()) {
        error = QStringLiteral("\"%1\" does not occur in the story.").arg(args.value(kRangeFindKey).toString());
        return false;
    }
    const QJsonValue occurrence = args.value(kRangeOccurrenceKey);
    if (allowAll && occurrence.isString()
        && occurrence.toString().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        qv::core::reserveChecked(ranges, ranges.size() + offsets.size());
        // The length is that of the converted search text, since ranges count story characters,
        // not the characters the tool wrote.
        for (const int offset : offsets)
            ranges.append({ offset, int(search.size()) });
        return true;
    }
    int chosen = 1;
    if (hasArgument(args, kRangeOccurrenceKey)) {
        QString ignored;
        // The reader's own message is dropped for one that tells how often the text occurs.
        // Occurrences count from 1, so number 2 is index 1 of the offsets.
        if (!readWholeNumber(occurrence, chosen, kRangeOccurrenceKey, ignored, 1, int(offsets.size()))) {
            error = QStringLiteral("\"occurrence\" must be from 1 to %1 (the text occurs %1 time(s))%2.")
                        .arg(offsets.size())
                        .arg(allowAll ? QStringLiteral(", or \"all\"") : QString());
            return false;
        }
    }
    ranges.append({ offsets.at(chosen - 1), int(search.size()) });
    return true;
}

} // namespace

bool readTextRange(const qv::model::Story& story, int defaultStart, const QJsonObject& args, bool allowAll,
    QList<TextRange>& ranges, QString& error)
{
    // Keys of one form count once: "start" with "length" is one form, "start" with "find" makes
    // two and is refused.
    const bool offsetForm = hasArgument(args, kRangeStartKey) || hasArgument(args, kRangeLengthKey);
    const bool searchForm = hasArgument(args, kRangeFindKey);
    const bool paragraphForm = hasArgument(args, kRangeParagraphKey) || hasArgument(args, kRangeLastParagraphKey);
    if (int(offsetForm) + int(searchForm) + int(paragraphForm) > 1) {
        error = QStringLiteral("Name the range one way: \"start\" / \"length\", or \"find\", or \"paragraph\".");
        return false;
    }
    if (offsetForm)
        return readOffsetRange(story, defaultStart, args, ranges, error);
    if (searchForm)
        return readSearchRange(story, args, allowAll, ranges, error);
    if (paragraphForm)
        return readParagraphRange(story, args, ranges, error);
    if (hasArgument(args, kRangeOccurrenceKey)) {
        error = QStringLiteral("\"occurrence\" goes with \"find\".");
        return false;
    }
    ranges.append({ defaultStart, story.length() - defaultStart });
    return true;
}

bool readSearchText(const QJsonValue& value, const QString& key, QString& out, QString& error)
{
    QString toolText;
    if (!readText(value, toolText, key, error))
        return false;
    QString storyText;
    if (!textFromMarkers(toolText, storyText, error))
        return false;
    // The search compares characters exactly, so a line break has to become the separator that
    // stands for a paragraph break in the story, or a search across paragraphs would find nothing.
    storyText.replace(QLatin1Char('\n'), QChar(qv::core::kParagraphSeparator));
    if (storyText.isEmpty()) {
        error = QStringLiteral("\"%1\" must not be empty.").arg(key);
        return false;
    }
    out = storyText;
    return true;
}

QList<int> findOccurrences(const QString& text, const QString& search)
{
    QList<int> offsets;
    // An empty search matches at every position and would move `from` by nothing, so the loop
    // below would not end.
    if (search.isEmpty())
        return offsets;
    qsizetype from = 0;
    while ((from = text.indexOf(search, from, Qt::CaseSensitive)) >= 0) {
        offsets.append(int(from));
        // Steps over the whole match: "ab" in "abcab" is found at 0, sought again from 2, found at
        // 3, and the search from 5 returns -1.
        from += search.size();
    }
    return offsets;
}

} // namespace qv::headless
