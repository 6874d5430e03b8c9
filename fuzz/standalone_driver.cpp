// Replays a libFuzzer target over files without libFuzzer, so every seed and
// every input that once crashed runs as an ordinary test.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        QStringList files;
        const QFileInfo info(QString::fromLocal8Bit(argv[i]));
        if (info.isDir()) {
            QDirIterator it(info.filePath(), QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files << it.next();
            // The iterator gives files in no fixed order, so the sort keeps a folder's replay
            // order the same from run to run. Only files of one argument are sorted; the arguments
            // keep their own order.
            files.sort();
        } else {
            // A path that does not exist also lands here and ends the run with code 1 when it
            // fails to open.
            files << info.filePath();
        }
        for (const QString& path : files) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
            ++runs;
        }
    }
    std::printf("%d inputs replayed\n", runs);
    // Replaying nothing counts as a failure, so an empty folder or a call without arguments cannot
    // pass as a test.
    return runs > 0 ? 0 : 1;
}
