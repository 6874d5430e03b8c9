/*
 * Checks how the fonts of a document are listed, matched and replaced. The fixture builds a
 * document whose text gets faces from overrides or from styles; fontsInDocument turns a snapshot
 * of it into one record per face, resolved against a font registry that tells whether the face is
 * missing and may be embedded. The service edits the live document in replaceFont and notes the
 * new family in the preferences it was given. Tests read the outcome back through facesOf, which
 * shows the effective face of the text whatever set it, and through the undo labels, which show
 * how many steps an edit made.
 */
#include "FsTypeFont.h"
#include "ServicesFixture.h"

#include "DocumentBuilder.h"

#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/fonts/FontListService.h"
#include "services/settings/Preferences.h"
#include "text/fonts/FontRegistry.h"

#include <QHash>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace qv::services;
using qv::core::Id;
using qv::model::CharProps;

// Without a style, fontStyle stays unset rather than empty, which leaves the style to whatever the
// properties are applied over.
CharProps faceProps(const QString& family, const std::optional<QString>& style = std::nullopt)
{
    CharProps props;
    props.fontFamily = family;
    props.fontStyle = style;
    return props;
}

CharProps styleOnly(const QString& style)
{
    CharProps props;
    props.fontStyle = style;
    return props;
}

/// A one-page document whose stories and styles the tests give fonts, and the font list over the
/// system's registry (the services tests see only the text tests' fonts: DejaVu, Liberation,
/// Linux Libertine and Lato; no Arial).
class FontListTest : public ::testing::Test
{
protected:
    Id addStory(const QString& text) { return builder.addStory(text); }
    /// Gives [start, start + length) of `story` the face as overrides.
    void setFace(Id story, int start, int length, const QString& family, const QString& style)
    {
        // A failed assertion here leaves only this helper; the calling test records the failure
        // and carries on.
        ASSERT_TRUE(document->applyCharProps(story, start, length, faceProps(family, style)));
    }
    Id addParagraphStyle(const QString& name, const CharProps& chars)
    {
        // Sets no basedOn; a test that needs a parent style fills in a ParagraphStyle itself.
        qv::model::ParagraphStyle style;
        style.name = name;
        style.chars = chars;
        return document->addParagraphStyle(style);
    }
    Id addCharacterStyle(const QString& name, const CharProps& props)
    {
        qv::model::CharacterStyle style;
        style.name = name;
        style.props = props;
        return document->addCharacterStyle(style);
    }
    // Takes a new snapshot on each call, so edits made since the last call are seen, and passes no
    // registry of its own.
    QList<DocumentFont> fonts() const { return FontListService::fontsInDocument(*document->data()); }
    /// The fonts of the text in `story`, run by run, as "family/style:length".
    QStringList facesOf(Id story) const
    {
        // Keeps the snapshot alive while text, a plain pointer into it, is in use.
        const std::shared_ptr<const qv::model::DocumentData> data = document->data();
        const qv::model::Story* text = data->story(story);
        QStringList faces;
        text->forEachRun(0, -1, [&](const qv::model::StoryRun& run) {
            // Combines the attributes of the paragraph holding the run with the run's own, so a
            // face that comes from a style shows up just like an override.
            const qv::core::CharFormat format
                = data->charFormat(text->paraAttr(text->paragraphAt(run.start)), run.attr);
            // Runs are not merged by face: two neighbours that differ only in underline give two
            // entries with the same family and style.
            faces.append(QStringLiteral("%1/%2:%3").arg(format.fontFamily, format.fontStyle).arg(run.length));
        });
        return faces;
    }

    // Members are built in this order and destroyed in reverse: the document must precede the
    // builder that refers to it, and the preferences the service that keeps a pointer to them.
    qv::test::SettingsFolder settings;
    std::unique_ptr<qv::model::Document> document = makePagedDocument(1);
    DocumentBuilder builder { *document };
    Preferences preferences;
    FontListService service { &preferences };
};

TEST_F(FontListTest, TheFontsOfADocumentAreItsTextsAndStylesOneRecordPerFaceInAnyCase)
{
    const Id first = addStory(QStringLiteral("Hello\u2029\u2029ab"));
    const Id second = addStory(QStringLiteral("World"));
    addStory(QString());
    // Position 5 and 6 are separators, so "ab" starts at 7. These five letters and the five of
    // "World" differ only in the case of their face, and so make one record of 10 characters in 2
    // stories.
    setFace(first, 0, 5, QStringLiteral("dejavu SANS"), QStringLiteral("BOOK"));
    setFace(first, 7, 2, QStringLiteral("DejaVu Sans"), QStringLiteral("Heavy"));
    setFace(second, 0, 5, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    CharProps sized;
    sized.size = 20;
    addParagraphStyle(QStringLiteral("Sized"), sized);
    // A paragraph style with no family of its own falls back to the default, Arial, and is
    // therefore listed as Arial/Bold.
    addParagraphStyle(QStringLiteral("Bold only"), styleOnly(QStringLiteral("Bold")));
    const Id serif
        = addParagraphStyle(QStringLiteral("Serif"), faceProps(QStringLiteral("Liberation Serif")));
    addParagraphStyle(QStringLiteral("Italic only"), styleOnly(QStringLiteral("Italic")));
    qv::model::ParagraphStyle derived;
    derived.name = QStringLiteral("Serif bold");
    // The family comes from the parent and only the style from here, which gives Liberation
    // Serif/Bold beside the parent's Liberation Serif/Regular.
    derived.basedOn = serif;
    derived.chars = styleOnly(QStringLiteral("Bold"));
    document->addParagraphStyle(derived);
    addCharacterStyle(QStringLiteral("Styled only"), styleOnly(QStringLiteral("Italic")));
    // The counterpart of the style above: a family alone is enough for a character style to count,
    // and its style is listed as Regular.
    addCharacterStyle(QStringLiteral("Lato"), faceProps(QStringLiteral("Lato")));

    QStringList seen;
    for (const DocumentFont& font : fonts()) {
        seen.append(QStringLiteral("%1/%2 %3 chars in %4 stories%5")
                        .arg(font.family, font.style)
                        .arg(font.characters)
                        .arg(font.stories.size())
                        .arg(font.inStyles ? QStringLiteral(", in styles") : QString()));
    }
    // Separators and empty paragraphs count nothing; the first spelling met names the record; a
    // style that sets only a size, and a character style that sets only a style, are no font.
    EXPECT_EQ(seen,
        QStringList({
            "Arial/Bold 0 chars in 0 stories, in styles",
            "Arial/Italic 0 chars in 0 stories, in styles",
            "dejavu SANS/BOOK 10 chars in 2 stories",
            "DejaVu Sans/Heavy 2 chars in 1 stories",
            "Lato/Regular 0 chars in 0 stories, in styles",
            "Liberation Serif/Bold 0 chars in 0 stories, in styles",
            "Liberation Serif/Regular 0 chars in 0 stories, in styles",
        }))
        << seen.join(u'\n').toStdString();
    // Index 2 is the merged "dejavu SANS/BOOK" record, which lists both stories once each, in the
    // order they were added.
    EXPECT_EQ(fonts().at(2).stories, QList<Id>({ first, second }));
}

TEST_F(FontListTest, MissingFacesNameWhatIsShownInTheirPlace)
{
    const Id story = addStory(QStringLiteral("abcdef"));
    setFace(story, 0, 2, QStringLiteral("No Such Family"), QStringLiteral("Bold"));
    setFace(story, 2, 2, QStringLiteral("DejaVu Sans"), QStringLiteral("Heavy"));
    // Written in lower case on purpose: the face is installed as Bold, and a difference in case
    // must not make it missing.
    setFace(story, 4, 2, QStringLiteral("dejavu sans"), QStringLiteral("bold"));
    const Id nimbus = addStory(QStringLiteral("g"));
    setFace(nimbus, 0, 1, QStringLiteral("Nimbus Sans"), QStringLiteral("Medium Italic"));
    const qv::text::FontRegistry& registry = qv::text::FontRegistry::instance();
    const QList<DocumentFont> list = fonts();
    // The records are picked by index below, which relies on their order by family and then style:
    // DejaVu Sans bold and Heavy, Nimbus Sans, No Such Family.
    ASSERT_EQ(list.size(), 4);
    const DocumentFont& bold = list.at(0);
    const DocumentFont& heavy = list.at(1);
    const DocumentFont& unknown = list.at(3);
    // Shown with a face of the family drawn from one of its foundries, named as the lists name it.
    EXPECT_TRUE(list.at(2).missing);
    EXPECT_EQ(list.at(2).substituteFamily, QStringLiteral("Nimbus Sans"));
    EXPECT_EQ(list.at(2).substituteStyle, QStringLiteral("Italic"));
    EXPECT_FALSE(bold.missing);
    EXPECT_TRUE(bold.substituteFamily.isEmpty());
    EXPECT_TRUE(heavy.missing);
    // The family is installed and only the style is not, so the substitute stays within the
    // family.
    EXPECT_FALSE(heavy.familyMissing);
    EXPECT_EQ(heavy.substituteFamily, QStringLiteral("DejaVu Sans"));
    // The expected style is asked of the registry, since it depends on which faces of the family
    // are there to choose from.
    EXPECT_EQ(heavy.substituteStyle, registry.resolveFace(heavy.family, heavy.style).style);
    EXPECT_TRUE(unknown.missing);
    EXPECT_TRUE(unknown.familyMissing);
    // With no face of the family to turn to, the registry's fallback family stands in.
    EXPECT_EQ(unknown.substituteFamily, registry.fallbackFamily());
    // Missing faces are reported as embeddable too, including the one whose family is unknown.
    for (const DocumentFont& font : list)
        EXPECT_TRUE(font.embeddable) << font.family.toStdString();

    QStringList missing;
    for (const DocumentFont& font : FontListService::missingFonts(*document->data()))
        missing.append(font.family + u'/' + font.style);
    // The same order as the full list, less the installed bold face.
    EXPECT_EQ(missing, QStringList({ "DejaVu Sans/Heavy", "Nimbus Sans/Medium Italic", "No Such Family/Bold" }));
}

TEST_F(FontListTest, AFaceWhoseLicenceBitsForbidEmbeddingIsNotEmbeddable)
{
    // Keyed by family because the list comes back in its own order, not in that of the cases.
    QHash<QString, bool> expected;
    // One letter per case, so that each test font formats exactly one character.
    const Id story = addStory(QString(int(std::size(qv::test::kFsTypeCases)), u'x'));
    int position = 0;
    for (const auto& [fsType, embeddable] : qv::test::kFsTypeCases) {
        const QString family = qv::test::installFsTypeFont(fsType);
        if (family.isEmpty())
            GTEST_SKIP() << "DejaVu Sans is not installed";
        // position moves on with each case: the first font gets [0, 1), the second [1, 2), and so
        // on.
        setFace(story, position++, 1, family, QStringLiteral("Regular"));
        expected.insert(family, embeddable);
    }
    // A registry made after the fonts were added, as the program's sees the fonts it starts with.
    const qv::text::FontRegistry registry(qv::text::systemFontSource());
    // The registry is passed explicitly because the shared instance may have been made before
    // these fonts were added.
    const QList<DocumentFont> list = FontListService::fontsInDocument(*document->data(), &registry);
    // Each case has a family of its own, so no two of them merge into one record.
    ASSERT_EQ(list.size(), qsizetype(std::size(qv::test::kFsTypeCases)));
    for (const DocumentFont& font : list) {
        SCOPED_TRACE(font.family.toStdString());
        ASSERT_TRUE(expected.contains(font.family));
        EXPECT_FALSE(font.missing);
        EXPECT_EQ(font.embeddable, expected.value(font.family));
        // Asking for a single face must agree with the record in the list.
        EXPECT_EQ(faceEmbeddable(registry, font.family, font.style), expected.value(font.family));
    }
}

TEST_F(FontListTest, MatchStyleTakesTheRegistrysSpellingOrTheFaceItResolvesTo)
{
    const QStringList dejaVu = service.stylesOf(QStringLiteral("dejavu sans"));
    ASSERT_TRUE(dejaVu.contains(QStringLiteral("Bold"))) << dejaVu.join(u',').toStdString();
    // An unknown family has no styles, rather than those of the family shown in its place.
    EXPECT_EQ(service.stylesOf(QStringLiteral("No Such Family")), QStringList());
    EXPECT_EQ(service.families(), qv::text::FontRegistry::instance().families());
    // Resolved up front, so that the table can expect whatever face the registry picks for a style
    // that DejaVu Sans lacks.
    const qv::text::ResolvedFace semibold = qv::text::FontRegistry::instance().resolveFace(
        QStringLiteral("DejaVu Sans"), QStringLiteral("Semibold"));
    // In order: a style in another case gets the registry's spelling; an unknown family leaves the
    // requested style as it is; a style the family lacks becomes the resolved face's; the last two
    // do the same for a family under several foundries.
    const struct
    {
        const char* family;
        const char* style;
        QString expected;
    } cases[] = {
        { "DejaVu Sans", "bOLD", QStringLiteral("Bold") },
        { "No Such Family", "Semibold", QStringLiteral("Semibold") },
        { "DejaVu Sans", "Semibold", semibold.style },
        // Nimbus Sans is listed under three foundries; its slanted faces under another than its
        // upright ones.
        { "Nimbus Sans", "Bold Oblique", QStringLiteral("Bold Italic") },
        { "nimbus sans", "Semibold Italic", QStringLiteral("Bold Italic") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_EQ(
            service.matchStyle(QString::fromLatin1(c.family), QString::fromLatin1(c.style)), c.expected);
    }
    // What matchStyle falls back to must be one of the listed styles, so that it can be found in a
    // list made by stylesOf.
    EXPECT_TRUE(dejaVu.contains(semibold.style));
}

TEST_F(FontListTest, RecentFontsLeaveOutFamiliesNoLongerInstalledButKeepThemStored)
{
    qv::test::SignalLog log;
    QObject::connect(
        &service, &FontListService::recentFontsChanged, [&] { log.add(QStringLiteral("recent")); });
    service.addRecentFont(QStringLiteral("Lato"));
    service.addRecentFont(QStringLiteral("No Such Family"));
    // The spaces and the lower case are stored as given, yet the family still counts as installed
    // when the list is read.
    service.addRecentFont(QStringLiteral(" dejavu sans "));
    // Newest first. The unknown family is filtered out on reading only, so it would show again
    // once installed.
    EXPECT_EQ(service.recentFonts(), QStringList({ " dejavu sans ", "Lato" }));
    EXPECT_EQ(preferences.recentFonts(), QStringList({ " dejavu sans ", "No Such Family", "Lato" }));
    // One signal per call, also for the family that recentFonts leaves out.
    EXPECT_EQ(log.take().size(), 3);
    // Without preferences there is nowhere to store the names: adding one does nothing and the
    // list stays empty.
    FontListService without(nullptr);
    without.addRecentFont(QStringLiteral("Lato"));
    EXPECT_TRUE(without.recentFonts().isEmpty());
}

TEST_F(FontListTest, ReplacingAFontChangesEachRangeOnceAsOneUndoStep)
{
    const Id story = addStory(QStringLiteral("aaabbbcccddd\u2029eee"));
    setFace(story, 0, 12, QStringLiteral("DejaVu Sans"), QStringLiteral("Book"));
    // Sets the underline alone, which splits the run of "aaabbb" in two without touching its face.
    CharProps underline;
    underline.underline = true;
    ASSERT_TRUE(document->applyCharProps(story, 3, 3, underline));
    setFace(story, 6, 3, QStringLiteral("Lato"), QStringLiteral("Regular"));
    setFace(story, 9, 3, QStringLiteral("DejaVu Sans"), QStringLiteral("Bold"));
    // The separator is at 12 and gets no override, so it keeps Arial/Regular and appears as a run
    // of its own in the expected faces.
    setFace(story, 13, 3, QStringLiteral("dejavu sans"), QStringLiteral("Bold"));
    // Kept to show that a single undo brings back all three ranges.
    const QStringList before = facesOf(story);
    const int steps = document->undoLabels().size();

    // Any style of the family: "aaabbb" is one range although the runs differ in underline, "ddd"
    // and "eee" are two as the paragraph separator parts them; the styles carry over (Liberation
    // Serif has no "Book", but it is a regular style, which the family has).
    EXPECT_EQ(service.replaceFont(document.get(), { QStringLiteral("DEJAVU SANS"), {} },
                  { QStringLiteral("Liberation Serif"), {} }, false),
        3);
    EXPECT_EQ(facesOf(story),
        QStringList({ "Liberation Serif/Book:3", "Liberation Serif/Book:3", "Lato/Regular:3",
            "Liberation Serif/Bold:3", "Arial/Regular:1", "Liberation Serif/Bold:3" }));
    EXPECT_EQ(document->undoLabels().size(), steps + 1);
    EXPECT_EQ(document->undoText(), QStringLiteral("Replace Font"));
    EXPECT_EQ(preferences.recentFonts().value(0), QStringLiteral("Liberation Serif"));
    // Also puts the DejaVu faces back for the second replacement, which would otherwise find
    // nothing.
    ASSERT_TRUE(document->undo());
    EXPECT_EQ(facesOf(story), before);

    // Both styles named: the target style is set even where the target family lacks it.
    EXPECT_EQ(service.replaceFont(document.get(), { QStringLiteral("DejaVu Sans"), QStringLiteral("bold") },
                  { QStringLiteral("Lato"), QStringLiteral("No Such Style") }, false),
        2);
    // Only "ddd" and "eee" are bold, hence 2; entry 3 is "ddd", after the two halves of "aaabbb"
    // and the Lato run.
    EXPECT_EQ(facesOf(story).at(3), QStringLiteral("Lato/No Such Style:3"));
}

TEST_F(FontListTest, ReplacingAFontInStylesLeavesTheTextTheyFormat)
{
    const Id body = addParagraphStyle(QStringLiteral("Body"), faceProps(QStringLiteral("DejaVu Sans")));
    const Id emphasis
        = addCharacterStyle(QStringLiteral("Emphasis"), faceProps(QStringLiteral("DejaVu Sans")));
    const Id strong = addCharacterStyle(
        QStringLiteral("Strong"), faceProps(QStringLiteral("DejaVu Sans"), QStringLiteral("Bold")));
    addCharacterStyle(QStringLiteral("Other"), faceProps(QStringLiteral("Lato")));
    const Id story = addStory(QStringLiteral("styled text"));
    // The empty range at 0 still formats the whole paragraph that holds it, as the faces checked
    // below show.
    ASSERT_TRUE(document->applyParagraphStyle(story, 0, 0, body, qv::model::ClearOverrides::all));
    ASSERT_TRUE(document->applyCharacterStyle(story, 0, 6, emphasis, false));

    // The last argument extends the replacement to styles. The three changes are the styles body,
    // emphasis and strong; the text has no overrides and adds nothing to the count.
    EXPECT_EQ(service.replaceFont(document.get(), { QStringLiteral("DejaVu Sans"), {} },
                  { QStringLiteral("Liberation Sans"), {} }, true),
        3);
    const std::shared_ptr<const qv::model::DocumentData> data = document->data();
    EXPECT_EQ(data->paragraphStyle(body)->chars.fontFamily, QStringLiteral("Liberation Sans"));
    // The paragraph style named no style of its own, but the replacement writes the one it
    // resolved to.
    EXPECT_EQ(data->paragraphStyle(body)->chars.fontStyle, QStringLiteral("Regular"));
    EXPECT_EQ(data->characterStyle(emphasis)->props.fontFamily, QStringLiteral("Liberation Sans"));
    // A character style leaves its style unset, so it goes on taking that of the text it is
    // applied to.
    EXPECT_EQ(data->characterStyle(emphasis)->props.fontStyle, std::nullopt);
    EXPECT_EQ(data->characterStyle(strong)->props.fontStyle, QStringLiteral("Bold"));
    EXPECT_EQ(data->characterStyleByName(QStringLiteral("Other"))->props.fontFamily, QStringLiteral("Lato"));
    // "styled" has the character style and the other five characters only the paragraph style;
    // both now show the new family.
    EXPECT_EQ(facesOf(story), QStringList({ "Liberation Sans/Regular:6", "Liberation Sans/Regular:5" }));
    // The new look comes from the styles alone: replacing must not write overrides into the text.
    EXPECT_FALSE(data->hasCharOverrides(story, 0, 11));
    EXPECT_EQ(document->undoText(), QStringLiteral("Replace Font"));
}

TEST_F(FontListTest, AReplacementThatFindsNothingOrIsRefusedChangesNothing)
{
    const Id story = addStory(QStringLiteral("text"));
    setFace(story, 0, 4, QStringLiteral("Lato"), QStringLiteral("Regular"));
    // Compared at the end, after all the calls, to show that none of them left an undo step.
    const int steps = document->undoLabels().size();
    const FontFace dejaVu { QStringLiteral("DejaVu Sans"), {} };
    const FontFace lato { QStringLiteral("Lato"), {} };
    // No text or style uses DejaVu Sans. The calls after it give no document, no font to find and
    // no font to put in its place.
    EXPECT_EQ(service.replaceFont(document.get(), dejaVu, lato, true), 0);
    EXPECT_EQ(service.replaceFont(nullptr, lato, dejaVu, true), 0);
    EXPECT_EQ(service.replaceFont(document.get(), {}, dejaVu, true), 0);
    EXPECT_EQ(service.replaceFont(document.get(), lato, {}, true), 0);
    document->setReadOnly(true);
    // This face does occur in the text, so the 0 comes from the document being read-only.
    EXPECT_EQ(service.replaceFont(document.get(), lato, dejaVu, true), 0);
    // A refused edit must not leave a macro open, or later edits would be gathered into it.
    EXPECT_FALSE(document->isInMacro());
    EXPECT_EQ(document->undoLabels().size(), steps);
    // The target family is noted as recent only when something was replaced.
    EXPECT_TRUE(preferences.recentFonts().isEmpty());
    EXPECT_EQ(facesOf(story), QStringList({ "Lato/Regular:4" }));
}

} // namespace
