/*
 * Exercises how a Document adds, changes, deletes, moves and loads swatches, along with the names,
 * messages and undo labels that result. The fixture adds one colour, Blue, before a test starts,
 * and small helper functions build the Swatch values handed to the document. Refused calls go
 * through isRefused with their expected message, while accepted calls are followed by reads of
 * doc.data(). The order of calls matters inside a test, because names already taken, undo steps
 * and the read-only flag carry over from one call to the next.
 */
#include "model/document/Document.h"
#include "model/document/Draft.h"
#include "model/snapshot/NewDocument.h"
#include "DocumentBuilder.h"
#include "RefusalCheck.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv::model;
using qv::core::Id;

namespace {

// Leaves kind and id at their defaults and sets just one colour channel, which is enough for tests
// that look at names and references rather than at colour values.
Swatch process(const QString& name)
{
    Swatch swatch;
    swatch.name = name;
    swatch.color.space = qv::core::ColorSpace::cmyk;
    swatch.color.c[0] = 1;
    return swatch;
}

// The tint is a percentage, so 50 means half strength. With the name left empty, addSwatch has to
// make one from the base and the percentage.
Swatch tintOf(Id base, double tint, const QString& name = {})
{
    Swatch swatch;
    swatch.kind = SwatchKind::tint;
    swatch.base = base;
    swatch.tint = tint;
    swatch.name = name;
    return swatch;
}

// Keeps the stops in the order given and does not sort them, so a test can hand over unsorted
// positions and see what the document makes of them.
Swatch gradientOf(const QList<std::pair<Id, double>>& stops)
{
    Swatch swatch;
    swatch.kind = SwatchKind::gradient;
    for (const auto& [id, position] : stops) {
        GradientStop stop;
        stop.swatch = id;
        stop.position = position;
        swatch.gradient.stops.append(stop);
    }
    return swatch;
}

class SwatchOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        blue = doc.addSwatch(process(QStringLiteral("Blue")));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use blue
        // without checking it again.
        ASSERT_NE(blue, Id(0));
    }

    // Dereferences the lookup unchecked, so the id must exist. A test that expects a swatch to be
    // gone compares doc.data()->swatch() with nullptr instead.
    const Swatch& swatch(Id id) const { return *doc.data()->swatch(id); }

    Document doc;
    Id blue = 0;
};

TEST_F(SwatchOperationsTest, RefusalsSetTheirMessageAndChangeNothing)
{
    // The tint and the gradient both refer to blue. The cases about cycles and about unsuitable
    // replacements below depend on these two references.
    const Id blueTint = doc.addSwatch(tintOf(blue, 50));
    const Id gradient = doc.addSwatch(gradientOf({ { blue, 0 }, { kPaperSwatch, 1 } }));
    ASSERT_NE(gradient, Id(0));
    const Id unknown = 9999;
    // Edits a copy of the stored swatch. The copy keeps its id, so setSwatch finds the original,
    // and the document itself is not touched before that call.
    auto changed = [&](Id id, const std::function<void(Swatch&)>& edit) {
        Swatch s = swatch(id);
        edit(s);
        return s;
    };
    Swatch builtIn = process(QStringLiteral("Ink"));
    builtIn.kind = SwatchKind::black;

    const QList<Refusal> refusals {
        { "add built-in kind", [&](Document& d) { return d.addSwatch(builtIn) != 0; },
            QStringLiteral("Only color, tint and gradient swatches can be added.") },
        { "add kind without a name",
            [&](Document& d) {
                Swatch s;
                s.kind = SwatchKind(42);
                return d.addSwatch(s) != 0;
            },
            QStringLiteral("Only color, tint and gradient swatches can be added.") },
        { "tint of none", [&](Document& d) { return d.addSwatch(tintOf(kNoneSwatch, 50)) != 0; },
            QStringLiteral("A tint needs a color swatch as its base.") },
        { "tint of gradient", [&](Document& d) { return d.addSwatch(tintOf(gradient, 50)) != 0; },
            QStringLiteral("A tint needs a color swatch as its base.") },
        { "one stop", [&](Document& d) { return d.addSwatch(gradientOf({ { blue, 0 } })) != 0; },
            QStringLiteral("A gradient needs at least two stops.") },
        { "stop of missing swatch",
            [&](Document& d) {
                // The first stop is valid, so the refusal can only come from the second one.
                return d.addSwatch(gradientOf({ { blue, 0 }, { unknown, 1 } })) != 0;
            },
            QStringLiteral("A gradient stop needs a color swatch.") },
        { "change missing",
            [&](Document& d) {
                Swatch s = process("X");
                // The id decides which swatch setSwatch changes, so it has to be set by hand on a
                // swatch that was never added.
                s.id = unknown;
                return d.setSwatch(s);
            },
            QStringLiteral("No such swatch.") },
        { "change built-in", [&](Document& d) { return d.setSwatch(swatch(kBlackSwatch)); },
            QStringLiteral("The built-in swatches cannot be changed.") },
        { "change to built-in kind",
            [&](Document& d) {
                return d.setSwatch(changed(blue, [](Swatch& s) { s.kind = SwatchKind::paper; }));
            },
            QStringLiteral("Not a swatch kind a user swatch can have.") },
        { "empty name",
            [&](Document& d) {
                // An empty name is refused with the same message as a name already in use.
                return d.setSwatch(changed(blue, [](Swatch& s) { s.name.clear(); }));
            },
            QStringLiteral("Another swatch has that name.") },
        { "taken name",
            [&](Document& d) {
                return d.setSwatch(changed(blue, [](Swatch& s) { s.name = "[Paper]"; }));
            },
            QStringLiteral("Another swatch has that name.") },
        { "tint of itself",
            [&](Document& d) {
                return d.setSwatch(changed(blueTint, [&](Swatch& s) { s.base = blueTint; }));
            },
            QStringLiteral("A tint needs another color swatch as its base.") },
        { "colour into a tint of its tint",
            [&](Document& d) {
                // Blue would become a tint of blueTint, whose base is blue, which closes a loop of
                // two swatches. The case before it covers the loop of one.
                return d.setSwatch(changed(blue, [&](Swatch& s) {
                    s.kind = SwatchKind::tint;
                    s.base = blueTint;
                }));
            },
            QStringLiteral("A tint needs another color swatch as its base.") },
        { "delete built-in", [&](Document& d) { return d.deleteSwatch(kBlackSwatch, blue); },
            QStringLiteral("The built-in swatches cannot be deleted.") },
        { "delete without replacement", [&](Document& d) { return d.deleteSwatch(blue, 0); },
            QStringLiteral("Choose another swatch as the replacement.") },
        { "delete replaced by itself", [&](Document& d) { return d.deleteSwatch(blue, blue); },
            QStringLiteral("Choose another swatch as the replacement.") },
        { "delete replaced by its tint", [&](Document& d) { return d.deleteSwatch(blue, blueTint); },
            QStringLiteral("The replacement is a tint of the swatch being deleted.") },
        { "delete replaced by a gradient using it",
            [&](Document& d) {
                // The gradient has a stop on blue, so as a replacement it would itself refer to
                // the deleted swatch.
                return d.deleteSwatch(blue, gradient);
            },
            QStringLiteral("The replacement uses the swatch being deleted.") },
        { "delete missing", [&](Document& d) { return d.deleteSwatch(unknown, blue); },
            QStringLiteral("No such swatch.") },
        { "move built-in", [&](Document& d) { return d.moveSwatch(kPaperSwatch, 8); },
            QStringLiteral("The built-in swatches stay first.") },
    };
    // All cases share one document, so a call that did change something could disturb the cases
    // after it.
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.name);
        EXPECT_TRUE(isRefused(doc, refusal.call, refusal.message));
    }

    // Comes last because the flag stays set and would hide the specific messages tested above.
    doc.setReadOnly(true);
    EXPECT_TRUE(isRefused(doc, [&](Document& d) { return d.addSwatch(process("Y")); },
        QStringLiteral("The document is read-only.")));
    // loadSwatches reports a refusal by an empty list, not by a zero id.
    EXPECT_TRUE(doc.loadSwatches({ process("Y") }).isEmpty());
}

TEST_F(SwatchOperationsTest, NewSwatchesAreNamedAndNumbered)
{
    // The cases run in order on one document and build on each other: the second 50% tint becomes
    // "Blue 50% 2" because the first took the plain name. The percentage is rounded for the name,
    // so 33.5 reads as 34%. A given name is kept unless it is taken, as with "Blue", which becomes
    // "Blue 2".
    const QList<std::pair<Swatch, QString>> cases {
        { tintOf(blue, 33.5), QStringLiteral("Blue 34%") },
        { tintOf(blue, 50), QStringLiteral("Blue 50%") },
        { tintOf(blue, 50), QStringLiteral("Blue 50% 2") },
        { tintOf(kPaperSwatch, 10), QStringLiteral("[Paper] 10%") },
        { tintOf(blue, 50, QStringLiteral("Sky")), QStringLiteral("Sky") },
        { process(QString()), QStringLiteral("New Swatch") },
        { process(QString()), QStringLiteral("New Swatch 2") },
        { process(QStringLiteral("Blue")), QStringLiteral("Blue 2") },
    };
    for (const auto& [given, name] : cases) {
        SCOPED_TRACE(name.toStdString());
        const Id id = doc.addSwatch(given);
        ASSERT_NE(id, Id(0)) << doc.lastError().toStdString();
        EXPECT_EQ(swatch(id).name, name);
    }
    EXPECT_EQ(doc.undoText(), QStringLiteral("New Swatch"));
    // Spaces at the ends are dropped before the comparison. "Blue" and "Blue 2" exist by now, so 3
    // is the next free number; a name of spaces alone counts as empty and falls back to "New
    // Swatch".
    EXPECT_EQ(doc.uniqueSwatchName(QStringLiteral("  Blue ")), QStringLiteral("Blue 3"));
    EXPECT_EQ(doc.uniqueSwatchName(QStringLiteral(" ")), QStringLiteral("New Swatch 3"));
}

TEST_F(SwatchOperationsTest, SpotNamesFollowTheSwatchAndStopsAreSorted)
{
    Swatch gold = process(QStringLiteral("Gold"));
    gold.kind = SwatchKind::spot;
    // A spot swatch is stored at full strength under its own name, so this 0.5 has to come back as
    // 1.0.
    gold.color.tint = 0.5;
    const Id id = doc.addSwatch(gold);
    EXPECT_EQ(swatch(id).color.spot, QStringLiteral("Gold"));
    EXPECT_EQ(swatch(id).color.tint, 1.0);
    // Taken as a copy, because the stored swatch may only change through setSwatch. Turning it
    // into a process colour must also clear the spot name.
    Swatch changed = swatch(id);
    changed.kind = SwatchKind::process;
    ASSERT_TRUE(doc.setSwatch(changed));
    EXPECT_TRUE(swatch(id).color.spot.isEmpty());
    EXPECT_EQ(doc.undoText(), QStringLiteral("Swatch Options"));

    // Two stops share position 0. Sorting by position gives 0, 0, 0.5, 1, and the stop with id 0
    // stays ahead of paper because it was given first. The id 0 is accepted in a stop here, unlike
    // the unknown id in the refusal test.
    Swatch gradient = gradientOf({ { blue, 1 }, { 0, 0 }, { kBlackSwatch, 0.5 }, { kPaperSwatch, 0 } });
    const Id g = doc.addSwatch(gradient);
    QList<Id> order;
    for (const GradientStop& stop : swatch(g).gradient.stops)
        order.append(stop.swatch);
    EXPECT_EQ(order, (QList<Id> { 0, kPaperSwatch, kBlackSwatch, blue })); // stable at equal positions
}

TEST_F(SwatchOperationsTest, DeletingRewritesEveryReferenceWithFallbacksForTints)
{
    const Id tint = doc.addSwatch(tintOf(blue, 40));
    const Id gradient = doc.addSwatch(gradientOf({ { blue, 0 }, { kPaperSwatch, 1 } }));
    Id object = 0;
    // Adds the two kinds of reference that live outside the swatch list, a character style and an
    // object fill, so that the deletion has to reach them as well.
    DocumentBuilder(doc).build(
        [&](Draft& draft) {
            CharacterStyle style;
            style.id = draft.newId();
            style.name = QStringLiteral("Blue Text");
            style.props.fillSwatch = blue;
            draft.data.characterStyles.append(style);
            PageObject rectangle;
            rectangle.id = object = draft.newId();
            rectangle.page = draft.data.pages.constFirst().id;
            rectangle.layer = draft.data.layers.constFirst().id;
            rectangle.props.fill = Paint { blue };
            draft.addObject(rectangle);
        },
        QStringLiteral("Setup"));

    // None is a valid fill for the style and the rectangle, but not for a tint or a gradient stop,
    // so those two fall back to black.
    ASSERT_TRUE(doc.deleteSwatch(blue, kNoneSwatch));
    EXPECT_EQ(doc.data()->swatch(blue), nullptr);
    EXPECT_EQ(doc.data()->object(object)->props.fill->swatch, kNoneSwatch);
    EXPECT_EQ(doc.data()->characterStyleByName(QStringLiteral("Blue Text"))->props.fillSwatch, kNoneSwatch);
    EXPECT_EQ(swatch(tint).base, kBlackSwatch); // a tint needs a colour
    EXPECT_EQ(swatch(gradient).gradient.stops.at(0).swatch, kBlackSwatch);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Delete Swatch"));

    // The undo restores blue and its references, so the second deletion starts from the same
    // state. Green is a colour, so the tint takes it directly without the fallback.
    ASSERT_TRUE(doc.undo());
    const Id green = doc.addSwatch(process(QStringLiteral("Green")));
    ASSERT_TRUE(doc.deleteSwatch(blue, green));
    EXPECT_EQ(swatch(tint).base, green);
    EXPECT_EQ(doc.data()->object(object)->props.fill->swatch, green);
}

TEST_F(SwatchOperationsTest, MovingClampsBehindTheBuiltInSwatches)
{
    // Index 0 is moved up to 4, the first place after the built-in swatches, instead of being
    // refused.
    ASSERT_TRUE(doc.moveSwatch(blue, 0));
    EXPECT_EQ(doc.data()->swatches.at(4).id, blue);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Move Swatch"));
    ASSERT_TRUE(doc.moveSwatch(blue, 1000));
    EXPECT_EQ(doc.data()->swatches.constLast().id, blue);
    const int steps = doc.undoLabels().size();
    // Blue is already last, so 999 is clamped to its present place. The call succeeds but must not
    // add an undo step.
    EXPECT_TRUE(doc.moveSwatch(blue, 999));
    EXPECT_EQ(doc.undoLabels().size(), steps);
}

TEST_F(SwatchOperationsTest, LoadingSwatchesMapsNamesToExistingOnes)
{
    Swatch sand = process(QStringLiteral("Sand"));
    // The base 7000 is an id from the loaded list, not from the document. It must be translated to
    // the id that sandSource receives.
    Swatch sandTint = tintOf(7000, 30, QStringLiteral("Sand Tint"));
    Swatch sandSource = process(QStringLiteral("Sand"));
    sandSource.id = 7000;
    Swatch black = process(QStringLiteral("[Black]"));
    black.id = kBlackSwatch;
    // The result holds one id per given swatch in the same order, whether the swatch was added or
    // matched by name to an existing one.
    const QList<Id> ids
        = doc.loadSwatches({ sand, sandSource, sandTint, process(QStringLiteral("Blue")), black });
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.at(0), ids.at(1)); // one Sand for both
    EXPECT_EQ(swatch(ids.at(0)).name, QStringLiteral("Sand"));
    EXPECT_EQ(swatch(ids.at(2)).base, ids.at(0));
    EXPECT_EQ(ids.at(3), blue);
    EXPECT_EQ(ids.at(4), kBlackSwatch);
    EXPECT_EQ(doc.undoText(), QStringLiteral("Load Swatches"));

    // If every name is already present, the existing ids are returned and no undo step is added.
    const int steps = doc.undoLabels().size();
    EXPECT_EQ(doc.loadSwatches({ process(QStringLiteral("Blue")) }), QList<Id> { blue });
    EXPECT_EQ(doc.undoLabels().size(), steps);
}

} // namespace
