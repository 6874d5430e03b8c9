#pragma once

// The outside tools that check what the program writes (qpdf, pdfinfo, pdftotext …), run as the
// tests run them.

#include <QProcess>
#include <QString>
#include <QStringList>

/// Runs an outside program (in `environment`, the tests' own by default); its exit code (-1 when it
/// did not run) and its merged output.
inline int runOracle(const QString& program, const QStringList& args, QString* output = nullptr,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(environment);
    process.start(program, args);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitCode();
}
