// The text of a table of contents: a title and one paragraph per entry, with the styles it
// needs, and the tab stop its page numbers stand on.

#include "services/toc/TocService.h"

#include "model/document/Document.h"
#include "model/geometry/ObjectGeometry.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

#include <algorithm>

namespace qv::services {

namespace {

using qv::core::Id;

/// Tab position for page numbers when the receiving frame gives none, or too narrow a one.
constexpr double kDefaultTabPosition = 360;
/// Narrowest column width, in points, whose right edge page numbers are put on.
constexpr double kMinTabPosition = 36;
/// The added title style: 18 pt with 12 pt after.
constexpr double kTitleSize = 18;
constexpr double kTitleSpaceAfter = 12;
/// Indent of each entry level below the first, in points.
constexpr double kLevelIndent = 12;

/// Style name of titles whose own style is not given.
const QString kTitleStyleName = QStringLiteral("TOC Title");

/// The level an entry is written with; the default one for an index outside the definition.
qv::model::TocLevel levelOf(const qv::model::TocSpec& spec, int index)
{
    return index >= 0 && index < spec.levels.size() ? spec.levels.at(index) : qv::model::TocLevel();
}

/// The name of the paragraph style `id`, empty when there is none or it has no name.
QString namedParagraphStyle(const qv::model::DocumentData& data, Id id)
{
    const qv::model::ParagraphStyle* style = data.paragraphStyle(id);
    return style ? style->name : QString();
}

/// Writes the paragraphs of a table one after the other: each closed when the next begins, the
/// last one left without a separator.
class TocWriter
{
public:
    explicit TocWriter(const qv::model::DocumentData& data) : m_data(data) { }

    /// The title paragraph in `styleId`, else in "TOC Title" (added when the document lacks it).
    void title(const QString& text, Id styleId)
    {
        QString style = namedParagraphStyle(m_data, styleId);
        if (style.isEmpty()) {
            style = kTitleStyleName;
            if (!m_data.paragraphStyleByName(style)) {
                qv::model::ParagraphStyle& added = m_fragment.styles.paragraphStyleNamed(style);
                added.chars.size = kTitleSize;
                added.para.spaceAfter = kTitleSpaceAfter;
            }
        }
        begin(style);
        m_fragment.appendText(text, QString(), {});
    }

    /// One entry paragraph at its level, with its separator and page number when it has one.
    void entry(const TocEntry& entry, const qv::model::TocLevel& level, double tabPosition)
    {
        QString style = namedParagraphStyle(m_data, level.entryStyle);
        if (style.isEmpty())
            style = levelStyle(entry.level, tabPosition);
        begin(style);
        m_fragment.appendText(entry.text, QString(), {});
        if (!level.pageNumber || entry.pageText.isEmpty())
            return;
        m_fragment.appendText(level.separator, QString(), {});
        const qv::model::CharacterStyle* numberStyle = m_data.characterStyle(level.pageNumberCharStyle);
        m_fragment.appendText(entry.pageText, numberStyle ? numberStyle->name : QString(), {});
    }

    /// The fragment with its last paragraph given its style.
    qv::model::StoryFragment finish()
    {
        if (m_open)
            m_fragment.setLastParagraphFormat(m_style, {});
        return std::move(m_fragment);
    }

private:
    void begin(const QString& style)
    {
        if (m_open)
            m_fragment.setParagraphFormat(m_style, {});
        m_style = style;
        m_open = true;
    }

    /// "TOC Level n", added with its indent and dotted right tab when the document lacks it.
    QString levelStyle(int level, double tabPosition)
    {
        const QString name = QStringLiteral("TOC Level %1").arg(level);
        if (m_data.paragraphStyleByName(name))
            return name;
        qv::model::ParagraphStyle& added = m_fragment.styles.paragraphStyleNamed(name);
        added.para.leftIndent = (level - 1) * kLevelIndent;
        qv::core::TabStop stop;
        stop.position = std::max(tabPosition, kMinTabPosition);
        stop.align = qv::core::TabAlignment::right;
        stop.alignOn = u'.';
        stop.leader = QStringLiteral(".");
        added.para.tabs = qv::core::TabStops { stop };
        return name;
    }

    const qv::model::DocumentData& m_data;
    qv::model::StoryFragment m_fragment;
    QString m_style; ///< style of the paragraph being written
    bool m_open = false; ///< a paragraph is being written
};

} // namespace

qv::model::StoryFragment TocService::buildFragment(
    const qv::model::TocSpec& spec, const QList<TocEntry>& entries, double tabPosition) const
{
    if (!m_document)
        return {};
    const std::shared_ptr<const qv::model::DocumentData> data = m_document->data();
    TocWriter writer(*data);
    if (!spec.title.isEmpty())
        writer.title(spec.title, spec.titleStyle);
    for (const TocEntry& entry : entries)
        writer.entry(entry, levelOf(spec, entry.levelIndex), tabPosition);
    return writer.finish();
}

double TocService::tabPosition(Id story) const
{
    if (!m_document)
        return kDefaultTabPosition;
    const std::shared_ptr<const qv::model::DocumentData> data = m_document->data();
    const qv::model::Story* record = data->story(story);
    const qv::model::PageObject* frame
        = record && !record->frames.isEmpty() ? data->object(record->frames.constFirst()) : nullptr;
    if (!frame)
        return kDefaultTabPosition;
    const qv::model::TextFrameOptions options = data->appearance(*frame).textFrame;
    double width = options.columnWidth;
    if (!options.fixedColumnWidth) {
        const int columns = std::max(1, options.columns);
        width = (qv::model::objectBounds(*frame).width() - options.insets.left - options.insets.right
                    - (columns - 1) * options.gutter)
            / columns;
    }
    // Not greater, so that a width that is no number falls back too.
    return width > kMinTabPosition ? width : kDefaultTabPosition;
}

} // namespace qv::services
