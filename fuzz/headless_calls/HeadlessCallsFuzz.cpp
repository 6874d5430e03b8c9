// Tool calls as an agent sends them, run on the headless session: any bytes read as one call
// {"tool", "arguments"} or a list of them run one after another on a new document. Every call is
// answered, a failure with a message and no data, and an editing tool that fails leaves the
// document and its undo list exactly as they were. Files are neither read nor written outside the
// harness's settings folder: the tools and operations that open, save, import, place, link, export
// or package files (a render's output_path and such steps of a batch too) are left out. The new
// document holds a text frame named "Body" with two paragraphs and a footnote, so that the text
// tools reach their work.

#include "headless/session/HeadlessSession.h"
#include "model/document/Document.h"
#include "model/geometry/ObjectFactory.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "vocabulary/ToolDefinitions.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

/// Calls one input runs at most, and the pages a new document may have: enough for every tool,
/// and each input stays fast.
constexpr qsizetype kMaxCalls = 16;
constexpr int kMaxPages = 8;
/// A wait of a call for layout or links, in milliseconds.
constexpr int kWaitLimitMs = 100;

/// The application, the settings folder and the session every input runs on.
struct Harness
{
    Harness()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("SELLEVON_SETTINGS_DIR", settings.filePath(QStringLiteral("settings")).toUtf8());
        static int argc = 1;
        static char name[] = "fuzz_headless_calls";
        static char* argv[] = { name, nullptr };
        app = std::make_unique<QGuiApplication>(argc, argv);
        session = std::make_unique<qv::headless::HeadlessSession>();
        session->setWaitLimitMs(kWaitLimitMs);
    }

    QTemporaryDir settings;
    std::unique_ptr<QGuiApplication> app;
    std::unique_ptr<qv::headless::HeadlessSession> session;
};

/// Never destroyed: the session's process-wide records, made on its first document, would go
/// before it at exit.
Harness& harness()
{
    static Harness* const instance = new Harness;
    return *instance;
}

/// The calls of an input: one object, or the objects of a list.
QJsonArray callsOf(const QByteArray& bytes)
{
    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (json.isObject())
        return { json.object() };
    return json.isArray() ? json.array() : QJsonArray();
}

/// True for a call that would read or write files the input names.
bool leftOut(const QString& tool, const QJsonObject& arguments)
{
    static const QStringList leftOutTools { QStringLiteral("open_document"), QStringLiteral("save_document"),
        QStringLiteral("import_text"), QStringLiteral("links"), QStringLiteral("export_pdf"),
        QStringLiteral("export_images"), QStringLiteral("package"), QStringLiteral("place_image") };
    if (leftOutTools.contains(tool) || arguments.contains(QLatin1String("output_path")))
        return true;
    const QString op = arguments.value(QLatin1String("op")).toString().toLower();
    if ((tool == u"styles" || tool == u"swatches") && op.contains(QLatin1String("import")))
        return true;
    // The steps of a batch are calls of their own.
    const QJsonArray steps = arguments.value(QLatin1String("operations")).toArray();
    return std::any_of(steps.cbegin(), steps.cend(), [](const QJsonValue& step) {
        const QJsonObject call = step.toObject();
        return leftOut(call.value(QLatin1String("tool")).toString(),
            call.value(QLatin1String("arguments")).toObject());
    });
}

/// The arguments as the harness runs them: a new document of a few pages at most.
QJsonObject boundedArguments(const QString& tool, QJsonObject arguments)
{
    if (tool == u"new_document" && arguments.value(QLatin1String("pages")).toDouble() > kMaxPages)
        arguments.insert(QStringLiteral("pages"), kMaxPages);
    return arguments;
}

void runCall(qv::headless::HeadlessSession& session, const QString& tool, const QJsonObject& arguments)
{
    qv::services::OpenDocument* const open = session.current();
    const std::shared_ptr<const qv::model::DocumentData> before = open ? open->document()->data() : nullptr;
    const QStringList steps = open ? open->document()->undoLabels() : QStringList();
    const qv::vocabulary::ToolDefinition* definition = qv::vocabulary::findToolDefinition(tool);

    const qv::headless::HeadlessSession::Result result = session.call(tool, arguments);
    if (result.ok())
        return;
    if (result.error.isEmpty() || !result.data.isEmpty())
        std::abort();
    if (definition && definition->editing && open && session.current() == open
        && (open->document()->data() != before || open->document()->undoLabels() != steps
            || open->document()->isInMacro()))
        std::abort();
}

/// Gives the new document the text frame "Body": two paragraphs, a footnote at the end of the first.
bool addBodyText(qv::model::Document& document)
{
    const qv::model::PageObject frame
        = qv::model::makeRectObject(qv::model::ObjectKind::textFrame, QRectF(36, 36, 300, 400));
    const qv::core::Id id = document.addObject(frame, document.data()->pages.constFirst().id, true);
    if (id == qv::core::kNoId || !document.renameObject(id, QStringLiteral("Body")))
        return false;
    const qv::core::Id story = document.data()->object(id)->story;
    return document.insertText(story, 0, QStringLiteral("Fuzz text, the first.\nAnd the second."), false, std::nullopt)
        && document.insertFootnote(story, 21) != qv::core::kNoId;
}

} // namespace

// fontconfig keeps part of what it sets up when the body text's fonts are first loaded out of
// sight of the leak check; that is its own, not a leak of ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::headless::HeadlessSession& session = *harness().session;
    const QJsonArray calls = callsOf(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (calls.isEmpty())
        return 0;
    if (!session.call(QStringLiteral("new_document"), { { "discard_changes", true } }).ok()
        || !addBodyText(*session.document()))
        std::abort();
    for (qsizetype i = 0; i < std::min(calls.size(), kMaxCalls); ++i) {
        const QJsonObject call = calls.at(i).toObject();
        const QString tool = call.value(QLatin1String("tool")).toString();
        const QJsonObject arguments = call.value(QLatin1String("arguments")).toObject();
        if (leftOut(tool, arguments))
            continue;
        runCall(session, tool, boundedArguments(tool, arguments));
    }
    return 0;
}
