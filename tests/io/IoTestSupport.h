#pragma once

// Helpers shared by the io tests: byte literals, zlib as the compressing oracle, and a
// temporary folder in which outside tools make and read files.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zlib.h>

#include <initializer_list>

namespace qv::test {

/// Bytes given as small integers.
inline QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v));
    return b;
}

/// Compresses with zlib; windowBits < 0 gives raw DEFLATE.
inline QByteArray zlibCompress(
    const QByteArray& data, int level, int strategy, int windowBits = 15, int memLevel = 8)
{
    z_stream s {};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, windowBits, memLevel, strategy), Z_OK);
    QByteArray out(qsizetype(deflateBound(&s, uLong(data.size()))) + 64, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.truncate(qsizetype(s.total_out));
    deflateEnd(&s);
    return out;
}

/// A temporary folder in which outside tools run.
class ToolFolderTest : public ::testing::Test
{
protected:
    /// Runs a tool in the folder; `args` are separated by spaces.
    bool run(const QString& program, const QString& args)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(program, args.split(u' '));
        return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

    bool write(const QString& name, const QByteArray& bytes)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QByteArray read(const QString& name)
    {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

} // namespace qv::test
