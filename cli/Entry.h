#pragma once

// The command-line entry of sellevon-cli: process set-up, the command word, help and version, and
// the dispatch of the commands that run on a session.

#include <QString>
#include <QStringList>

namespace qv::cli {

/// The command words that run on a session, built once.
const QStringList& knownCommands();

/// The usage text with the line that registers this program with an MCP client.
QString usageText();

/// Runs the command line after the process has been set up; returns the exit code.
int runCommandLine(const QStringList& args);

/// The whole program: message handler, settings folder, application object, then the command.
int cliMain(int argc, char** argv);

} // namespace qv::cli
