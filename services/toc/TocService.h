#pragma once

// Tables of contents: the paragraphs of chosen paragraph styles found in a document's stories,
// put in reading order by where they stand on the pages, and written with their page numbers
// into the story of a text frame, each generation or update one undo step. The definitions live
// in the document's settings, so a table can be generated again later.

#include "core/Id.h"
#include "model/DocumentSettings.h"
#include "model/fragments/Fragments.h"
#include "services/OpResult.h"

#include <QList>
#include <QString>

namespace qv::model {
class Document;
}

namespace qv::services {

class LayoutService;

/// One paragraph a table of contents lists.
struct TocEntry
{
    qv::core::Id story = qv::core::kNoId; ///< story of the paragraph
    int paragraph = 0; ///< index of the paragraph in its story
    int start = 0; ///< story position of its first character
    int level = 1; ///< entry level, at least 1
    QString text; ///< the paragraph's text, cleaned to one line
    qv::core::Id page = qv::core::kNoId; ///< page the paragraph starts on; 0 when not known
    int pageIndex = -1; ///< that page's index in the document; -1 when not known
    QString pageText; ///< the page number as printed there; empty when not known
    int levelIndex = 0; ///< index of the definition's level that took the paragraph
};

/// The tables of contents of one open document. Holds plain pointers to the document and its
/// layout service (may be null), which outlive it. Every operation runs on the GUI thread and
/// starts from the document's current snapshot.
class TocService
{
public:
    /// Undo label of `insert`.
    static constexpr char kInsertLabel[] = "Table of Contents";
    /// Undo label of `update`.
    static constexpr char kUpdateLabel[] = "Update Table of Contents";
    /// Undo label of `updateAll`.
    static constexpr char kUpdateAllLabel[] = "Update Tables of Contents";

    /// Works on `document`, with page numbers from `layout` when not null.
    TocService(qv::model::Document* document, LayoutService* layout);

    /// Generates the table `spec` into `story` as the undo step "Table of Contents".
    OpResult insert(qv::model::TocSpec spec, qv::core::Id story, qv::core::Id* tocId = nullptr);
    /// Stores `spec` as the table of `story` and writes its text there, as one undo step
    /// `undoLabel`; the stored definition's id goes to `*tocId` when not null. A second pass takes
    /// the page numbers of the layout once the new text is in, when the layout is complete.
    OpResult generate(qv::model::TocSpec spec, qv::core::Id story, const QString& undoLabel,
        qv::core::Id* tocId = nullptr);
    /// Generates the stored table `toc` again, as the undo step "Update Table of Contents".
    OpResult update(qv::core::Id toc);
    /// Updates every stored table, all as one undo step; the number of updates that ended well.
    int updateAll();
    /// The stored table written into `story` or into the main story a cell or footnote story
    /// belongs to; 0 when none.
    qv::core::Id tocForStory(qv::core::Id story) const;

    /// The paragraphs `spec` takes, in reading order: by page, the stories on a page by the top,
    /// then the left of their first paragraph there, each story's paragraphs in text order;
    /// paragraphs without a known page last.
    QList<TocEntry> collectEntries(const qv::model::TocSpec& spec) const;
    /// The styled text of the table: the title and one paragraph per entry, with the styles
    /// "TOC Title" and "TOC Level n" in its style sheet when the document lacks them.
    qv::model::StoryFragment buildFragment(
        const qv::model::TocSpec& spec, const QList<TocEntry>& entries, double tabPosition) const;
    /// The right tab stop for page numbers in `story`: the column width of its first frame, or
    /// 360 pt when there is none or it is 36 pt or narrower.
    double tabPosition(qv::core::Id story) const;

private:
    qv::model::Document* m_document = nullptr;
    LayoutService* m_layout = nullptr;
};

} // namespace qv::services
