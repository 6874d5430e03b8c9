/*
 * Checks the include rules of the ui/ folders twice: first the rule itself on hand-written pairs,
 * then the real sources against it. Both tests go through includeFault(), whose empty result means
 * that the include is allowed and whose text otherwise becomes the failure message. The second
 * test needs QV_SOURCE_DIR to name the root of the source tree, since the table holds paths
 * relative to it.
 */
#include "UiFolders.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qv::ui::layering {
namespace {

struct IncludeCase {
    const char* file;
    const char* included;
    bool allowed;
};

TEST(UiLayering, TheRuleOfTheTable)
{
    // The files need not exist, as only their paths are judged. ExportPdfDialog.cpp may use
    // ui/dialogs/base but not ui/dialogs/document: both lie below it, yet its list of outside
    // folders names only the first. The last two rows put an unlisted folder on either side.
    const IncludeCase cases[] = {
        { "ui/widgets/containers/Toast.cpp", "ui/widgets/theme/Theme.h", true },
        { "ui/widgets/containers/Toast.cpp", "ui/widgets/containers/Toast.h", true },
        { "ui/widgets/theme/Theme.cpp", "ui/widgets/containers/ElidedLabel.h", false },
        { "ui/widgets/theme/Theme.cpp", "ui/shell/window/MainWindow.h", false },
        { "ui/canvas/view/CanvasView.cpp", "ui/canvas/tool/Tool.h", true },
        { "ui/canvas/view/CanvasView.cpp", "ui/canvas/tools/PenTool.h", false },
        { "ui/panels/colour/SwatchesPanel.cpp", "ui/panels/base/PanelBase.h", true },
        { "ui/panels/colour/SwatchesPanel.cpp", "ui/panels/document/LinksPanel.h", false },
        { "ui/panels/registry/CreatePanels.cpp", "ui/panels/styles/StyleListPanel.h", true },
        { "ui/dialogs/text/PlaceDialog.cpp", "ui/panels/base/PanelBase.h", true },
        { "ui/output/pdf/ExportPdfDialog.cpp", "ui/dialogs/base/DocumentDialog.h", true },
        { "ui/output/pdf/ExportPdfDialog.cpp", "ui/output/jobs/Report.h", true },
        { "ui/output/pdf/ExportPdfDialog.cpp", "ui/dialogs/document/NewDocumentDialog.h", false },
        { "ui/output/pdf/ExportPdfDialog.cpp", "ui/canvas/view/CanvasView.h", false },
        { "ui/output/pdf/ExportPdfDialog.cpp", "ui/output/print/PrintDialog.h", false },
        { "ui/shell/window/MainWindow.cpp", "ui/output/print/PrintDialog.h", true },
        { "ui/shell/main.cpp", "ui/widgets/theme/Theme.h", true },
        { "ui/widgets/extra/Thing.cpp", "ui/widgets/theme/Theme.h", false },
        { "ui/widgets/theme/Theme.cpp", "ui/widgets/extra/Thing.h", false },
    };
    for (const IncludeCase& c : cases) {
        const QString fault = includeFault(QString::fromLatin1(c.file), QString::fromLatin1(c.included));
        EXPECT_EQ(fault.isEmpty(), c.allowed) << c.file << " -> " << c.included << ": " << fault.toStdString();
    }
}

TEST(UiLayering, EveryIncludeOfTheTreePointsDown)
{
    const QString root = QStringLiteral(QV_SOURCE_DIR);
    // The multiline option lets ^ match at the start of each line. Only quoted paths that begin
    // with ui/ are caught; an include by bare file name is not judged.
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"(ui/[^\"]+)\""),
        QRegularExpression::MultilineOption);
    int files = 0;
    QDirIterator it(root + QStringLiteral("/ui"), { QStringLiteral("*.h"), QStringLiteral("*.cpp") }, QDir::Files,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cuts off the root and its slash, so the root must not end in one: "/src/ui/a.h" under
        // "/src" becomes "ui/a.h".
        const QString file = path.mid(root.size() + 1);
        QFile source(path);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromUtf8(source.readAll());
        ++files;
        // Asked for separately, because a file in an unlisted folder that includes nothing from
        // ui/ would otherwise go unnoticed.
        if (folderOf(file) < 0)
            ADD_FAILURE() << includeFault(file, file).toStdString();
        for (auto match = include.globalMatch(text); match.hasNext();) {
            const QString fault = includeFault(file, match.next().captured(1));
            EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        }
    }
    // A wrong root would find no files and let the loop pass without checking anything.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace qv::ui::layering
