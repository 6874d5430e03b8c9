#pragma once

// What document_info keeps from one call to the next: the content it built of the snapshot and
// layout view it described last. Both never change, and finding the fonts alone walks every run
// of every story, so a document described again unchanged answers at once.

#include "model/snapshot/DocumentData.h"
#include "services/fonts/FontListService.h"
#include "services/layout/LayoutView.h"

#include <QJsonObject>

#include <functional>
#include <memory>

namespace qv::headless {

/// The content of document_info for one snapshot and layout view, built once.
struct DescribeCache
{
    /// The snapshot and the layout view the content is that of; it is built again for others.
    std::weak_ptr<const qv::model::DocumentData> snapshot;
    std::weak_ptr<const qv::services::LayoutView> view; ///< see `snapshot`
    QJsonObject content; ///< what `build` made of them

    /// The content of `current` and `currentView`, built with `build` only when the cache holds
    /// another's.
    const QJsonObject& contentOf(const std::shared_ptr<const qv::model::DocumentData>& current,
        const std::shared_ptr<const qv::services::LayoutView>& currentView,
        const std::function<QJsonObject()>& build)
    {
        if (snapshot.lock() != current || view.lock() != currentView) {
            content = build();
            snapshot = current;
            view = currentView;
        }
        return content;
    }

    /// The fonts `current` uses, found again only when its stories or styles differ from those
    /// of the snapshot they were last found in: an edit of the settings, the pages or the
    /// objects leaves them, and finding them walks every run of every story.
    const QList<qv::services::DocumentFont>& fontsOf(const qv::model::DocumentData& current)
    {
        if (!fontsKnown || !fontStories.isSharedWith(current.stories) || fontStyleRevision != current.styleRevision) {
            fonts = qv::services::FontListService::fontsInDocument(current);
            fontStories = current.stories;
            fontStyleRevision = current.styleRevision;
            fontsKnown = true;
        }
        return fonts;
    }

    /// Keeps the pages' descriptions made so far for `current` when its pages, masters and the
    /// settings the page layout reads are those they were made of, else drops them; then pageAt()
    /// describes the pages of `current`.
    void startPagesOf(const qv::model::DocumentData& current)
    {
        const qv::model::DocumentSettings& settings = current.settings;
        if (!pagesKnown || !pageList.isSharedWith(current.pages) || !masterList.isSharedWith(current.masters)
            || pageSize != settings.pageSize || facingPages != settings.facingPages
            || allowShuffle != settings.allowShuffle || startPageNumber != settings.startPageNumber) {
            pages.clear();
            pageList = current.pages;
            masterList = current.masters;
            pageSize = settings.pageSize;
            facingPages = settings.facingPages;
            allowShuffle = settings.allowShuffle;
            startPageNumber = settings.startPageNumber;
            pagesKnown = true;
        }
    }

    /// The description of page `index` of the document startPagesOf() was given, by `describe`.
    /// Pages are described as far as they are asked for: an answer holds those that fit one
    /// message, and a description of every page of a long document would cost its pages' size.
    const QJsonObject& pageAt(int index, const std::function<QJsonObject(int)>& describe)
    {
        while (pages.size() <= index)
            pages.append(describe(int(pages.size())));
        return pages.at(index);
    }

    bool pagesKnown = false; ///< `pages` were made
    qv::model::PageList pageList; ///< the pages `pages` describe
    QList<qv::model::Master> masterList; ///< the masters `pages` name
    QSizeF pageSize; ///< the settings `pages` were made under
    bool facingPages = false; ///< see `pageSize`
    bool allowShuffle = false; ///< see `pageSize`
    int startPageNumber = 0; ///< see `pageSize`
    QList<QJsonObject> pages; ///< the first pages' descriptions, as far as `pageAt` was asked

    bool fontsKnown = false; ///< `fonts` were found
    qv::model::RecordMap<qv::model::Story> fontStories; ///< the stories `fonts` were found in
    quint64 fontStyleRevision = 0; ///< the style revision `fonts` were found under
    QList<qv::services::DocumentFont> fonts; ///< what `fontsOf` found last
};

} // namespace qv::headless
