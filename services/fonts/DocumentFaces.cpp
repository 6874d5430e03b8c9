/*
 * Turns a document's story text and its styles into the family and style names they ask for,
 * without looking at installed fonts. The run walk resolves each run's format and hands the face
 * to a callback, while the two style functions read a style's merged properties and fill in what
 * is unset.
 */
#include "services/fonts/DocumentFaces_p.h"

#include "core/CharFormat.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"

namespace qv::services {

void forEachFaceRun(const qv::model::DocumentData& data, const std::function<void(const FaceRun&)>& visit)
{
    // A face depends on the paragraph's style and the run's attributes only; neighbouring runs
    // mostly share both, and resolving a whole format each time is most of the cost.
    qv::core::Id lastStyle = qv::core::kNoId;
    std::shared_ptr<const qv::model::CharAttr> lastRun; // held, so that its address is not reused
    // Needed for the first run: with no paragraph style and null attributes it equals the initial
    // values above, and would otherwise be reported with an empty face.
    bool known = false;
    FontFace face;
    for (const qv::core::Id id : data.storyIds()) {
        const qv::model::Story* story = data.story(id);
        if (!story || story->length() == 0)
            continue;
        const int paragraphs = story->paragraphCount();
        for (int p = 0; p < paragraphs; ++p) {
            const qv::model::StoryParagraph paragraph = story->paragraph(p);
            if (paragraph.length == 0)
                continue;
            story->forEachRun(paragraph.start, paragraph.start + paragraph.length,
                [&](const qv::model::StoryRun& run) {
                    const qv::core::Id style = paragraph.attr ? paragraph.attr->style : qv::core::kNoId;
                    // Attributes compare by address, so equal ones held in separate objects are
                    // merely resolved again.
                    if (!known || style != lastStyle || run.attr != lastRun) {
                        const qv::core::CharFormat format = data.charFormat(paragraph.attr, run.attr);
                        face = { format.fontFamily, format.fontStyle };
                        lastStyle = style;
                        lastRun = run.attr;
                        known = true;
                    }
                    visit({ id, run.start, run.length, face });
                });
        }
    }
}

FontFace paragraphStyleFace(const qv::model::DocumentData& data, const qv::model::ParagraphStyle& style)
{
    const qv::model::CharProps merged = data.paragraphStyleCharProps(style.id);
    const qv::core::CharFormat defaults;
    // Each name falls back on its own: a chain that sets only "Bold" gives "Arial" with "Bold".
    return { merged.fontFamily.value_or(defaults.fontFamily), merged.fontStyle.value_or(defaults.fontStyle) };
}

FontFace characterStyleFace(const qv::model::DocumentData& data, const qv::model::CharacterStyle& style)
{
    const qv::model::CharProps merged = data.characterStyleProps(style.id);
    // An unset family stays empty because a character style then leaves the family to the text
    // beneath it.
    return { merged.fontFamily.value_or(QString()), merged.fontStyle.value_or(QStringLiteral("Regular")) };
}

} // namespace qv::services
