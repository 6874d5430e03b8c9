// The document commands over a fake session: what they send to the tools, the resolution they
// accept, and the exit code of a preflight that finds errors.

#include "FakeToolSession.h"

#include "cli/commands/DocumentCommands.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qv::vocabulary::ToolSession;

namespace {

/// A fake whose open_document succeeds, with a document file that exists.
struct CommandSession
{
    CommandSession()
    {
        // The temporary QFile closes at the end of this statement, but the empty file it created
        // stays on disk for the commands to find.
        QFile(doc).open(QIODevice::WriteOnly);
        fake.tools.insert("open_document", [](const QJsonObject&) { return ToolSession::Result::success(); });
    }
    // Members are initialised in declaration order, so dir has to stand before doc, whose
    // initialiser asks it for a path. The directory and the file in it go when the session is
    // destroyed.
    QTemporaryDir dir;
    QString doc = dir.filePath("d.qvlay");
    FakeToolSession fake;
};

} // namespace

TEST(DocumentCommands, ResolutionsAreFiniteNumbersFrom4To2400)
{
    // An option that was not given means 150, while one given as an empty string is refused below.
    EXPECT_EQ(qv::headless::commandResolution(std::nullopt), 150);
    for (const char* accepted : { "4", "2400", "72.5" })
        EXPECT_TRUE(qv::headless::commandResolution(QString::fromLatin1(accepted)).has_value()) << accepted;
    // NaN compares false with both bounds, so a test for "below 4 or above 2400" alone would let
    // it through.
    for (const char* refused : { "3.99", "2400.5", "word", "nan", "NaN", "inf", "-inf", "" })
        EXPECT_FALSE(qv::headless::commandResolution(QString::fromLatin1(refused)).has_value()) << refused;
}

TEST(DocumentCommands, OptionsComeOutInAnyOrderAndAPageIsANumberOrALabel)
{
    bool missing = false;
    // The first "--pdf" has a value and the last has none, so one list covers both outcomes. The
    // first call removes the pair "--pdf", "a.pdf" and leaves "doc", "--pdf"; the second finds the
    // option at the end with nothing after it and sets missing.
    QStringList line { "--pdf", "a.pdf", "doc", "--pdf" };
    EXPECT_EQ(qv::headless::takeOption(line, "--pdf", missing), "a.pdf");
    EXPECT_FALSE(missing);
    EXPECT_EQ(line, (QStringList { "doc", "--pdf" }));
    EXPECT_FALSE(qv::headless::takeOption(line, "--pdf", missing).has_value());
    EXPECT_TRUE(missing);

    CommandSession s;
    QList<QJsonObject> sent;
    s.fake.render = [&sent](const QJsonObject& args) {
        sent.append(args);
        ToolSession::RenderResult render;
        render.image = QImage(2, 2, QImage::Format_ARGB32);
        render.info = QJsonObject { { "size", QJsonArray { 2, 2 } } };
        return render;
    };
    // "iv" is not a number, so it is sent as a string label, and the format comes from the
    // extension whatever its case: "JPEG" gives "jpeg".
    EXPECT_EQ(qv::headless::cmdRender({ "--page", "iv", s.doc, "--out", "p.JPEG" }, s.fake), 0);
    EXPECT_EQ(qv::headless::cmdRender({ s.doc, "--out", "p.png", "--page", "3" }, s.fake), 0);
    EXPECT_EQ(qv::headless::cmdRender({ s.doc, "--out", "p.jpg" }, s.fake), 0);
    ASSERT_EQ(sent.size(), 3);
    // Whole objects are compared, so an extra key fails too. The ppi of 150 is sent although no
    // resolution was typed.
    EXPECT_EQ(sent[0], (QJsonObject { { "page", "iv" }, { "output_path", "p.JPEG" }, { "ppi", 150 }, { "format", "jpeg" } }));
    EXPECT_EQ(sent[1].value("page"), QJsonValue(3));
    EXPECT_EQ(sent[1].value("format"), "png");
    // Without --page the key is left out altogether, not sent as null or as page 1.
    EXPECT_FALSE(sent[2].contains("page"));
    // The command line's render is not the MCP server's: no bound on the encoded picture.
    EXPECT_EQ(s.fake.renderBound, 0);
}

TEST(DocumentCommands, ExportSendsOnlyWhatWasGivenAndPreflightErrorsFail)
{
    CommandSession s;
    QList<QJsonObject> sent;
    s.fake.tools.insert("export_pdf", [&sent](const QJsonObject& args) {
        sent.append(args);
        return ToolSession::Result::success({ { "pages", 1 }, { "path", "p" }, { "preset", "x" }, { "bytes", 10.9 } });
    });
    s.fake.tools.insert("export_images", [&sent](const QJsonObject& args) {
        sent.append(args);
        return ToolSession::Result::success({ { "count", 1 } });
    });
    EXPECT_EQ(qv::headless::cmdExport({ s.doc, "--pdf", "a.pdf" }, s.fake), 0);
    EXPECT_EQ(qv::headless::cmdExport({ s.doc, "--png", "dir", "--pages", "2-3", "--ppi", "72.5" }, s.fake), 0);
    ASSERT_EQ(sent.size(), 2);
    // No ppi or pages key may appear here, since neither option was typed.
    EXPECT_EQ(sent[0], (QJsonObject { { "path", "a.pdf" } }));
    EXPECT_EQ(sent[1], (QJsonObject { { "folder", "dir" }, { "ppi", 72.5 }, { "pages", "2-3" } }));

    // A wrong command line opens nothing.
    s.fake.calls.clear();
    // --ppi was accepted with --png above but is refused with --pdf. Exit code 2 stands for a
    // wrong command line, 4 for a tool that failed or a preflight with errors.
    EXPECT_EQ(qv::headless::cmdExport({ s.doc, "--pdf", "a.pdf", "--ppi", "72" }, s.fake), 2);
    EXPECT_EQ(qv::headless::cmdPreflight({ s.doc, "--profile" }, s.fake), 2);
    // The session records a tool as soon as its body is reached, so an empty list shows that not
    // even open_document ran.
    EXPECT_TRUE(s.fake.calls.isEmpty());

    int errors = 0;
    // errors is captured by reference, so changing it between the two runs changes the answer of
    // the same handler.
    s.fake.tools.insert("preflight", [&errors](const QJsonObject& args) {
        // Whatever follows --profile is its value, even when it looks like another option.
        EXPECT_EQ(args.value("profile").toString(), "--json");
        return ToolSession::Result::success({ { "errors", errors }, { "warnings", 3 } });
    });
    // Three warnings and no errors still exit with 0; only the error count leads to 4.
    EXPECT_EQ(qv::headless::cmdPreflight({ s.doc, "--profile", "--json" }, s.fake), 0);
    errors = 2;
    EXPECT_EQ(qv::headless::cmdPreflight({ s.doc, "--profile", "--json" }, s.fake), 4);
    // Inserting under the same name replaces the earlier export_pdf handler.
    s.fake.tools.insert("export_pdf", [](const QJsonObject&) { return ToolSession::Result::failure("refused"); });
    EXPECT_EQ(qv::headless::cmdExport({ s.doc, "--pdf", "a.pdf" }, s.fake), 4);
}

TEST(DocumentCommands, ToolMessagesNameTheOptionThatWasTyped)
{
    const QList<qv::headless::OptionName> options { { "path", "--pdf" }, { "pages", "--pages" } };
    // In the second case the key "pages" becomes --pages while the quoted "9" stays. In the last,
    // "pagesize" starts with the letters of "pages" but is a different key, so nothing changes.
    const struct
    {
        const char* message;
        const char* shown;
    } cases[] = {
        { "\"path\" must be a .pdf file.", "--pdf must be a .pdf file." },
        { "\"pages\": \"9\" does not name a page", "--pages: \"9\" does not name a page" },
        // Only a key that begins the message is the argument's name; a quoted value stays.
        { "There is no PDF preset \"pages\".", "There is no PDF preset \"pages\"." },
        { "\"pagesize\" is unknown.", "\"pagesize\" is unknown." },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            qv::headless::inCommandTerms(QString::fromUtf8(c.message), options), QString::fromUtf8(c.shown));

    // A path with a line break is refused before the document is opened.
    CommandSession s;
    EXPECT_EQ(qv::headless::cmdExport({ s.doc, "--png", "out\ndir" }, s.fake), 2);
    // U+2028 is the Unicode line separator, which counts as a line break just as "\n" does.
    EXPECT_EQ(qv::headless::cmdRender({ s.doc, "--out", "p\u2028.png" }, s.fake), 2);
    EXPECT_TRUE(s.fake.calls.isEmpty());
}
