#pragma once

// Helpers shared by the PDF tests: hand-made files with exact offsets, and the outside tools
// (qpdf, ghostscript, poppler) that make, check and render PDFs in a temporary folder.

#include "io/pdf/objects/Document.h"
#include "io/pdf/objects/StreamSpill.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qv::test {

/// The file descriptors the process holds open.
inline std::set<int> openDescriptors()
{
    std::set<int> fds;
    for (const QString& entry : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System))
        fds.insert(entry.toInt());
    return fds;
}

/// Runs `make`, then puts a write-only /dev/null in the place of each file without a name it opened
/// (a spill): what is stored there is taken, nothing is read back. The spills it makes write each
/// store at once, so that none is read back from memory. False when `make` opened none.
inline bool makeNewSpillsUnreadable(const std::function<void()>& make)
{
    const std::set<int> before = openDescriptors();
    const qint64 gathered = qv::io::pdf::StreamSpill::setWriteBlockBytes(0);
    make();
    qv::io::pdf::StreamSpill::setWriteBlockBytes(gathered);
    bool replaced = false;
    for (const int fd : openDescriptors()) {
        const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
        if (before.count(fd) || !target.endsWith(QLatin1String("(deleted)")))
            continue;
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        replaced = sink >= 0 && ::dup2(sink, fd) == fd;
        ::close(sink);
    }
    return replaced;
}

/// A PDF file written by hand: objects with the given bodies, a classic table and a trailer.
struct HandMadePdf
{
    std::vector<std::pair<int, QByteArray>> objects; ///< number and the text between "obj" and "endobj"
    QByteArray trailer = "<< /Size 99 /Root 1 0 R >>";
    std::vector<std::pair<int, qint64>> offsetOverrides; ///< table offsets to falsify

    /// The file's bytes; `offsets` receives where each object begins.
    QByteArray bytes(std::vector<qint64>* offsets = nullptr) const
    {
        QByteArray out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        std::vector<std::pair<int, qint64>> table;
        for (const auto& [number, body] : objects) {
            table.emplace_back(number, out.size());
            out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
        }
        for (const auto& [number, offset] : offsetOverrides) {
            for (auto& entry : table) {
                if (entry.first == number)
                    entry.second = offset;
            }
        }
        if (offsets) {
            for (const auto& entry : table)
                offsets->push_back(entry.second);
        }
        const qint64 xref = out.size();
        out += "xref\n";
        for (const auto& [number, offset] : table)
            out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0')
                + " 00000 n\r\n";
        out += "trailer\n" + trailer + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return out;
    }
};

/// A temporary folder in which outside tools make, check and read PDFs.
class PdfToolFolder
{
public:
    /// Runs a program with arguments in the folder; the exit code, or -1 when it did not run.
    int run(const QString& program, const QStringList& args, QByteArray* output = nullptr)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
            return -1;
        if (output)
            *output = p.readAll();
        return p.exitCode();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    bool write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    /// Runs pdfimages -list on the bytes; its exit code, the table going to `list`.
    int imageList(const QByteArray& pdf, QByteArray* list)
    {
        write(QStringLiteral("f.pdf"), pdf);
        return run(QStringLiteral("pdfimages"), { QStringLiteral("-list"), QStringLiteral("f.pdf") }, list);
    }

    /// qpdf --check's verdict on the bytes; its report goes to `report`.
    bool qpdfAccepts(const QByteArray& pdf, QByteArray* report = nullptr)
    {
        write(QStringLiteral("check.pdf"), pdf);
        QByteArray out;
        const int code = run(QStringLiteral("qpdf"), { QStringLiteral("--check"), QStringLiteral("check.pdf") }, &out);
        if (report)
            *report = out;
        // 0 is clean; 3 is "warnings", which a file we write must not have either.
        return code == 0 && !out.contains("WARNING");
    }

    /// qpdf's JSON view of a file in the folder.
    QJsonObject qpdfJson(const QString& name)
    {
        QByteArray out;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral("qpdf"), { QStringLiteral("--json=2"), name });
        p.waitForFinished(60000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QTemporaryDir dir;
};

/// Where tests leave files for a person to look at.
inline QString outputFolder()
{
    return QStringLiteral(QV_BUILD_OUTPUT_DIR);
}

/// Leaves the bytes in the output folder under `name` for a person to open; false when it could not.
inline bool keepInOutputFolder(const QString& name, const QByteArray& bytes)
{
    QDir().mkpath(outputFolder());
    QFile file(outputFolder() + u'/' + name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace qv::test
