#pragma once

// A small set of open documents for the find and change tests: documents with text frames on
// their pages, a selection for each, and the context a session would hand the service.

#include "ModelFixtures.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/find/FindChange.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// Open documents, each with its selection, and the find context over them.
class FindFixture : public ::testing::Test
{
protected:
    using Document = qv::model::Document;
    using FindChange = qv::services::FindChange;
    using Id = qv::core::Id;

    FindFixture() { openDocument(); }

    /// Opens another document of three pages; the first one opened is the active one.
    Document& openDocument()
    {
        documents.push_back(makePagedDocument(3));
        selections.push_back(std::make_unique<qv::model::Selection>());
        selections.back()->setDocument(documents.back().get());
        return *documents.back();
    }

    Document& doc(size_t index = 0) { return *documents.at(index); }
    qv::model::Selection& selectionOf(size_t index = 0) { return *selections.at(index); }

    /// A text frame on the page at `pageIndex` of `document` showing `text` (line feeds end
    /// paragraphs); the frame's story.
    Id addStory(const QString& text, int pageIndex = 0, Document* document = nullptr)
    {
        Document& target = document ? *document : doc();
        const Id frame = target.addObject(qv::model::makeRectObject(qv::model::ObjectKind::textFrame,
                                              QRectF(10, 10 + 20 * frameCount++, 200, 15)),
            pageAt(target, pageIndex), true);
        EXPECT_NE(frame, 0) << target.lastError().toStdString();
        const Id story = target.data()->object(frame)->story;
        EXPECT_TRUE(target.insertText(story, 0, text, false, std::nullopt));
        return story;
    }

    /// The first frame of a story.
    Id frameOf(Id story, Document* document = nullptr) const
    {
        return (document ? *document : *documents.front()).data()->story(story)->frames.constFirst();
    }

    QString textOf(Id story, size_t index = 0) const { return documents.at(index)->data()->story(story)->plainText(); }

    /// The context a session would make, with `active` the active document.
    qv::services::FindContext context(size_t active = 0)
    {
        qv::services::FindContext made;
        for (const auto& document : documents)
            made.documents.append(document.get());
        made.active = documents.at(active).get();
        made.selectionOf = [this](Document* document) -> qv::model::Selection* {
            for (size_t i = 0; i < documents.size(); ++i) {
                if (documents[i].get() == document)
                    return selections[i].get();
            }
            return nullptr;
        };
        made.activate = [this](Document* document) { activated.append(document); };
        return made;
    }

    static FindChange::Query query(
        const QString& findText, const QString& changeText = {}, FindChange::Mode mode = FindChange::Mode::Text)
    {
        FindChange::Query made;
        made.mode = mode;
        made.findText = findText;
        made.changeText = changeText;
        return made;
    }

    static FindChange::Query grep(const QString& findText, const QString& changeText = {})
    {
        return query(findText, changeText, FindChange::Mode::Grep);
    }

    /// Every match, forward from the start (the text selections are cleared), until the search wraps.
    QList<qv::services::FindMatch> allMatches(FindChange& find)
    {
        for (const auto& selection : selections)
            selection->setText(0, 0, 0);
        QList<qv::services::FindMatch> matches;
        for (int guard = 0; guard < 1000; ++guard) {
            const qv::services::FindMatch match = find.findNext(true);
            if (match.isEmpty() || find.wrapped())
                break;
            matches.append(match);
        }
        return matches;
    }

    static QStringList texts(const QList<qv::services::FindMatch>& matches)
    {
        QStringList out;
        for (const qv::services::FindMatch& match : matches)
            out.append(match.captures.value(0));
        return out;
    }

    std::vector<std::unique_ptr<Document>> documents;
    std::vector<std::unique_ptr<qv::model::Selection>> selections;
    QList<Document*> activated;
    int frameCount = 0;
};
