#include "services/links/LinkFiles.h"

#include "model/ImageLink.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QQueue>

#include <algorithm>

namespace qv::services {

namespace {

/// Characters that some file system the document may travel to refuses in a file name.
constexpr char16_t kReservedNameCharacters[] = u"<>:\"|?*";
/// The stand-in for every character a file name cannot hold.
constexpr char16_t kNameStandIn = u'_';

bool isUnsafeNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    const bool control = u < 0x20 || (u >= 0x7F && u <= 0x9F);
    return control || QStringView(kReservedNameCharacters).contains(c);
}

/// One folder still to list in the walk.
struct PendingFolder
{
    QString path;
    int depth = 0;
};

} // namespace

QString linkStatusKey(const model::ImageLink& link)
{
    if (link.embedded)
        return QStringLiteral("embedded:%1").arg(link.embeddedId);
    return QDir::cleanPath(link.absolutePath);
}

QString safeFileName(const QString& name)
{
    const qsizetype cut = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    QString part = name.mid(cut + 1);
    for (QChar& c : part) {
        if (isUnsafeNameCharacter(c))
            c = QChar(kNameStandIn);
    }
    if (part == u"." || part == u"..")
        return {};
    return part;
}

FolderFileNames::FolderFileNames(const QString& folder, bool subfolders, int maxEntries)
{
    if (folder.isEmpty())
        return;
    QQueue<PendingFolder> queue;
    queue.enqueue({ QDir(folder).absolutePath(), 0 });
    int seen = 0;
    while (!queue.isEmpty()) {
        const PendingFolder current = queue.dequeue();
        // Hidden entries and special files (FIFOs, devices, sockets, dangling links) are left out.
        QDirIterator it(current.path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            if (++seen > maxEntries) {
                m_cut = true;
                return;
            }
            const QFileInfo info = it.nextFileInfo();
            if (info.isDir()) {
                // A link to a folder can lead out of the folder or back into it: never followed.
                if (subfolders && !info.isSymLink())
                    queue.enqueue({ info.absoluteFilePath(), current.depth + 1 });
            } else if (info.isFile()) {
                add(info.fileName(), QDir::cleanPath(info.absoluteFilePath()), current.depth);
            }
        }
    }
}

void FolderFileNames::add(const QString& name, const QString& path, int depth)
{
    const auto found = m_exact.find(name);
    if (found == m_exact.end()) {
        m_exact.insert(name, { path, depth });
        m_spellings[name.toCaseFolded()].append(name);
        return;
    }
    // Files directly in the folder win over those below it; at one depth the order of the
    // paths decides, not the order in which the system happened to list them.
    if (depth < found->depth || (depth == found->depth && path < found->path))
        *found = { path, depth };
}

QString FolderFileNames::find(const QString& name) const
{
    if (const auto exact = m_exact.constFind(name); exact != m_exact.cend())
        return exact->path;
    const QStringList spellings = m_spellings.value(name.toCaseFolded());
    // "Logo.png" and "logo.png" side by side are two files: neither is taken for "LOGO.png".
    if (spellings.size() != 1)
        return {};
    return m_exact.value(spellings.constFirst()).path;
}

} // namespace qv::services
