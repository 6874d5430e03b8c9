#pragma once

// The export benchmarks' 200-page book: A4, one 180 x 267 mm frame a page, about 5 400 characters of
// English prose a page, 10 on 12 point justified serif with hyphenation, threaded through every page.

#include "ProseCorpus.h"

#include "../support/DocumentBuilder.h"
#include "model/ParaProps.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/NewDocument.h"
#include "model/story/Story.h"
#include "model/story/StoryText.h"
#include "model/story/TextAttributes.h"

#include <memory>

namespace qv::bench {

inline constexpr int kExportBookPages = 200;
inline constexpr int kExportBookCharactersPerPage = 5400;

/// The book's document: one story of licence prose in DejaVu Serif 10 on 12, justified and
/// hyphenated, threaded through one frame on each of `pages` pages.
inline std::unique_ptr<model::Document> exportBookDocument(int pages = kExportBookPages)
{
    constexpr QSizeF kA4(595.276, 841.89);
    constexpr double kMm = 72 / 25.4;
    const QRectF frameRect((210 - 180) / 2.0 * kMm, (297 - 267) / 2.0 * kMm, 180 * kMm, 267 * kMm);
    model::NewDocumentOptions options;
    options.settings.pageSize = kA4;
    options.settings.facingPages = false;
    options.settings.title = QStringLiteral("A threaded book");
    options.pages = pages;
    auto document = std::make_unique<model::Document>(options);
    DocumentBuilder builder(*document);

    const QStringList prose = test::allLicenceProse(20, 400);
    QStringList paragraphs;
    qsizetype length = 0;
    for (qsizetype i = 0; length < qsizetype(pages) * kExportBookCharactersPerPage; ++i) {
        paragraphs.append(prose.at(i % prose.size()));
        length += paragraphs.constLast().size() + 1;
    }
    const core::Id story = builder.addStory(paragraphs.join(QChar(model::kParagraphSeparator)));
    model::CharProps body;
    body.fontFamily = QStringLiteral("DejaVu Serif");
    body.size = 10;
    body.leading = 12;
    model::ParaProps para;
    para.alignment = core::Alignment::justifyLeft;
    para.hyphenate = true;
    builder.build([&](model::Draft& draft) {
        model::Story& text = *draft.story(story);
        text.mapCharAttrs(0, text.length(), [&](const model::CharAttrPtr&) {
            return model::makeCharAttr(model::CharAttr { 0, body });
        });
        for (int i = 0; i < text.paragraphCount(); ++i)
            text.setParaAttr(i, model::makeParaAttr(0, para));
    });
    // Every frame in one step: a step a frame would commit the growing document once a page.
    const model::PageObject frameObject = model::makeRectObject(model::ObjectKind::textFrame, frameRect);
    builder.build([&](model::Draft& draft) {
        for (int page = 0; page < pages; ++page) {
            const core::Id frame = builder.addObjectTo(draft, frameObject, page);
            draft.story(story)->frames.append(frame);
            draft.object(frame)->story = story;
        }
    });
    return document;
}

} // namespace qv::bench
