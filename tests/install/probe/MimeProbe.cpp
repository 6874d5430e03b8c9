// Asks the MIME database the desktop sees (XDG_DATA_HOME, XDG_DATA_DIRS) what each file named on
// the command line is, as a file manager does: one line per file, the type by name and content,
// the type by content alone, and the first type's parents, separated by tabs.

#include <QCoreApplication>
#include <QMimeDatabase>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    const QStringList files = QCoreApplication::arguments().mid(1);
    for (const QString& file : files) {
        const QMimeType type = database.mimeTypeForFile(file);
        const QMimeType content = database.mimeTypeForFile(file, QMimeDatabase::MatchContent);
        std::printf("%s\t%s\t%s\n", qPrintable(type.name()), qPrintable(content.name()),
            qPrintable(type.parentMimeTypes().join(QLatin1Char(','))));
    }
    return 0;
}
