// The shortcut text a document's style carries: any text gives no key, or one key combination a
// style may take, which its portable text reads back as the same key; never a crash.

#include "ui/contracts/StyleShortcuts.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Native key names come from the platform.
    static int argc = 1;
    static char program[] = "fuzz_style_shortcut";
    static char* argv[] = { program, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(argc, argv);

    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QKeySequence key = qv::ui::parseStyleShortcut(text);
    if (key.isEmpty())
        return 0;
    if (key.count() != 1 || !qv::ui::styleShortcutProblem(key).isEmpty())
        std::abort();
    if (qv::ui::parseStyleShortcut(key.toString(QKeySequence::PortableText)) != key)
        std::abort();
    return 0;
}
