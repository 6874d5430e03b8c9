#pragma once

// Self-contained copies of document content that can leave their document: styled text,
// page objects and tables, with the styles and swatches they use.

#include "core/Id.h"
#include "model/CharProps.h"
#include "model/ImageLink.h"
#include "model/PageObject.h"
#include "model/ParaProps.h"
#include "model/fragments/StyleSheet.h"
#include "model/Table.h"
#include "model/story/TextChunk.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace qv::model {

class DocumentData;
struct ObjectsFragment;
struct TableFragment;

/// One anchored item of a story fragment, at a U+FFFC of its text.
struct StoryAnchor
{
    int pos = 0; ///< position of the U+FFFC in the fragment's text
    AnchorKind kind = AnchorKind::inlineObject; ///< which list `index` points into
    int index = 0; ///< index into `inlineObjects`, `tables` or `footnotes`

    /// Member-wise comparison.
    friend bool operator==(const StoryAnchor&, const StoryAnchor&) = default;
};

/// Styled text with its tables, footnotes and inline objects; styles are referred to by name.
struct StoryFragment
{
    /// Character formatting of a stretch of text.
    struct Run
    {
        int length = 0; ///< characters covered
        QString style; ///< character style name; empty for none
        CharProps props; ///< the run's own overrides

        /// Member-wise comparison.
        friend bool operator==(const Run&, const Run&) = default;
    };

    /// Formatting of one paragraph.
    struct Paragraph
    {
        QString style; ///< paragraph style name; empty for none
        ParaProps props; ///< the paragraph's own overrides

        /// Member-wise comparison.
        friend bool operator==(const Paragraph&, const Paragraph&) = default;
    };

    QString text; ///< U+2029 ends a paragraph, U+2028 breaks a line, U+FFFC marks an anchored item
    QList<Run> runs; ///< character formatting from the start of `text`
    QList<Paragraph> paragraphs; ///< entry k formats paragraph k; the last one has no separator
    QList<StoryAnchor> anchors; ///< the anchored items
    QList<TableFragment> tables; ///< tables that `table` anchors index
    QList<StoryFragment> footnotes; ///< footnote texts that `footnote` anchors index
    QList<ObjectsFragment> inlineObjects; ///< objects that `inlineObject` anchors index
    bool hasEndFormat = false; ///< `endFormat` is present
    Run endFormat; ///< format of the end of the story; its length is not used
    StyleSheet styles; ///< the styles and swatches the fragment uses

    /// Appends cleaned text in one run of the style and overrides, merging with an equal last run.
    void appendText(const QString& text, const QString& style, const CharProps& props);
    /// Formats the current paragraph and ends it with a separator.
    void setParagraphFormat(const QString& style, const ParaProps& props);
    /// Formats the current, last paragraph without ending it.
    void setLastParagraphFormat(const QString& style, const ParaProps& props);
    /// Anchors a table at the end of the text.
    void appendTable(const TableFragment& table);
    /// Anchors a footnote at the end of the text.
    void appendFootnote(const StoryFragment& footnote);
    /// Anchors an inline object at the end of the text.
    void appendInlineObject(const ObjectsFragment& objects);

    /// Member-wise comparison.
    friend bool operator==(const StoryFragment&, const StoryFragment&);
};

/// A table record with the text of each cell.
struct TableFragment
{
    Table table; ///< the table record; ids are those of the source
    QList<StoryFragment> cells; ///< the text of each cell, in the order of `table.cells`

    /// Member-wise comparison.
    friend bool operator==(const TableFragment&, const TableFragment&) = default;
};

/// Page objects with their members, contents, stories, embedded files and styles.
struct ObjectsFragment
{
    /// One story of the fragment's objects.
    struct StoryEntry
    {
        qv::core::Id id = qv::core::kNoId; ///< the story's id in the fragment
        qint32 kind = 0; ///< the story's `StoryKind`
        StoryFragment content; ///< the whole story

        /// Member-wise comparison.
        friend bool operator==(const StoryEntry&, const StoryEntry&) = default;
    };

    QList<PageObject> objects; ///< each root followed by its members and frame contents, depth first
    QList<qv::core::Id> roots; ///< the top-level objects, in stacking order
    QList<StoryEntry> stories; ///< the stories of the objects, each once
    StyleSheet styles; ///< styles and swatches used
    QMap<qv::core::Id, EmbeddedFile> embedded; ///< embedded image files by source id
    QStringList layerNames; ///< the source document's layer names, in layer order

    /// Member-wise comparison.
    friend bool operator==(const ObjectsFragment&, const ObjectsFragment&) = default;
};

/// A fragment of plain text: line breaks become paragraph separators, U+FFFC and NUL go.
StoryFragment plainTextFragment(const QString& text);
/// The cleaning of `plainTextFragment`, for typed and pasted plain text.
QString cleanPlainText(const QString& text);
/// A table of default rows, equal columns over `width` and default cells, with empty cell texts.
TableFragment makeTable(int rows, int columns, double width);
/// A fragment holding one copy of `object` as its only root, cut loose from groups, stories and layers.
ObjectsFragment singleObjectFragment(const PageObject& object);

/// The styled text of a story range with its anchored items; `used` receives the style ids met.
StoryFragment extractText(
    const DocumentData& data, qv::core::Id story, int start, int length, UsedIds* used);
/// The objects' top-level groups with members, contents and stories; `used` receives the style ids met.
ObjectsFragment extractObjects(const DocumentData& data, const QList<qv::core::Id>& ids, UsedIds* used);

} // namespace qv::model

Q_DECLARE_METATYPE(qv::model::StoryFragment)
