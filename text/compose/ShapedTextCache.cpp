#include "text/compose/ShapedTextCache.h"

#include "core/CheckedLists.h"
#include "core/HeldAlone.h"
#include "core/SpecialCharacters.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"
#include "text/compose/WordCount.h"

#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace qv::text::detail {

using qv::core::CharFormat;
using qv::core::kObjectReplacement;
using qv::model::AnchorKind;
using qv::model::TextAnchor;

namespace {

/// Separates the parts of a reuse key.
constexpr QChar kKeySeparator = u'\u001F';

/// The runs of a shape request with, per run, the story run it came from (-1: made by a restyle).
struct RequestRuns
{
    QList<StyleRun> runs;
    QList<int> sources;

    /// Gives [from, to) a copy of its format changed by `change`, cutting the runs it crosses.
    void restyle(int from, int to, const std::function<void(CharFormat&)>& change)
    {
        QList<StyleRun> newRuns;
        QList<int> newSources;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const StyleRun& run = runs.at(i);
            const int a = std::max(run.start, from);
            const int b = std::min(to, run.start + run.length);
            if (a >= b) {
                newRuns.append(run);
                newSources.append(sources.at(i));
                continue;
            }
            if (run.start < a) {
                newRuns.append(StyleRun { run.start, a - run.start, run.format });
                newSources.append(sources.at(i));
            }
            StyleRun changed { a, b - a, run.format };
            change(changed.format);
            newRuns.append(changed);
            newSources.append(-1);
            if (b < run.start + run.length) {
                newRuns.append(StyleRun { b, run.start + run.length - b, run.format });
                newSources.append(sources.at(i));
            }
        }
        runs = newRuns;
        sources = newSources;
    }
};

qv::core::PositionMode positionOf(qv::model::MarkerPosition position)
{
    switch (position) {
    case qv::model::MarkerPosition::superscript:
        return qv::core::PositionMode::superscript;
    case qv::model::MarkerPosition::subscript:
        return qv::core::PositionMode::subscript;
    case qv::model::MarkerPosition::normal:
        break;
    }
    return qv::core::PositionMode::normal;
}

/// The reuse key's part for one anchor.
QString anchorKeyPart(const qv::model::DocumentData& document, const TextAnchor& anchor,
    const QHash<qv::core::Id, int>& footnoteNumbers)
{
    switch (anchor.kind) {
    case AnchorKind::footnote:
        return QStringLiteral("F%1:%2").arg(anchor.id).arg(footnoteNumbers.value(anchor.id, 0));
    case AnchorKind::table:
        return QStringLiteral("T");
    case AnchorKind::inlineObject:
        break;
    }
    quint64 objectRevision = 0;
    quint64 storyRevision = 0;
    if (const qv::model::PageObject* object = document.object(anchor.id)) {
        objectRevision = object->revision;
        if (object->kind == qv::model::ObjectKind::textFrame) {
            if (const qv::model::Story* nested = document.story(object->story))
                storyRevision = nested->revision;
        }
    }
    return QStringLiteral("I%1:%2:%3").arg(anchor.id).arg(objectRevision).arg(storyRevision);
}

/// Whether an earlier entry was shaped from exactly what `fresh` holds. The anchors count too:
/// two paragraphs of one anchor character each shape alike, yet anchor different tables.
bool sameSource(const ShapedEntry& candidate, const ShapedEntry& fresh)
{
    if (candidate.textLength != fresh.textLength || candidate.print != fresh.print || candidate.key != fresh.key
        || candidate.runStarts != fresh.runStarts || candidate.anchors != fresh.anchors
        || !qv::model::sameParaAttr(candidate.paraAttr, fresh.paraAttr)
        || !qv::model::sameCharAttr(candidate.startAttr, fresh.startAttr))
        return false;
    for (qsizetype i = 0; i < fresh.runAttrs.size(); ++i) {
        if (!qv::model::sameCharAttr(candidate.runAttrs.at(i), fresh.runAttrs.at(i)))
            return false;
    }
    return true;
}

/// Whether `candidate` is the entry shaping `paragraph` of `story` would find alike
/// (sameSource), decided without making that entry, when the candidate's text holds neither a
/// marker nor an object replacement character: the new text is then plain too when it is the
/// same, and its key is the label text and the first-line style's end alone. Nullopt for any
/// other candidate, which the full comparison decides. With `sourceUnchanged` the candidate was
/// shaped from this paragraph as it stands, and only the key is compared.
std::optional<bool> plainCandidateHolds(const qv::model::Story& story, const qv::model::StoryParagraph& paragraph,
    const ShapedEntry& candidate, const QString& labelText, int firstLineStyleEnd, bool sourceUnchanged)
{
    if (candidate.hasMarkers || candidate.hasObjects)
        return std::nullopt;
    // The key of a plain paragraph; built only when it holds more than the label.
    const bool sameKey = firstLineStyleEnd > 0
        ? candidate.key == labelText + kKeySeparator + QStringLiteral("L%1").arg(firstLineStyleEnd)
        : candidate.key == labelText;
    if (candidate.textLength != paragraph.length || !sameKey)
        return false;
    // Shaped from this very source: its text and attributes need no reading.
    if (sourceUnchanged)
        return true;
    if (!qv::model::sameParaAttr(candidate.paraAttr, paragraph.attr)
        || !qv::model::sameCharAttr(candidate.startAttr, story.paragraphCharAttr(paragraph.index)))
        return false;
    qsizetype run = 0;
    bool same = true;
    story.forEachRun(paragraph.start, paragraph.start + paragraph.length, [&](const qv::model::StoryRun& r) {
        same = same && run < candidate.runStarts.size() && candidate.runStarts.at(run) == r.start - paragraph.start
            && qv::model::sameCharAttr(candidate.runAttrs.at(run), r.attr);
        ++run;
    });
    return same && run == candidate.runStarts.size()
        && textPrint(story.text(paragraph.start, paragraph.length)) == candidate.print;
}

/// An empty entry: `spare` emptied when nothing else holds it, else a new one, which becomes
/// the spare.
std::shared_ptr<ShapedEntry> emptyEntry(std::shared_ptr<ShapedEntry>& spare)
{
    // A published layout may have let go of it on another thread: what that thread read of it
    // comes before the entry is filled again.
    if (qv::core::heldAlone(spare)) {
        *spare = ShapedEntry {};
    } else {
        spare = std::make_shared<ShapedEntry>();
    }
    return spare;
}


/// Fills `entry`'s source: the text, paragraph attribute and runs of `paragraph` of `story`.
void fillSource(ShapedEntry& entry, const qv::model::Story& story, const qv::model::StoryParagraph& paragraph)
{
    entry.text = story.text(paragraph.start, paragraph.length);
    entry.print = textPrint(entry.text);
    entry.textLength = int(entry.text.size());
    entry.hasObjects = entry.text.contains(QChar(kObjectReplacement));
    entry.hasIndentHere = entry.text.contains(QChar(qv::core::kIndentHere));
    entry.paraAttr = paragraph.attr;
    entry.startAttr = story.paragraphCharAttr(paragraph.index);
    story.forEachRun(paragraph.start, paragraph.start + paragraph.length, [&](const qv::model::StoryRun& run) {
        entry.runAttrs.append(run.attr);
        entry.runStarts.append(run.start - paragraph.start);
    });
}

/// What shaping an entry reads besides its source.
struct ShapingInputs
{
    const qv::model::DocumentData& document; ///< the snapshot
    bool pathText = false; ///< the story runs along a path
    const QString& labelText; ///< the list label in front of the paragraph
    int firstLineStyleEnd = 0; ///< end of the text the first-line style covers; 0 none
    const QHash<qv::core::Id, int>& footnoteNumbers; ///< footnote story -> its number
    std::function<QString(int, QChar)> markerText; ///< text of the marker at a paragraph offset
};

/// Shapes `entry` from its source and key, which must be filled.
void shapeSource(ShapedEntry& entry, const ShapingInputs& inputs)
{
    const qv::model::DocumentData& document = inputs.document;
    entry.format = document.paraFormat(entry.paraAttr);
    // Text on a path is one line along the outline: a drop cap there would hang below the path.
    if (inputs.pathText)
        entry.format.edit().dropCapLines = 0;
    const qv::core::ParaFormat& format = entry.format;
    const int textLength = int(entry.text.size());
    ShapeRequest request;
    request.text = entry.text;
    request.paragraphFormat = document.charFormat(entry.paraAttr, entry.startAttr);
    RequestRuns runs;
    for (qsizetype i = 0; i < entry.runStarts.size(); ++i) {
        const int start = entry.runStarts.at(i);
        const int end = i + 1 < entry.runStarts.size() ? entry.runStarts.at(i + 1) : textLength;
        runs.runs.append(
            StyleRun { start, end - start, document.charFormat(entry.paraAttr, entry.runAttrs.at(i)) });
        runs.sources.append(int(i));
    }

    const auto overlayStyle = [&](qv::core::Id style, int end) {
        if (!document.characterStyle(style))
            return;
        const qv::model::CharProps props = document.characterStyleProps(style);
        runs.restyle(
            0, std::min(end, textLength), [&](CharFormat& f) { document.overlayCharProps(props, f); });
    };
    if (inputs.firstLineStyleEnd > 0)
        overlayStyle(format.firstLineCharStyle, inputs.firstLineStyleEnd);
    if (format.dropCapLines > 1 && format.dropCapChars > 0)
        overlayStyle(format.dropCapCharStyle, format.dropCapChars);
    const qv::model::MarkerPosition referencePosition = document.settings.footnotes.markerPosition;
    if (referencePosition != qv::model::MarkerPosition::normal) {
        for (const TextAnchor& anchor : entry.anchors) {
            if (anchor.kind == AnchorKind::footnote)
                runs.restyle(anchor.pos, anchor.pos + 1,
                    [&](CharFormat& f) { f.position = positionOf(referencePosition); });
        }
    }

    if (!inputs.labelText.isEmpty()) {
        request.hasLabel = true;
        request.labelText = inputs.labelText;
        CharFormat label = runs.runs.isEmpty() ? request.paragraphFormat : runs.runs.constFirst().format;
        label.position = qv::core::PositionMode::normal;
        label.underline = false;
        label.strikethrough = false;
        if (format.listType == qv::core::ListType::bullets && !format.bulletFontFamily.isEmpty())
            label.fontFamily = format.bulletFontFamily;
        if (document.characterStyle(format.listCharStyle))
            document.overlayCharProps(document.characterStyleProps(format.listCharStyle), label);
        request.labelFormat = label;
    }
    request.runs = runs.runs;

    // The callbacks run only inside shapeText below, so references to locals are safe.
    const QList<TextAnchor>& anchors = entry.anchors;
    const QHash<qv::core::Id, int>& footnoteNumbers = inputs.footnoteNumbers;
    request.objectMetrics = [&](int pos) { return anchorMetrics(document, anchors, pos); };
    request.objectText = [&](int pos) -> QString {
        for (const TextAnchor& anchor : anchors) {
            if (anchor.pos == pos && anchor.kind == AnchorKind::footnote) {
                const qv::model::FootnoteOptions& options = document.settings.footnotes;
                return options.prefix
                    + qv::model::formatStyledNumber(footnoteNumbers.value(anchor.id, 0), options.style)
                    + options.suffix;
            }
        }
        return QString();
    };
    request.objectBreaks = [&](int pos) {
        for (const TextAnchor& anchor : anchors) {
            if (anchor.pos == pos)
                return anchor.kind == AnchorKind::table && pos + 1 < textLength;
        }
        return false;
    };
    request.markerText = inputs.markerText;

    entry.shaped = shapeText(request, format);
    // Entries live as long as the layout that holds them: give back what the lists grew by.
    entry.shaped.items.squeeze();
    entry.shaped.glyphs.squeeze();
    entry.shaped.variants.squeeze();
    // Shared with an equal list this thread shaped lately: each composed paragraph keeps its
    // formats as long as the layout, and most paragraphs of a story use the same few.
    thread_local RecentLists<qv::core::CharFormat> recentFormats;
    recentFormats.share(entry.shaped.formats);
    entry.wordCount = countWords(entry.text);

    entry.formatRuns = QList<int>(entry.shaped.formats.size(), -1);
    for (qsizetype i = 0; i < runs.runs.size(); ++i) {
        const StyleRun& run = runs.runs.at(i);
        const int source = runs.sources.at(i);
        if (source < 0 || run.length <= 0 || run.start >= entry.shaped.charFormats.size())
            continue;
        const int f = entry.shaped.charFormats.at(run.start);
        if (f >= 0 && f < entry.formatRuns.size() && entry.formatRuns.at(f) == -1)
            entry.formatRuns[f] = source;
    }
}

} // namespace

SharedParaFormat::SharedParaFormat()
{
    static const auto kDefault = std::make_shared<const qv::core::ParaFormat>();
    m_format = kDefault;
}

SharedParaFormat::SharedParaFormat(qv::core::ParaFormat format)
    : m_format(std::make_shared<const qv::core::ParaFormat>(std::move(format)))
{
}

qv::core::ParaFormat& SharedParaFormat::edit()
{
    if (m_format.use_count() != 1)
        m_format = std::make_shared<const qv::core::ParaFormat>(*m_format);
    // Held here alone: nothing else reads it while it changes.
    return const_cast<qv::core::ParaFormat&>(*m_format);
}

bool SharedParaFormat::shareWith(const SharedParaFormat& other)
{
    if (!(*this == other))
        return false;
    m_format = other.m_format;
    return true;
}

void Composer::shareFormats(ShapedEntry& entry) const
{
    recentFormats.share(entry.shaped.formats);
    for (const SharedParaFormat& known : std::as_const(recentParaFormats)) {
        if (entry.format.shareWith(known))
            return;
    }
    if (recentParaFormats.size() == kRecentParaFormats)
        recentParaFormats.removeFirst();
    recentParaFormats.append(entry.format);
}

AnchorMetrics anchorMetrics(
    const qv::model::DocumentData& document, const QList<TextAnchor>& anchors, int position)
{
    AnchorMetrics metrics;
    for (const TextAnchor& anchor : anchors) {
        if (anchor.pos != position || anchor.kind != AnchorKind::inlineObject)
            continue;
        const qv::model::PageObject* object = document.object(anchor.id);
        if (!object)
            continue;
        const QRectF mapped = object->transform.mapRect(qv::model::objectBounds(*object));
        metrics = AnchorMetrics { std::max(0.0, mapped.right()),
            std::max(0.0, object->anchorYOffset - mapped.top()),
            std::max(0.0, mapped.bottom() - object->anchorYOffset) };
    }
    return metrics;
}

namespace {

/// `list` in an allocation of the calling thread's own.
template<typename T>
QList<T> ownCopy(const QList<T>& list)
{
    return list.isEmpty() ? QList<T>() : qv::core::listFromRange(list.cbegin(), list.cend());
}

/// `text` in an allocation of the calling thread's own.
QString ownCopy(const QString& text)
{
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

/// Seeds of the text print, drawn once for the process so that no document can be made of
/// different texts that print alike; never 0, a seed Qt's string hash takes another way.
struct PrintSeeds
{
    size_t first = 0;
    size_t second = 0;
};

const PrintSeeds& printSeeds()
{
    static const PrintSeeds seeds { size_t(QRandomGenerator::system()->generate64()) | 1,
        size_t(QRandomGenerator::system()->generate64()) | 1 };
    return seeds;
}

} // namespace

TextPrint textPrint(QStringView text)
{
    const PrintSeeds& seeds = printSeeds();
    return { quint64(qHash(text, seeds.first)), quint64(qHash(text, seeds.second)) };
}

std::shared_ptr<const ShapedEntry> withItemsReleased(const ShapedEntry& entry)
{
    auto released = std::make_shared<ShapedEntry>(entry);
    released->shaped.items = {};
    released->shaped.glyphs = {};
    released->itemsReleased = true;
    // Later layouts compare the print; only the text of markers is read again.
    released->text = entry.hasMarkers ? ownCopy(entry.text) : QString();
    released->shaped.text = released->text;
    // What later layouts read, laid out one paragraph after another where the composer
    // allocates: an entry shaped ahead on another thread would leave it spread over that
    // thread's heap, to be missed in the cache paragraph after paragraph.
    released->runAttrs = ownCopy(entry.runAttrs);
    released->runStarts = ownCopy(entry.runStarts);
    released->shaped.variants = ownCopy(entry.shaped.variants);
    released->formatRuns = ownCopy(entry.formatRuns);
    // Shared with an equal list this thread released lately: most paragraphs are drawn with the
    // same few faces, in one run of one attribute, and a book keeps an entry for each.
    thread_local RecentLists<Variant> recentVariants;
    thread_local RecentLists<qv::model::CharAttrPtr> recentRunAttrs;
    thread_local RecentLists<int> recentRunStarts;
    thread_local RecentLists<int> recentFormatRuns;
    recentVariants.share(released->shaped.variants);
    recentRunAttrs.share(released->runAttrs);
    recentRunStarts.share(released->runStarts);
    recentFormatRuns.share(released->formatRuns);
    return released;
}

std::shared_ptr<ShapedEntry> shapeAhead(
    const qv::model::DocumentData& document, const qv::model::Story& story, int paragraph)
{
    const auto entry = std::make_shared<ShapedEntry>();
    fillSource(*entry, story, story.paragraph(paragraph));
    for (const QChar c : std::as_const(entry->text)) {
        if (c.unicode() == kObjectReplacement || qv::model::isMarker(c))
            return nullptr;
    }
    const QString noLabel;
    const QHash<qv::core::Id, int> noFootnotes;
    shapeSource(*entry, ShapingInputs { document, false, noLabel, 0, noFootnotes, {} });
    return entry;
}

std::shared_ptr<const ShapedEntry> Composer::shapedFor(const qv::model::Story& shapedStory,
    const qv::model::StoryParagraph& paragraph, int frameIndex, const QString& labelText, int footnoteNumber,
    const std::shared_ptr<const ShapedEntry>& candidate1,
    const std::shared_ptr<const ShapedEntry>& candidate2, int firstLineStyleEnd,
    const QHash<int, int>& markerFrames, bool firstUnchanged) const
{
    // An unchanged paragraph of plain text finds its entry without one being made.
    for (const std::shared_ptr<const ShapedEntry>* candidate : { &candidate1, &candidate2 }) {
        if (!*candidate)
            continue;
        const std::optional<bool> holds = plainCandidateHolds(shapedStory, paragraph, **candidate, labelText,
            firstLineStyleEnd, firstUnchanged && candidate == &candidate1);
        if (!holds)
            break;
        if (*holds)
            return *candidate;
    }

    const std::shared_ptr<ShapedEntry> entry = emptyEntry(spareEntry);
    fillSource(*entry, shapedStory, paragraph);

    const qv::model::MarkerContext defaultContext = markerContext(frameIndex, footnoteNumber);
    QHash<int, qv::model::MarkerContext> contexts;
    for (auto it = markerFrames.cbegin(); it != markerFrames.cend(); ++it)
        contexts.insert(it.key(), markerContext(it.value(), footnoteNumber));
    const auto contextAt = [&](int offset) -> const qv::model::MarkerContext& {
        const auto found = contexts.constFind(offset);
        return found == contexts.cend() ? defaultContext : *found;
    };

    QString key = labelText;
    bool anchored = false;
    for (qsizetype i = 0; i < entry->text.size(); ++i) {
        const QChar c = entry->text.at(i);
        if (c.unicode() == kObjectReplacement) {
            anchored = true;
        } else if (qv::model::isMarker(c)) {
            entry->hasMarkers = true;
            key += kKeySeparator + document.markerText(c, contextAt(int(i)));
        }
    }
    if (anchored) {
        for (TextAnchor anchor : shapedStory.anchors(paragraph.start, paragraph.start + paragraph.length)) {
            anchor.pos -= paragraph.start;
            entry->anchors.append(anchor);
            key += kKeySeparator + anchorKeyPart(document, anchor, layout->footnoteNumbers);
        }
        entry->tableOnly = !entry->text.isEmpty() && !entry->anchors.isEmpty()
            && std::all_of(entry->text.cbegin(), entry->text.cend(),
                [](QChar c) { return c.unicode() == kObjectReplacement; })
            && std::all_of(entry->anchors.cbegin(), entry->anchors.cend(),
                [](const TextAnchor& anchor) { return anchor.kind == AnchorKind::table; });
    }
    if (firstLineStyleEnd > 0)
        key += kKeySeparator + QStringLiteral("L%1").arg(firstLineStyleEnd);
    entry->key = key;

    for (const std::shared_ptr<const ShapedEntry>* candidate : { &candidate1, &candidate2 }) {
        if (*candidate && sameSource(**candidate, *entry))
            return *candidate;
    }

    const QHash<qv::core::Id, int>& footnoteNumbers = layout->footnoteNumbers;
    const ShapingInputs inputs { document, job.pathText, labelText, firstLineStyleEnd, footnoteNumbers,
        [&](int pos, QChar c) { return document.markerText(c, contextAt(pos)); } };
    shapeSource(*entry, inputs);
    shareFormats(*entry);
    return entry;
}

} // namespace qv::text::detail
