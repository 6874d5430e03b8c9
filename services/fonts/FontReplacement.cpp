// Replacing one font by another throughout a document: styles first, then the text still set in
// the old font, as one undo step.

#include "services/fonts/FontListService.h"

#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/UndoMacro.h"
#include "services/fonts/DocumentFaces_p.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FontRegistry.h"

namespace qv::services {

namespace {

/// Label of the one undo step a replacement makes.
const QString kReplaceFontLabel = QStringLiteral("Replace Font");

/// Which faces a replacement takes and the style each one gets.
class FaceReplacement
{
public:
    FaceReplacement(const FontFace& from, const FontFace& to, const FontListService& fonts,
        const qv::text::FontRegistry& registry)
        : m_from(from)
        , m_to(to)
        , m_fonts(fonts)
        , m_registry(registry)
    { }

    /// The target family.
    const QString& family() const { return m_to.family; }

    /// True when `face` is the face to replace: the same family, and the same style unless any
    /// style is replaced (names compared ignoring case).
    bool matches(const FontFace& face) const
    {
        return QString::compare(face.family, m_from.family, Qt::CaseInsensitive) == 0
            && (m_from.style.isEmpty()
                || QString::compare(face.style, m_from.style, Qt::CaseInsensitive) == 0);
    }

    /// The style that text now in `style` gets: the target style when both styles are named; the
    /// same style when the target family has it; else the target style, or the closest match.
    QString styleFor(const QString& style) const
    {
        if (!m_from.style.isEmpty() && !m_to.style.isEmpty())
            return m_to.style;
        if (m_registry.hasStyle(m_to.family, style))
            return style;
        return m_to.style.isEmpty() ? m_fonts.matchStyle(m_to.family, style) : m_to.style;
    }

private:
    const FontFace m_from;
    const FontFace m_to;
    const FontListService& m_fonts;
    const qv::text::FontRegistry& m_registry;
};

/// The paragraph and character styles that set the face to replace, written back with the new
/// one; the number of styles written.
int replaceInStyles(qv::model::Document& document, const FaceReplacement& replacement)
{
    const std::shared_ptr<const qv::model::DocumentData> data = document.data();
    int count = 0;
    for (const qv::model::ParagraphStyle& style : data->paragraphStyles) {
        if (!style.chars.fontFamily)
            continue;
        const FontFace face = paragraphStyleFace(*data, style);
        if (!replacement.matches(face))
            continue;
        qv::model::ParagraphStyle changed = style;
        changed.chars.fontFamily = replacement.family();
        changed.chars.fontStyle = replacement.styleFor(face.style);
        count += document.setParagraphStyleOptions(changed) ? 1 : 0;
    }
    for (const qv::model::CharacterStyle& style : data->characterStyles) {
        if (!style.props.fontFamily)
            continue;
        const FontFace face = characterStyleFace(*data, style);
        if (!replacement.matches(face))
            continue;
        qv::model::CharacterStyle changed = style;
        changed.props.fontFamily = replacement.family();
        if (style.props.fontStyle)
            changed.props.fontStyle = replacement.styleFor(face.style);
        count += document.setCharacterStyleOptions(changed) ? 1 : 0;
    }
    return count;
}

/// A stretch of one story that gets the target family in one style.
struct FaceRange
{
    qv::core::Id story = qv::core::kNoId;
    int start = 0;
    int length = 0;
    QString style;
};

/// The text still set in the face to replace, as ranges: a run right after a range of the same
/// story and new style lengthens it.
QList<FaceRange> rangesToReplace(const qv::model::DocumentData& data, const FaceReplacement& replacement)
{
    QList<FaceRange> ranges;
    forEachFaceRun(data, [&](const FaceRun& run) {
        if (!replacement.matches(run.face))
            return;
        const QString style = replacement.styleFor(run.face.style);
        if (!ranges.isEmpty()) {
            FaceRange& last = ranges.last();
            if (last.story == run.story && last.start + last.length == run.start && last.style == style) {
                last.length += run.length;
                return;
            }
        }
        ranges.append({ run.story, run.start, run.length, style });
    });
    return ranges;
}

int replaceInText(qv::model::Document& document, const FaceReplacement& replacement)
{
    int count = 0;
    for (const FaceRange& range : rangesToReplace(*document.data(), replacement)) {
        qv::model::CharProps props;
        props.fontFamily = replacement.family();
        props.fontStyle = range.style;
        count += document.applyCharProps(range.story, range.start, range.length, props) ? 1 : 0;
    }
    return count;
}

} // namespace

int FontListService::replaceFont(
    qv::model::Document* document, const FontFace& from, const FontFace& to, bool includeStyles)
{
    if (!document || from.family.isEmpty() || to.family.isEmpty() || document->isReadOnly())
        return 0;
    const FaceReplacement replacement(from, to, *this, *m_registry);
    UndoMacro macro(*document, kReplaceFontLabel, UndoMacro::kDeferred);
    int count = includeStyles ? replaceInStyles(*document, replacement) : 0;
    count += replaceInText(*document, replacement);
    macro.commit();
    if (count > 0 && m_preferences)
        m_preferences->addRecentFont(to.family);
    return count;
}

} // namespace qv::services
