// The checks of story text run by run: RGB text, fonts that are missing or may not be embedded,
// text below the smallest size.

#include "services/preflight/checks/Collector_p.h"

#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/preflight/PreflightTexts_p.h"

#include <QHash>
#include <QSet>

namespace qv::services::preflight {

namespace {

/// How far below the smallest size text may be before it is reported: what is typed as that
/// size passes.
constexpr double kTextSizeTolerance = 0.000001;

/// Asks `test` once per font key; an empty test answers true.
class FontAnswers
{
public:
    explicit FontAnswers(const PreflightFonts::Test& test)
        : m_test(test)
    { }

    bool answer(const QString& key, const QString& family, const QString& style)
    {
        const auto it = m_known.constFind(key);
        if (it != m_known.constEnd())
            return *it;
        const bool yes = !m_test || m_test(family, style);
        m_known.insert(key, yes);
        return yes;
    }

private:
    const PreflightFonts::Test& m_test;
    QHash<QString, bool> m_known;
};

/// The state of the text step over the whole run and within one story.
class TextStep
{
public:
    explicit TextStep(Collector& run)
        : m_run(run)
        , m_installed(run.input.fonts.installed)
        , m_embeddable(run.input.fonts.embeddable)
    { }

    void checkStory(core::Id id, const model::Story& story)
    {
        m_missingReported.clear();
        m_rgbReported = false;
        for (int i = 0; i < story.paragraphCount(); ++i) {
            const model::StoryParagraph paragraph = story.paragraph(i);
            if (paragraph.length == 0)
                continue;
            m_smallReported = false;
            story.forEachRun(paragraph.start, paragraph.start + paragraph.length,
                [&](const model::StoryRun& run) { checkRun(id, paragraph, run); });
        }
    }

private:
    void checkRun(core::Id story, const model::StoryParagraph& paragraph, const model::StoryRun& run)
    {
        const core::CharFormat format = m_run.data.charFormat(paragraph.attr, run.attr);
        checkRgb(story, run, format);
        if (m_run.isOn(kMissingFontRule) || m_run.isOn(kFontNotEmbeddableRule))
            checkFont(story, run, format);
        checkSize(story, run, format);
    }

    /// Only the first RGB run of a story is reported.
    void checkRgb(core::Id story, const model::StoryRun& run, const core::CharFormat& format)
    {
        if (!m_run.isOn(kRgbColorRule) || m_rgbReported || m_run.isFull(kRgbColorRule))
            return;
        if (format.fillColor.space != core::ColorSpace::rgb
            && format.strokeColor.space != core::ColorSpace::rgb)
            return;
        m_rgbReported = true;
        m_run.rgbTextFound = true;
        PreflightIssue issue = m_run.makeIssue(kRgbColorRule,
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Text in an RGB color")),
            text(QT_TRANSLATE_NOOP(
                "qv::services::Preflight", "The profile allows CMYK, gray and spot colors only.")));
        m_run.locateText(issue, story, run.start, run.length);
        m_run.add(issue);
    }

    /// A missing font is reported once a story, a font that may not be embedded once a run.
    void checkFont(core::Id story, const model::StoryRun& run, const core::CharFormat& format)
    {
        const QString& family = format.fontFamily;
        const QString& style = format.fontStyle;
        const QString key = family + u'\n' + style;
        PreflightIssue issue;
        if (m_installed.answer(key, family, style)) {
            if (!m_run.isOn(kFontNotEmbeddableRule) || m_notEmbeddableReported.contains(key)
                || m_embeddable.answer(key, family, style))
                return;
            m_notEmbeddableReported.insert(key);
            issue = m_run.makeIssue(kFontNotEmbeddableRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 %2 may not be embedded"))
                    .arg(family, style),
                text(QT_TRANSLATE_NOOP("qv::services::Preflight",
                    "The font's license bits forbid embedding it in a PDF or a package.")));
        } else {
            if (!m_run.isOn(kMissingFontRule) || m_missingReported.contains(key))
                return;
            m_missingReported.insert(key);
            issue = m_run.makeIssue(kMissingFontRule,
                text(QT_TRANSLATE_NOOP("qv::services::Preflight", "%1 %2 is not installed"))
                    .arg(family, style));
        }
        issue.subject = family + u' ' + style;
        m_run.locateText(issue, story, run.start, run.length);
        m_run.add(issue);
    }

    /// At most one small-text finding a paragraph.
    void checkSize(core::Id story, const model::StoryRun& run, const core::CharFormat& format)
    {
        const double least = m_run.profile.minTextSize;
        if (!m_run.isOn(kSmallTextRule) || m_smallReported || !(format.size < least - kTextSizeTolerance)
            || m_run.isFull(kSmallTextRule))
            return;
        m_smallReported = true;
        PreflightIssue issue = m_run.makeIssue(kSmallTextRule,
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "Text of %1 pt")).arg(numberText(format.size)),
            text(QT_TRANSLATE_NOOP("qv::services::Preflight", "The profile asks for at least %1 pt."))
                .arg(numberText(least)));
        m_run.locateText(issue, story, run.start, run.length);
        m_run.add(issue);
    }

    Collector& m_run;
    FontAnswers m_installed;
    FontAnswers m_embeddable;
    QSet<QString> m_notEmbeddableReported; ///< for the whole run
    QSet<QString> m_missingReported; ///< for the story
    bool m_rgbReported = false; ///< for the story
    bool m_smallReported = false; ///< for the paragraph
};

} // namespace

void checkText(Collector& run)
{
    TextStep step(run);
    for (const core::Id id : run.data.storyIds()) {
        if (run.cancelled())
            return;
        const model::Story* story = run.data.story(id);
        if (story && story->length() > 0)
            step.checkStory(id, *story);
    }
}

} // namespace qv::services::preflight
