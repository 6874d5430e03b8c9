#pragma once

// The folders of ui/ from the bottom up, and which of them a folder may include.

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::ui::layering {

/// What a folder may include besides its own files.
enum class Reach {
    /// Every folder listed before it.
    Below,
    /// Every folder listed before it but the other members of its family (the Member folders of
    /// the same parent): panels of one kind do not use those of another.
    Member,
    /// Every folder listed before it, the members of its family included.
    Registry,
    /// Every folder of ui/ (the shell alone).
    Everything,
};

/// One folder: its path from the repository root, its reach, and for a library that may use only
/// a few folders of the libraries below it, those (prefixes); its own library's earlier folders
/// stay open to it.
struct UiFolder {
    QString path;
    Reach reach = Reach::Below;
    QStringList onlyOutside = {};
};

/// The tree, bottom to top. A new folder is added here in its place; a file in a folder that is
/// not listed fails the check.
inline const QList<UiFolder>& uiFolders()
{
    static const QStringList outputUses = { QStringLiteral("ui/widgets"), QStringLiteral("ui/contracts"),
        QStringLiteral("ui/dialogs/base") };
    static const QList<UiFolder> folders = {
        { QStringLiteral("ui/widgets/theme") },
        { QStringLiteral("ui/widgets/state") },
        { QStringLiteral("ui/widgets/desktop") },
        { QStringLiteral("ui/widgets/controls") },
        { QStringLiteral("ui/widgets/containers") },
        { QStringLiteral("ui/widgets/periphery") },
        { QStringLiteral("ui/contracts") },
        { QStringLiteral("ui/canvas/layout") },
        { QStringLiteral("ui/canvas/tiles") },
        { QStringLiteral("ui/canvas/tool") },
        { QStringLiteral("ui/canvas/view") },
        { QStringLiteral("ui/canvas/fields") },
        { QStringLiteral("ui/canvas/snap") },
        { QStringLiteral("ui/canvas/objtools") },
        { QStringLiteral("ui/canvas/text") },
        { QStringLiteral("ui/canvas/tools") },
        { QStringLiteral("ui/canvas/commands") },
        { QStringLiteral("ui/canvas/dialogs") },
        { QStringLiteral("ui/canvas/actions") },
        { QStringLiteral("ui/canvas/frame") },
        { QStringLiteral("ui/styleopts") },
        // The pages bind the compound editors to their rows: the editors lie below them.
        { QStringLiteral("ui/styleopts/editors") },
        { QStringLiteral("ui/styleopts/pages") },
        { QStringLiteral("ui/panels/base") },
        { QStringLiteral("ui/panels/targets") },
        { QStringLiteral("ui/panels/document"), Reach::Member },
        { QStringLiteral("ui/panels/colour"), Reach::Member },
        { QStringLiteral("ui/panels/object"), Reach::Member },
        { QStringLiteral("ui/panels/text"), Reach::Member },
        // The Table panel lays its fields out on the text panels' grid: it sits above them.
        { QStringLiteral("ui/panels/table") },
        { QStringLiteral("ui/panels/styles"), Reach::Member },
        { QStringLiteral("ui/panels/registry"), Reach::Registry },
        { QStringLiteral("ui/dialogs/base") },
        { QStringLiteral("ui/dialogs/document"), Reach::Member },
        { QStringLiteral("ui/dialogs/text"), Reach::Member },
        { QStringLiteral("ui/dialogs/tables"), Reach::Member },
        { QStringLiteral("ui/dialogs/styles"), Reach::Member },
        { QStringLiteral("ui/dialogs/search"), Reach::Member },
        { QStringLiteral("ui/dialogs/settings"), Reach::Member },
        { QStringLiteral("ui/dialogs/registry"), Reach::Registry },
        { QStringLiteral("ui/output/jobs"), Reach::Below, outputUses },
        { QStringLiteral("ui/output/pdf"), Reach::Member, outputUses },
        { QStringLiteral("ui/output/images"), Reach::Member, outputUses },
        { QStringLiteral("ui/output/package"), Reach::Member, outputUses },
        { QStringLiteral("ui/output/print"), Reach::Member, outputUses },
        { QStringLiteral("ui/output/registry"), Reach::Registry, outputUses },
        { QStringLiteral("ui/update"), Reach::Below, { QStringLiteral("ui/widgets"), QStringLiteral("ui/contracts") } },
        { QStringLiteral("ui/shell"), Reach::Everything },
    };
    return folders;
}

/// The index in uiFolders() of the folder that holds `file` (a path from the repository root):
/// the longest listed path it lies in; -1 when none.
inline int folderOf(const QString& file)
{
    const QString dir = file.left(file.lastIndexOf(QLatin1Char('/')));
    int best = -1;
    for (int i = 0; i < uiFolders().size(); ++i) {
        const QString& path = uiFolders()[i].path;
        if ((dir == path || dir.startsWith(path + QLatin1Char('/')))
            && (best < 0 || path.size() > uiFolders()[best].path.size()))
            best = i;
    }
    return best;
}

/// The library a folder belongs to: "ui/" and the next name.
inline QString libraryOf(const QString& path)
{
    return path.section(QLatin1Char('/'), 0, 1);
}

inline QString parentOf(const QString& path)
{
    return path.left(path.lastIndexOf(QLatin1Char('/')));
}

/// Why `file` may not include `included` (both paths from the repository root, the include
/// pointing into ui/); empty when it may.
inline QString includeFault(const QString& file, const QString& included)
{
    const int from = folderOf(file);
    const int to = folderOf(included);
    if (from < 0)
        return QStringLiteral("%1 lies in a ui/ folder the layering table does not list").arg(file);
    if (to < 0)
        return QStringLiteral("%1 includes %2, in a ui/ folder the layering table does not list").arg(file, included);
    if (from == to)
        return {};
    const UiFolder& source = uiFolders()[from];
    const UiFolder& target = uiFolders()[to];
    const QString pointing = QStringLiteral("%1 includes %2: %3 may not use %4").arg(file, included, source.path, target.path);
    if (source.reach == Reach::Everything)
        return {};
    if (to > from)
        return pointing + QStringLiteral(" (it lies above)");
    if (!source.onlyOutside.isEmpty() && libraryOf(target.path) != libraryOf(source.path)) {
        bool allowed = false;
        for (const QString& prefix : source.onlyOutside)
            allowed = allowed || target.path == prefix || target.path.startsWith(prefix + QLatin1Char('/'));
        if (!allowed)
            return pointing + QStringLiteral(" (it uses only %1)").arg(source.onlyOutside.join(QStringLiteral(", ")));
    }
    if (source.reach == Reach::Member && target.reach == Reach::Member && parentOf(source.path) == parentOf(target.path))
        return pointing + QStringLiteral(" (a sibling of its family: only the registry knows them all)");
    return {};
}

} // namespace qv::ui::layering
