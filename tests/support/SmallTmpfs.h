#pragma once

// A small file system to fill up: what a write does when the disk is full.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/mount.h>

#include <algorithm>

namespace qv::test {

/// A tmpfs of a few pages mounted over a temporary folder while it lives; unusable without the
/// right to mount (the build root runs the tests as root, in a mount namespace of its own).
class SmallTmpfs
{
public:
    SmallTmpfs()
    {
        m_mounted
            = ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QString path() const { return m_dir.path(); }
    /// Fills what is left of the disk with a file named "filler", then frees `room` bytes of it
    /// again (whole pages of the file system).
    void fill(qint64 room = 0) const
    {
        QFile filler(filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            return;
        const QByteArray block(kPage, 'x');
        while (filler.write(block) > 0) { }
        filler.resize(std::max<qint64>(0, filler.size() - room));
    }

private:
    /// A page of the file system, the unit in which it runs out.
    static constexpr qint64 kPage = 4096;

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace qv::test
