/*
 * Walks a story's paragraphs once and gives each list paragraph two strings: the label as shown,
 * and the text set before the paragraph, tabs included. The resolved paragraph format picks bullet
 * or number, and the running counters carry numbering from paragraph to paragraph. The composer
 * keeps the shown labels in its layout and the tabbed ones in labelTexts, which shaping later
 * reads by paragraph index. Separately, it gathers the page facts of a frame that marker
 * characters need.
 */
#include "text/compose/ListLabels.h"

#include "core/ParaFormat.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/PageNumbering.h"
#include "model/story/Story.h"
#include "text/compose/ComposerRecords.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qv::text::detail {

namespace {

constexpr QChar kEscape = u'^';

/// `bulletTextAfter` with its escapes replaced, each over the whole text in turn (so "^^t"
/// gives a caret and a tab).
QString bulletText(const QString& after)
{
    QString text = after;
    text.replace(QStringLiteral("^t"), QStringLiteral("\t"));
    text.replace(QStringLiteral("^m"), QString(QChar(0x2003)));
    text.replace(QStringLiteral("^>"), QString(QChar(0x2002)));
    // Must come last: run first, it would turn "^^t" into "^t", which would then become a lone
    // tab.
    text.replace(QStringLiteral("^^"), QStringLiteral("^"));
    return text;
}

/// Appends the number format with its escapes to the label and the label with tabs.
void appendNumberFormat(const QString& format, const QString& number, QString& label, QString& withTabs)
{
    // One pass from left to right, so "^^t" gives a caret and the letter t here, unlike in
    // bulletText. With number "3", "^#.^t" adds "3." to the label and "3." plus a tab to the other
    // string.
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != kEscape) {
            label += c;
            withTabs += c;
            continue;
        }
        // A caret that ends the format stands for itself; stopping here also keeps the lookup
        // below within the string.
        if (i + 1 == format.size()) {
            label += kEscape;
            withTabs += kEscape;
            break;
        }
        switch (format.at(++i).unicode()) {
        case u'#':
            label += number;
            withTabs += number;
            break;
        case u't':
            withTabs += u'\t';
            break;
        case u'^':
            label += kEscape;
            withTabs += kEscape;
            break;
        case u'm':
            label += QChar(0x2003);
            withTabs += QChar(0x2003);
            break;
        case u'>':
            label += QChar(0x2002);
            withTabs += QChar(0x2002);
            break;
        default:
            break; // an unknown escape drops both characters
        }
    }
}

} // namespace

void listLabels(const qv::model::DocumentData& document, const qv::model::Story& story, QStringList* labels,
    QStringList* labelsWithTabs, bool* anyLabel)
{
    const int count = story.paragraphCount();
    if (labels)
        *labels = QStringList(count);
    if (labelsWithTabs)
        *labelsWithTabs = QStringList(count);
    if (anyLabel)
        *anyLabel = false;

    // Index 0 is unused so that a level is its own index.
    std::array<int, kMaxListLevel + 1> counters {};
    // Whether a level has a number to continue from; a numbered paragraph at a shallower level
    // clears it.
    std::array<bool, kMaxListLevel + 1> seen {};
    qv::model::ParaAttrPtr lastAttr;
    qv::core::ParaFormat format;
    bool resolved = false;
    for (int i = 0; i < count; ++i) {
        const qv::model::ParaAttrPtr attr = story.paraAttr(i);
        // The flag forces the first lookup, when lastAttr holds no paragraph's attribute yet.
        if (!resolved || !qv::model::sameParaAttr(attr, lastAttr)) {
            format = document.paraFormat(attr);
            lastAttr = attr;
            resolved = true;
        }
        QString label;
        QString withTabs;
        switch (format.listType) {
        case qv::core::ListType::none:
            continue; // numbering runs on across paragraphs without a list
        // Bullets leave the counters alone, so numbering runs on across them too.
        case qv::core::ListType::bullets:
            label = format.bulletChar;
            withTabs = format.bulletChar + bulletText(format.bulletTextAfter);
            break;
        case qv::core::ListType::numbers: {
            const int level = std::clamp(format.listLevel, 1, kMaxListLevel);
            if (!format.listContinue || !seen[level])
                counters[level] = format.listStartAt;
            else if (counters[level] < std::numeric_limits<int>::max())
                ++counters[level]; // a start number at the top of the range stays there, never wraps
            seen[level] = true;
            // Deeper levels start over. With start number 1 and listContinue set, levels 1, 2, 2,
            // 1, 2 are numbered 1, 1, 2, 2, 1.
            std::fill(seen.begin() + level + 1, seen.end(), false);
            appendNumberFormat(format.numberFormat,
                qv::model::formatStyledNumber(counters[level], format.numberStyle), label, withTabs);
            break;
        }
        }
        if (labels)
            (*labels)[i] = label;
        if (labelsWithTabs)
            (*labelsWithTabs)[i] = withTabs;
        // Set for a list paragraph even when its label comes out empty.
        if (anyLabel)
            *anyLabel = true;
    }
}

qv::model::MarkerContext Composer::markerContext(int frameIndex, int footnoteNumber) const
{
    qv::model::MarkerContext marker;
    marker.fileName = context.documentName;
    marker.footnoteNumber = footnoteNumber;
    // For an index outside the frames, the page fields keep their defaults.
    if (frameIndex >= 0 && frameIndex < layout->frames.size()) {
        const FrameArea& frame = layout->frames.at(frameIndex);
        marker.pageIndex = frame.pageIndex;
        marker.nextPageIndex = frame.nextPageIndex;
        marker.previousPageIndex = frame.previousPageIndex;
        marker.fallback = frame.masterPrefix;
    }
    return marker;
}

void Composer::buildLabels()
{
    if (!story)
        return;
    bool anyLabel = false;
    listLabels(document, *story, &layout->labels, &labelTexts, &anyLabel);
    layout->hasLists = anyLabel;
    // Lookups by index past the end give an empty string, so an empty list serves a story without
    // lists.
    if (!anyLabel)
        labelTexts.clear();
}

} // namespace qv::text::detail
