// The swatches tool and its gradient argument: listing, creating every kind with its automatic
// name, the kind rules, modify, delete with its replacement, move, and loading an .ase file made
// here; each change one "Swatches" step, each refusal without a trace.

#include "HeadlessSessionFixture.h"

#include "io/swatches/AseFile.h"
#include "model/snapshot/DocumentData.h"

#include <QDir>

#include <sys/stat.h>

using namespace qv::headless;
using qv::core::Id;

// Sends JSON text to the swatches tool and checks its answers, the document's swatch list and its
// undo labels. The constructor opens a digital document, and the swatches a test creates serve as
// bases, gradient colours or move targets for its later calls. `made` expects success and returns
// the answer's data; `refusal` expects an unchanged document and returns the error text. The
// import test also writes its own .ase file, plus some paths that are no such file.
class SwatchToolsTest : public HeadlessTest
{
protected:
    SwatchToolsTest()
    {
        // A digital document starts with RGB colours only, so that CMYK literals are new names.
        qv::services::NewDocumentSpec spec;
        spec.intent = qv::model::DocumentIntent::digital;
        openNew(spec);
    }

    // The check does not end the test: after a failed call the later checks run on whatever data
    // came back, and the first failure shows the arguments and the error.
    QJsonObject made(const QString& args)
    {
        const Result result = callText(QStringLiteral("swatches"), args);
        EXPECT_TRUE(result.ok()) << args.toStdString() << ": " << result.error.toStdString();
        return result.data;
    }
    // Compares the document with its state before the call. Whether the call failed shows only in
    // the returned text, which the tests compare.
    QString refusal(const QString& args)
    {
        const DocumentState before(doc());
        const Result result = callText(QStringLiteral("swatches"), args);
        EXPECT_TRUE(before.unchangedIn(doc())) << args.toStdString();
        return result.error;
    }
};

TEST_F(SwatchToolsTest, ListsTheBuiltInSwatchesFirst)
{
    const QJsonArray list = call("swatches", R"({"op": "List"})").data.value("swatches").toArray();
    // Stops the test if there are fewer than four entries, since the loop below reads the first
    // four by index.
    ASSERT_GE(list.size(), 4);
    const QStringList expected { "[None]", "[Paper]", "[Black]", "[Registration]" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list.at(i).toObject().value("name").toString(), expected.at(i));
        EXPECT_TRUE(list.at(i).toObject().contains("color"));
        EXPECT_TRUE(list.at(i).toObject().contains("used"));
    }
    // Index 2 is "[Black]", which has a kind of its own rather than "process".
    EXPECT_EQ(list.at(2).toObject().value("kind").toString(), "black");
}

TEST_F(SwatchToolsTest, CreatesEveryKindWithItsAutomaticName)
{
    const std::size_t steps = doc().undoLabels().size();
    // No kind is given: a plain colour literal makes a process swatch, named after its values. The
    // raw strings here use the delimiter j because the JSON contains a closing bracket followed by
    // a quote, which would end an ordinary raw string.
    const QJsonObject magenta = made(R"j({"op": "create", "color": "cmyk(0,100,0,0)"})j");
    EXPECT_EQ(magenta.value("name").toString(), "C=0 M=100 Y=0 K=0");
    EXPECT_EQ(magenta.value("kind").toString(), "process");
    EXPECT_EQ(magenta.value("color").toString(), "cmyk(0,100,0,0)");
    EXPECT_EQ(doc().undoLabels().size(), steps + 1);
    EXPECT_EQ(doc().undoText(), "Swatches");
    EXPECT_EQ(refusal(R"j({"op": "create", "color": "cmyk(0,100,0,0)"})j"),
        R"(There already is a swatch named "C=0 M=100 Y=0 K=0" (use op modify).)");

    // The "spot:" prefix decides the kind, and the text between it and the colour becomes the
    // name, so no separate name is needed.
    const QJsonObject spot = made(R"j({"op": "create", "color": "spot:Brand Red cmyk(0,90,80,0)"})j");
    EXPECT_EQ(spot.value("name").toString(), "Brand Red");
    EXPECT_EQ(spot.value("kind").toString(), "spot");
    EXPECT_EQ(spot.value("color").toString(), "spot:Brand Red cmyk(0,90,80,0)");

    // A base alone makes a tint swatch. The tint defaults to 50, and the automatic name joins base
    // and tint: "Brand Red 50%".
    const QJsonObject tint = made(R"({"op": "create", "base": "Brand Red"})");
    EXPECT_EQ(tint.value("name").toString(), "Brand Red 50%");
    EXPECT_EQ(tint.value("kind").toString(), "tint");
    EXPECT_EQ(tint.value("base").toString(), "Brand Red");
    EXPECT_EQ(tint.value("tint").toDouble(), 50);
    EXPECT_EQ(refusal(R"({"op": "create", "base": "Brand Red", "tint": 120})"), R"("tint" must be a number from 0 to 100.)");

    // None of the three stops has a position, so they are spread evenly: 0, 0.5 and 1. The colours
    // come in three forms: a loose name, a literal and the name of a swatch made above.
    const QJsonObject gradient
        = made(R"j({"op": "create", "gradient": {"type": "radial", "stops": [{"color": "black"}, {"color": "cmyk(10,0,0,0)"}, {"color": "Brand Red", "tint": 40}]}})j");
    EXPECT_EQ(gradient.value("name").toString(), "Gradient");
    const QJsonObject written = gradient.value("gradient").toObject();
    EXPECT_EQ(written.value("type").toString(), "radial");
    const QJsonArray stops = written.value("stops").toArray();
    // Ends the test if a stop is missing, because the checks below read stops 0 to 2 by index.
    ASSERT_EQ(stops.size(), 3);
    // The first stop gave only a colour. The answer fills in midpoint 50 and tint 100 and writes
    // "black" as the swatch's real name, "[Black]".
    EXPECT_EQ(stops.at(0).toObject(),
        (QJsonObject { { "color", "[Black]" }, { "position", 0 }, { "midpoint", 50 }, { "tint", 100 } }));
    EXPECT_EQ(stops.at(1).toObject().value("position").toDouble(), 0.5);
    EXPECT_EQ(stops.at(1).toObject().value("color").toString(), "C=10 M=0 Y=0 K=0") << "the literal made a swatch";
    EXPECT_EQ(stops.at(2).toObject().value("position").toDouble(), 1);
    EXPECT_EQ(stops.at(2).toObject().value("tint").toDouble(), 40);
}

TEST_F(SwatchToolsTest, KindRulesAndGradientRefusals)
{
    // Where a row breaks two rules, its message shows which check comes first: an unknown gradient
    // type is reported before the empty stop list. Stops are counted from 1 in messages, so "stop
    // 2" is the second entry. A swatch given as 3.9 is found by its whole part, 3, so that row
    // fails on the change of kind and not on the lookup. Modify and delete accept "black" or
    // "paper" for a built-in swatch, while move wants the exact "[Black]".
    const struct
    {
        const char* args;
        const char* message;
    } cases[] = {
        { R"({"op": "paint"})", R"("op" must be one of: list, create, modify, delete, move, import.)" },
        { R"({"op": "create", "kind": "tint"})", R"(A tint swatch needs "base": the swatch it is a tint of.)" },
        { R"({"op": "create", "kind": "process", "tint": 20})",
            R"(A process swatch takes "color"; "base" / "tint" belong to tint swatches, "gradient" to gradient swatches.)" },
        { R"({"op": "create", "kind": "process"})", R"(create needs "color" (or "base" + "tint", or "gradient").)" },
        { R"({"op": "create", "color": "reddish"})",
            R"j("color" must be a literal: "cmyk(0,100,0,0)", "rgb(255,0,0)", "#ff0000", "lab(50,10,-3)".)j" },
        { R"({"op": "create", "base": "black", "color": "#ff0000"})", R"(A tint swatch takes "base" and "tint".)" },
        { R"({"op": "create", "base": "nothing"})", R"("base": there is no swatch nothing.)" },
        { R"({"op": "create", "kind": "gradient"})", R"(A gradient swatch needs "gradient": { type , stops }.)" },
        { R"({"op": "create", "gradient": 3})", R"("gradient" must be { type , stops :[{ color , position , midpoint , tint }] }.)" },
        { R"({"op": "create", "gradient": {"stops": [{"color": "black"}]}})", "A gradient needs at least two stops." },
        { R"({"op": "create", "gradient": {"stops": 2}})", "A gradient needs at least two stops." },
        { R"({"op": "create", "gradient": {"stops": [{"color": "black"}, {"tint": 5}]}})",
            "gradient stop 2 must be { color , position , midpoint , tint }." },
        { R"({"op": "create", "gradient": {"stops": [{"color": "black"}, "paper"]}})",
            "gradient stop 2 must be { color , position , midpoint , tint }." },
        { R"({"op": "create", "gradient": {"stops": [{"color": "black"}, {"color": "paper", "midpoint": 10}]}})",
            R"("midpoint" must be a number from 13 to 87.)" },
        { R"({"op": "create", "gradient": {"type": "conic", "stops": []}})", R"("gradient.type" must be one of: linear, radial.)" },
        { R"({"op": "modify"})", R"(modify needs "swatch".)" },
        { R"({"op": "modify", "swatch": "black", "name": "Ink"})", "The built-in swatches cannot be changed." },
        { R"({"op": "modify", "swatch": 3.9, "kind": "spot"})", "The kind of a swatch cannot be changed: create another one." },
        { R"({"op": "modify", "swatch": 1e300})", R"("swatch": there is no swatch 1e+300.)" },
        { R"({"op": "modify", "swatch": -2})", R"("swatch": there is no swatch -2.)" },
        { R"({"op": "delete"})", R"(delete needs "swatch".)" },
        { R"({"op": "delete", "swatch": "paper"})", "The built-in swatches cannot be deleted." },
        { R"({"op": "move", "swatch": "black", "index": 0})", R"(move needs "swatch": an existing swatch.)" },
        { R"({"op": "move", "swatch": "[Black]"})", R"(move needs "index": the new position (0 = first).)" },
        { R"({"op": "move", "swatch": "[Black]", "index": 0})", "The built-in swatches stay first." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(QString::fromUtf8(c.args)), QString::fromUtf8(c.message)) << c.args;
    // An unknown key of a stop names the stop and the four keys.
    EXPECT_TRUE(refusal(R"({"op": "create", "gradient": {"stops": [{"color": "black", "angle": 3}, {"color": "paper"}]}})")
                    .contains("gradient stop 1"));
    // Taken from the document rather than written as a number, since the range in the message
    // depends on how many swatches a new document has.
    const qsizetype count = doc().data()->swatches.size();
    // Index `count` is one past the end: with 10 swatches the allowed range would be 0 to 9.
    // "[Black]" may not move at all, but the range is checked first, so that is what the message
    // reports.
    EXPECT_EQ(refusal(QStringLiteral(R"({"op": "move", "swatch": "[Black]", "index": %1})").arg(count)),
        QStringLiteral(R"("index" must be a whole number from 0 to %1.)").arg(count - 1));
}

TEST_F(SwatchToolsTest, ModifiesDeletesAndMoves)
{
    made(R"j({"op": "create", "name": "Sea", "color": "rgb(0,80,200)"})j");
    // An explicit tint goes into the automatic name too, which gives "Sea 30%". The next calls
    // find the swatch by that name.
    const QJsonObject tint = made(R"({"op": "create", "base": "Sea", "tint": 30})");
    EXPECT_EQ(tint.value("name").toString(), "Sea 30%");
    // Only the tint changes. The name is not derived again, so the swatch is still called "Sea
    // 30%" while its tint is 60.
    const QJsonObject retinted = made(R"({"op": "modify", "swatch": "Sea 30%", "tint": 60})");
    EXPECT_EQ(retinted.value("base").toString(), "Sea") << "the base stays";
    EXPECT_EQ(retinted.value("name").toString(), "Sea 30%") << "the name stays unless given";
    // An empty name asks for the automatic one, which now follows the tint of 60. The styles tool
    // differs: there a blank name keeps the old name.
    EXPECT_EQ(made(R"({"op": "modify", "swatch": "Sea 30%", "name": ""})").value("name").toString(), "Sea 60%");

    // The stops are given in reverse, position 1 before 0. The answer has them sorted, so the
    // first one is the paper stop at 0.
    const QJsonObject gradient = made(
        R"({"op": "create", "name": "Fade", "gradient": {"stops": [{"color": "Sea", "position": 1}, {"color": "paper", "position": 0}]}})");
    EXPECT_EQ(gradient.value("gradient").toObject().value("stops").toArray().at(0).toObject().value("color").toString(),
        "[Paper]") << "stored stops run by position";
    // Modify accepts a gradient object without "stops", which create refuses.
    const QJsonObject retyped = made(R"({"op": "modify", "swatch": "Fade", "gradient": {"type": "radial"}})");
    EXPECT_EQ(retyped.value("gradient").toObject().value("type").toString(), "radial");
    EXPECT_EQ(retyped.value("gradient").toObject().value("stops").toArray().size(), 2) << "type alone keeps the stops";

    // No replacement is named in the call, so the answer reports the one the tool chose,
    // "[Black]".
    const QJsonObject deleted = made(R"({"op": "delete", "swatch": "Fade"})");
    EXPECT_EQ(deleted, (QJsonObject { { "deleted", "Fade" }, { "replaced_by", "[Black]" } }));

    // Read from the document so that the next call can name the swatch by id instead of by name.
    const Id sea = doc().data()->swatchByName(QStringLiteral("Sea"))->id;
    // Index 0 belongs to a built-in swatch. The request is not refused but ends at the nearest
    // free place: the built-in swatches fill 0 to 3, so Sea lands at 4. Asking the same for
    // "[Black]" is refused in the kind rules test.
    const QJsonObject moved = made(QStringLiteral(R"({"op": "move", "swatch": %1, "index": 0})").arg(sea));
    const QJsonArray order = moved.value("order").toArray();
    EXPECT_EQ(order.at(3).toString(), "[Registration]");
    EXPECT_EQ(order.at(4).toString(), "Sea") << "right behind the built-in swatches";
    EXPECT_EQ(doc().undoText(), "Move Swatch");
}

TEST_F(SwatchToolsTest, ImportsAnAseFileOnceAndRefusesWhatIsNoFile)
{
    // One CMYK and one RGB colour, with components given as fractions from 0 to 1. RGB uses three
    // of the four places, so its last one stays 0.
    QList<qv::io::AseColor> colors(2);
    colors[0].name = QStringLiteral("Leaf");
    colors[0].color.space = qv::core::ColorSpace::cmyk;
    colors[0].color.c = { 0.5, 0, 1, 0 };
    colors[1].name = QStringLiteral("Sky");
    colors[1].color.space = qv::core::ColorSpace::rgb;
    colors[1].color.c = { 0.2, 0.6, 1, 0 };
    const QString ase = filePath("greens.ase");
    // The imports below need this file, so the test stops here if it cannot be written.
    ASSERT_TRUE(qv::io::writeAseFile(ase, colors, nullptr));

    const QString args = QStringLiteral(R"({"op": "import", "path": "%1"})").arg(ase);
    const QJsonObject first = made(args);
    // Both names are new to the document. The whole object is compared, so the answer may hold
    // just these two keys.
    EXPECT_EQ(first, (QJsonObject { { "swatches", QJsonArray { "Leaf", "Sky" } }, { "added", 2 } }));
    EXPECT_EQ(doc().undoText(), "Load Swatches");
    // The same file again adds nothing because both names exist by now. The answer still lists
    // them, so "swatches" tells what the file brought and "added" how much of it was new.
    const QJsonObject again = made(args);
    EXPECT_EQ(again.value("added").toInt(), 0);
    EXPECT_EQ(again.value("swatches").toArray(), (QJsonArray { "Leaf", "Sky" }));

    const QString text = filePath("notes.ase");
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("just words");
    // Closed first so that the words are on disk when the tool reads them. This is a regular file
    // with the right extension, so it gets past the path check and fails on its content, with a
    // message other than the one for the paths below.
    notes.close();
    EXPECT_TRUE(refusal(QStringLiteral(R"({"op": "import", "path": "%1"})").arg(text)).startsWith("notes.ase cannot be loaded: "));

    // A FIFO would hold a reader that opened it; it and a device are refused before any read.
    const QString fifo = filePath("pipe.ase");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Also tries a folder and a missing file. All four paths get the same message, with the path
    // repeated in full.
    for (const QString& path : { fifo, QStringLiteral("/dev/zero"), files.path(), filePath("missing.ase") })
        EXPECT_EQ(refusal(QStringLiteral(R"({"op": "import", "path": "%1"})").arg(path)),
            QStringLiteral("import needs \"path\": an Adobe Swatch Exchange (.ase) file (%1).").arg(QDir::toNativeSeparators(path)));
}
