// The check every tool call passes before anything runs.

#include "vocabulary/ToolSession.h"

#include <gtest/gtest.h>

using qv::vocabulary::ToolSession;

TEST(ValidateArguments, FirstProblemOfTheCall)
{
    const struct
    {
        const char* tool;
        QJsonObject args;
        const char* message;
    } cases[] = {
        { "document_info", {}, "" },
        { "open_document", { { "path", "a.qvlay" } }, "" },
        // Only presence is checked here: a null optional argument is for the tool's reader to refuse.
        { "open_document", { { "path", "a" }, { "discard_changes", QJsonValue::Null } }, "" },
        { "open_document", {}, "open_document needs \"path\". Arguments: path, discard_changes." },
        { "open_document", { { "path", QJsonValue::Null } },
            "open_document needs \"path\". Arguments: path, discard_changes." },
        { "open_document", { { "PATH", "a" } },
            "Unknown key \"PATH\" in open_document. Accepted keys: path, discard_changes." },
        // An unknown key is reported before a missing required one.
        { "batch", { { "steps", 1 } }, "Unknown key \"steps\" in batch. Accepted keys: operations, name." },
        { "document_info", { { "z", 1 }, { "page", 1 } },
            "Unknown key \"page\" in document_info: document_info takes no arguments." },
        // A path the system would cut at a NUL names another file; one with a line break is refused
        // as well, before any other check of the call.
        { "export_pdf",
            { { "path", QString(QStringLiteral("dir/victim.txt") + QChar(u'\0') + QStringLiteral(".pdf")) } },
            "\"path\" must not hold a NUL character or a line break." },
        { "export_images", { { "folder", "out\nput" }, { "Unknown", 1 } },
            "\"folder\" must not hold a NUL character or a line break." },
        { "place_image", { { "src", QStringLiteral("a\u2028b.png") } },
            "\"src\" must not hold a NUL character or a line break." },
        { "render_page", { { "output_path", "page\r.png" } },
            "\"output_path\" must not hold a NUL character or a line break." },
        // Other texts may hold line breaks; a path that is no text is for the tool's reader.
        { "export_pdf", { { "path", 3 }, { "preset", "a\nb" } }, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ToolSession::validateArguments(QString::fromLatin1(c.tool), c.args), QString::fromUtf8(c.message))
            << c.tool;

    const QString unknown = ToolSession::validateArguments("Document_info", {});
    EXPECT_TRUE(unknown.startsWith("Unknown tool: Document_info. Tools: document_info, new_document, "));
    EXPECT_EQ(unknown.count(", ") + 1, 40);
}

TEST(ToolResult, FailureIsNeverEmpty)
{
    EXPECT_EQ(ToolSession::Result::failure("").error, "Failed.");
    EXPECT_FALSE(ToolSession::Result::failure("").ok());
    EXPECT_TRUE(ToolSession::Result::success().ok());
    EXPECT_EQ(ToolSession::notImplemented("tables").error, "tables is not implemented.");
}
