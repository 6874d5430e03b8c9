/*
 * Brings styles or swatches from a file into the active document. Both flows first make sure of an
 * open document and the shell services, then ask for a file starting in dialogFolder, read it,
 * change the document and report through a hint. The styles flow puts LoadStylesDialog between
 * reading and loading; the dialog merely collects the choices and changes no document. The swatch
 * flow asks nothing more and picks its reader by the file's suffix.
 */
#include "ui/dialogs/styles/LoadStyles.h"

#include "io/swatches/AseImport.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"
#include "services/session/OpenDocument.h"
#include "services/session/Session.h"
#include "services/settings/AppPaths.h"
#include "services/settings/Preferences.h"
#include "ui/contracts/InteractionRequests.h"
#include "ui/contracts/ShellServices.h"
#include "ui/dialogs/base/DocumentChecks.h"
#include "ui/widgets/state/UiState.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The translation context of both flows' texts.
constexpr char kLoadContext[] = "qv::ui::LoadStylesDialog";
/// The highest id of the built-in swatches ("[None]", "[Paper]", "[Black]", "[Registration]"),
/// which every document has and which are never counted as loaded.
constexpr core::Id kLastBuiltInSwatch = 4;
/// Space above the replace box, apart from the choice of what to load.
constexpr int kReplaceBoxSpacing = 8;
/// The settings key of the folder the main window's open and save dialogs last used.
constexpr char kDialogFolderKey[] = "session/dialogFolder";

// The free functions here have no tr() of their own, so they look their texts up in the dialog's
// context.
QString trLoad(const char* text)
{
    return QCoreApplication::translate(kLoadContext, text);
}

/// The user swatches of a snapshot.
qsizetype userSwatchCount(const model::DocumentData& data)
{
    // Swatches with the ids 2, 4, 5 and 9 give 2, for the ids 5 and 9.
    return std::count_if(data.swatches.cbegin(), data.swatches.cend(),
        [](const model::Swatch& swatch) { return swatch.id > kLastBuiltInSwatch; });
}

/// The warning of a file that cannot be read.
bool cannotRead(const ShellContext& context, const QString& objectName, const QString& title, const QString& path,
    const QString& reason)
{
    // The callers return this result as their own, so one statement both warns and ends the flow.
    return context.services->showWarning(objectName, title,
        trLoad("\"%1\" could not be read.").arg(QDir::toNativeSeparators(path)), reason);
}

/// Asks for the file of a load flow; empty when cancelled.
QString askSourceFile(const ShellContext& context, const QString& id, const QString& caption, const QString& filter)
{
    return context.services->askFileName({ FileDialogRequest::OpenFile, id, caption, dialogFolder(context), filter });
}

/// The hint of a swatch load that added `added`.
QString swatchesLoadedText(qsizetype added)
{
    // `added` is the size of the swatch list after the load minus the size before, so anything
    // below 1 means the list did not grow.
    if (added < 1)
        return trLoad("This document already has these swatches");
    if (added == 1)
        return trLoad("1 swatch loaded");
    return trLoad("%1 swatches loaded").arg(added);
}

} // namespace

LoadStylesDialog::LoadStylesDialog(
    const model::DocumentData& source, const QString& sourceName, const QString& kind, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("loadStylesDialog"));
    setWindowTitle(tr("Load Styles"));
    auto* layout = new QVBoxLayout(this);
    m_summaryLabel = new QLabel(tr("Load from \"%1\":").arg(sourceName), this);
    m_summaryLabel->setObjectName(QStringLiteral("loadStylesSummary"));
    m_summaryLabel->setWordWrap(true);
    layout->addWidget(m_summaryLabel);

    // An empty kind or "all" checks the three style boxes, and "paragraph", "character" or
    // "object" checks just its own. With any other text none of the three is checked.
    const bool all = kind.isEmpty() || kind == QLatin1String("all");
    // Each call also puts its box into the layout, so the order of the calls is the order on
    // screen and the spacing below has to stand between them.
    const auto addBox = [&](const char* name, const QString& text, bool checked) {
        auto* box = new QCheckBox(text, this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(checked);
        layout->addWidget(box);
        return box;
    };
    m_paragraphBox = addBox("loadParagraphStyles", tr("Paragraph styles (%1)").arg(source.paragraphStyles.size()),
        all || kind == QLatin1String("paragraph"));
    m_characterBox = addBox("loadCharacterStyles", tr("Character styles (%1)").arg(source.characterStyles.size()),
        all || kind == QLatin1String("character"));
    m_objectBox = addBox("loadObjectStyles", tr("Object styles (%1)").arg(source.objectStyles.size()),
        all || kind == QLatin1String("object"));
    // Starts unchecked whatever the kind is; the number leaves out the built-in swatches.
    m_swatchesBox = addBox("loadStyleSwatches", tr("All swatches (%1)").arg(userSwatchCount(source)), false);
    m_swatchesBox->setToolTip(tr("The swatches the loaded styles use always come along."));
    layout->addSpacing(kReplaceBoxSpacing);
    m_replaceBox = addBox("loadOverwriteExisting", tr("Replace styles that have the same name"), true);
    m_replaceBox->setToolTip(tr("Unchecked: styles this document already has keep their definition."));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Reads the boxes as they stand, so it can be called after the dialog has closed, as long as the
// object lives.
model::LoadStylesOptions LoadStylesDialog::options() const
{
    model::LoadStylesOptions options;
    options.paragraphStyles = m_paragraphBox->isChecked();
    options.characterStyles = m_characterBox->isChecked();
    options.objectStyles = m_objectBox->isChecked();
    options.swatches = m_swatchesBox->isChecked();
    options.overwriteExisting = m_replaceBox->isChecked();
    return options;
}

// Reads a document file into `out` without opening it in the session. On failure `out` is left as
// it was and `error`, which may be null, gets the message.
bool readDocumentFile(const QString& path, model::DocumentData& out, QString* error)
{
    const services::DocumentFileRead read = services::Session::readDocumentFile(path);
    if (read.outcome != services::DocumentFileRead::read) {
        if (error)
            *error = read.message;
        return false;
    }
    // The data is used only after the outcome was checked above. It is copied, because `read` ends
    // with this function.
    out = *read.data;
    return true;
}

// Picks the folder a file dialog starts in: the active document's, then the remembered one, then
// the user's documents folder. A missing session, document, service or preference just leads on to
// the next choice.
QString dialogFolder(const ShellContext& context)
{
    services::OpenDocument* document = context.session ? context.session->activeDocument() : nullptr;
    if (document && !document->folder().isEmpty())
        return document->folder();
    const services::Preferences* preferences = context.services ? context.services->preferences() : nullptr;
    const QString remembered
        = preferences ? preferences->value(QLatin1String(kDialogFolderKey)).toString() : QString();
    // The remembered folder may have been deleted or be on a drive that is no longer there, so it
    // counts only while it exists as a directory.
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return services::AppPaths::documentsDir();
}

bool loadStylesFromFile(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::Open);
    if (!open || !context.services)
        return false;
    const QString title = trLoad("Load Styles");
    const QString path
        = askSourceFile(context, QStringLiteral("loadStyles"), title, services::Session::fileDialogFilter());
    if (path.isEmpty())
        return false;
    model::DocumentData source;
    QString error;
    // The file is read before the dialog is built, because the dialog shows how many styles and
    // swatches it holds.
    if (!readDocumentFile(path, source, &error))
        return cannotRead(context, QStringLiteral("loadStylesFailed"), title, path, error);

    // The shell can preset what is to be loaded through this dynamic property. Without it the text
    // is empty, which the dialog takes as everything.
    const QString kind = context.uiState ? context.uiState->property("qv.loadStylesKind").toString() : QString();
    // Only the last suffix goes: a file named Report.v2.xyz is shown as "Report.v2".
    const QString sourceName = QFileInfo(path).completeBaseName();
    LoadStylesDialog dialog(source, sourceName, kind, context.mainWindow);
    if (context.services->runModal(&dialog) != QDialog::Accepted)
        return false;
    const model::LoadStylesOptions options = dialog.options();
    // OK with nothing chosen ends like a cancel, without a hint. The replace box does not count,
    // since it only says how to load.
    if (!options.paragraphStyles && !options.characterStyles && !options.objectStyles && !options.swatches)
        return false;

    model::Document& document = *open->document();
    // Taken before the load, because a load that succeeds may still change nothing. An equal
    // revision afterwards selects the hint that the document already has these styles.
    const quint64 before = document.revision();
    if (!document.loadStyles(source, options)) {
        return context.services->showWarning(
            QStringLiteral("loadStylesFailed"), title, trLoad("The styles could not be loaded."), document.lastError());
    }
    if (context.showHint) {
        context.showHint(document.revision() == before ? trLoad("This document already has these styles")
                                                       : trLoad("Styles loaded from %1").arg(sourceName));
    }
    return true;
}

bool loadSwatchesFromFile(const ShellContext& context)
{
    services::OpenDocument* open = checkedDocument(context, DocumentCheck::Open);
    if (!open || !context.services)
        return false;
    const QString title = trLoad("Load Swatches");
    // Each marker occurs twice and arg() fills both places, so the combined filter and the
    // documents filter name the same suffixes.
    const QString filter = trLoad("Swatches (*.ase *.%1 *.%2);;Adobe Swatch Exchange (*.ase);;Sellevon Documents (*.%1 *.%2)")
                               .arg(services::Session::documentSuffix(), services::Session::templateSuffix());
    const QString path = askSourceFile(context, QStringLiteral("loadSwatches"), title, filter);
    if (path.isEmpty())
        return false;
    model::Document& document = *open->document();
    // The built-in swatches are included here and in the later count, so they cancel out in the
    // difference.
    const qsizetype before = document.data()->swatches.size();
    const QString failed = QStringLiteral("loadSwatchesFailed");

    // The suffix alone decides, in any case, so Colors.ASE goes to the swatch importer. Every
    // other file is read as a document.
    if (QFileInfo(path).suffix().compare(QLatin1String("ase"), Qt::CaseInsensitive) == 0) {
        io::AseImportOptions options;
        options.useGroupNames = false;
        const io::AseImportResult result = io::importAseSwatches(document, path, options);
        if (!result.ok)
            return cannotRead(context, failed, title, path, result.message);
        // Warnings do not stop the flow: they are shown as one text, a line each, and the hint for
        // what was loaded still follows.
        if (!result.warnings.isEmpty()) {
            context.services->showWarning(QStringLiteral("loadSwatchesWarnings"), title,
                trLoad("Some colors of the file were left out."), result.warnings.join(QLatin1Char('\n')));
        }
    } else {
        model::DocumentData source;
        QString error;
        if (!readDocumentFile(path, source, &error))
            return cannotRead(context, failed, title, path, error);
        model::LoadStylesOptions options;
        options.swatches = true;
        if (!document.loadStyles(source, options)) {
            return context.services->showWarning(
                failed, title, trLoad("The swatches could not be loaded."), document.lastError());
        }
    }
    // The document's data is fetched again for the new count. 9 swatches before and 12 after give
    // "3 swatches loaded".
    if (context.showHint)
        context.showHint(swatchesLoadedText(document.data()->swatches.size() - before));
    return true;
}

} // namespace qv::ui
