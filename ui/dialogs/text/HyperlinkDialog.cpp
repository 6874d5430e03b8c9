/*
 * Turns a text selection into a link target, cleans up typed addresses, and runs two kinds of
 * dialog that write to the selected text. For links, hyperlinkTarget() yields the range handed to
 * HyperlinkDialog, whose validate() and apply() both pass the field through
 * normalizeLinkAddress(), so what is checked is also what is stored. TextLineOptionsDialog picks
 * its range when it is built, fills a form with the formatting found there, and later writes the
 * form's result to the range or, at a plain caret, to the typing format.
 */
#include "ui/dialogs/text/HyperlinkDialog.h"

#include "model/document/Document.h"
#include "model/document/Selection.h"
#include "model/snapshot/DocumentData.h"
#include "model/story/Story.h"
#include "services/session/OpenDocument.h"
#include "ui/dialogs/base/FormHelpers.h"
#include "ui/styleopts/FormContext.h"
#include "ui/styleopts/PropsForm.h"
#include "ui/styleopts/pages/CharacterPages.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::ui {

namespace {

/// The schemes a link may use: web pages and e-mail.
bool isLinkScheme(const QString& scheme)
{
    // The comparison is case-sensitive, so the caller passes the scheme in lower case.
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

/// Gives `message` to `error` when asked for one; an empty address.
QString refuseAddress(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return {};
}

} // namespace

HyperlinkTarget hyperlinkTarget(services::OpenDocument* document)
{
    HyperlinkTarget target;
    if (!document)
        return target;
    const std::shared_ptr<const model::DocumentData> snapshot = document->document()->data();
    const model::Selection::TextRange text = document->selection()->text();
    if (text.story == core::kNoId || !snapshot->story(text.story))
        return target;
    const QList<model::DocumentData::HyperlinkRange> runs = snapshot->hyperlinks(text.story);
    if (text.anchor == text.cursor) {
        for (const model::DocumentData::HyperlinkRange& run : runs) {
            // Both ends count: a run from 3 of length 4 holds carets 3 to 7. Where two runs touch,
            // the earlier one in the list wins.
            if (run.start <= text.cursor && run.start + run.length >= text.cursor)
                return { text.story, run.start, run.length, run.url };
        }
        // The story id is still 0 here, which apply() takes as nothing to do.
        return target;
    }
    target.story = text.story;
    target.start = std::min(text.anchor, text.cursor);
    target.length = std::abs(text.anchor - text.cursor);
    QSet<QString> addresses;
    for (const model::DocumentData::HyperlinkRange& run : runs) {
        // Unlike the caret test, touching is not enough: a selection starting at 5 does not take
        // in a link covering 2 to 5, since 5 > 5 fails.
        if (run.start < target.start + target.length && run.start + run.length > target.start)
            addresses.insert(run.url);
    }
    // Several runs with the same address count as one, and unlinked text in the range does not
    // matter. Two different addresses leave the url empty.
    if (addresses.size() == 1)
        target.url = *addresses.cbegin();
    return target;
}

QString normalizeLinkAddress(const QString& typed, QString* error)
{
    static const QRegularExpression kSpace(QStringLiteral("\\s"));
    static const QRegularExpression kScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    // "example.com:8080/x" names a host and its port, whose name a scheme's would also match.
    static const QRegularExpression kHostAndPort(QStringLiteral("^[A-Za-z0-9.-]+:[0-9]+(?:[/?#]|$)"));
    static const QRegularExpression kMailAddress(QStringLiteral("^[^@/\\s]+@[^@/\\s]+\\.[^@/\\s]+$"));
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return refuseAddress(error, HyperlinkDialog::tr("Type a web or e-mail address."));
    if (text.contains(kSpace))
        return refuseAddress(error, HyperlinkDialog::tr("An address cannot contain spaces."));
    QString address = text;
    const QRegularExpressionMatch scheme = kScheme.match(text);
    // "example.com:8080/x" matches both patterns, so it goes to the else branch and gets a prefix
    // instead of being refused for the scheme "example.com".
    if (scheme.hasMatch() && !kHostAndPort.match(text).hasMatch()) {
        if (!isLinkScheme(scheme.captured(1).toLower()))
            return refuseAddress(error, HyperlinkDialog::tr("Only http, https and mailto addresses can be links."));
    } else {
        address = (kMailAddress.match(text).hasMatch() ? QStringLiteral("mailto:") : QStringLiteral("https://")) + text;
    }
    // Strict mode makes a malformed address invalid, where the tolerant mode would try to repair
    // it.
    const QUrl url(address, QUrl::StrictMode);
    const bool mail = url.scheme().toLower() == QLatin1String("mailto");
    const bool valid = url.isValid()
        && (mail ? url.path(QUrl::FullyDecoded).contains(QLatin1Char('@'))
                 : url.host(QUrl::FullyDecoded).contains(QLatin1Char('.')));
    if (!valid)
        return refuseAddress(error, HyperlinkDialog::tr("This is not a valid address."));
    // This is the typed text plus any prefix, not the form QUrl would write, so the user's
    // spelling is kept.
    return address;
}

HyperlinkDialog::HyperlinkDialog(const ShellContext& shell, const HyperlinkTarget& target)
    : DocumentDialog(shell, QStringLiteral("hyperlinkDialog"), tr("Hyperlink"), tr("Hyperlink"), false)
    , m_target(target)
{
    auto* form = new QFormLayout;
    m_address = new QLineEdit(target.url, this);
    m_address->setObjectName(QStringLiteral("hyperlink.url"));
    m_address->setPlaceholderText(QStringLiteral("https://"));
    m_address->setMinimumWidth(kAddressWidth);
    m_address->selectAll();
    form->addRow(tr("Address:"), m_address);
    body->addLayout(form);
    body->addWidget(makeNoteLabel(tr("Web (http, https) and e-mail (mailto) addresses. Links are exported to PDF "
                                     "when \"Hyperlinks\" is checked in the export dialog."),
        this));
    m_remove = buttons->addButton(tr("&Remove Link"), QDialogButtonBox::DestructiveRole);
    m_remove->setObjectName(QStringLiteral("hyperlink.remove"));
    m_remove->setEnabled(!target.url.isEmpty());
    connect(m_remove, &QPushButton::clicked, this, &HyperlinkDialog::removeLink);
    connect(m_address, &QLineEdit::textChanged, this, [this] { inputChanged(); });
    // The field got its text before the signal was connected, so the first state has to be
    // announced by hand.
    inputChanged();
}

HyperlinkDialog::~HyperlinkDialog() = default;

void HyperlinkDialog::removeLink()
{
    // While this is set, validate() ignores the address field and apply() removes the link. It
    // must be set before accept().
    m_removing = true;
    accept();
    // If the dialog stays open after a failure, the next OK must set a link again, not remove it.
    m_removing = false;
}

QString HyperlinkDialog::validate() const
{
    // Removing a link must work even when the field is empty or holds a bad address.
    if (m_removing)
        return {};
    QString error;
    // Just the reason matters here; it stays empty for a good address, which means the input is
    // accepted.
    normalizeLinkAddress(m_address->text(), &error);
    return error;
}

bool HyperlinkDialog::apply(model::Document& edited)
{
    // Without a range there is nothing to change, which counts as success.
    if (m_target.story == core::kNoId || m_target.length <= 0)
        return true;
    const bool done = m_removing
        ? edited.removeHyperlink(m_target.story, m_target.start, m_target.length)
        : edited.setHyperlink(m_target.story, m_target.start, m_target.length,
              normalizeLinkAddress(m_address->text(), nullptr));
    // A false result without an error text is not treated as a failure; the dialog reports a
    // problem when there is a reason to show.
    if (done || edited.lastError().isEmpty())
        return true;
    showProblem(edited.lastError());
    return false;
}

TextLineOptionsDialog::TextLineOptionsDialog(const ShellContext& shell, int kind)
    : DocumentDialog(shell,
          kind == kStrikethrough ? QStringLiteral("strikethroughOptionsDialog") : QStringLiteral("underlineOptionsDialog"),
          kind == kStrikethrough ? tr("Strikethrough Options") : tr("Underline Options"),
          kind == kStrikethrough ? tr("Strikethrough Options") : tr("Underline Options"), true)
    , m_kind(kind)
    , m_form(std::make_unique<styleopts::PropsForm<model::CharProps>>(styleopts::kDirectMode, [this] { inputChanged(); }))
{
    auto* page = new QWidget(this);
    auto* layout = new QFormLayout(page);
    // Any kind other than kStrikethrough gets the underline page, matching the titles chosen
    // above.
    const styleopts::FormContext formContext = makeFormContext(context);
    if (m_kind == kStrikethrough)
        styleopts::buildStrikethroughOptionsPage(*m_form, layout, formContext, true);
    else
        styleopts::buildUnderlineOptionsPage(*m_form, layout, formContext, true);
    body->addWidget(page);
    // This must come before load() and the preview line, because it fills in m_shown and m_length.
    chooseTarget();
    m_form->load(m_shown);
    preview->setEnabled(m_length > 0);
}

TextLineOptionsDialog::~TextLineOptionsDialog() = default;

void TextLineOptionsDialog::chooseTarget()
{
    services::OpenDocument* open = openDocument();
    if (!open)
        return;
    const std::shared_ptr<const model::DocumentData> snapshot = open->document()->data();
    const model::Selection* selection = open->selection();
    const model::Selection::TextRange text = selection->text();
    const model::Story* story = snapshot->story(text.story);
    if (!story)
        return;
    m_story = text.story;
    // Both values are cut to the story: with length 10, anchor 12 and cursor 4, the start is 4 and
    // the length min(6, 8) = 6.
    m_start = std::clamp(std::min(text.anchor, text.cursor), 0, story->length());
    m_length = std::max(0, std::min(story->length() - m_start, std::abs(text.anchor - text.cursor)));
    const model::ParaAttrPtr paragraph = story->paraAttr(story->paragraphAt(m_start));
    model::CharAttrPtr run;
    // A selection shows the format of its first character. A caret shows the pending typing format
    // if there is one, else the format that text inserted there would get.
    if (m_length > 0)
        run = story->charAttrAt(m_start);
    else if (const std::optional<model::CharAttr> typing = selection->typingFormat())
        run = model::makeCharAttr(*typing);
    else
        run = story->insertionCharAttr(m_start);
    m_shown = snapshot->effectiveCharProps(paragraph, run);
}

bool TextLineOptionsDialog::apply(model::Document& edited)
{
    const model::CharProps changes = m_form->result();
    if (changes.isEmpty() || m_story == core::kNoId)
        return true;
    // At a caret there is no text to format, so the change goes to the open document's selection
    // and `edited` is left as it is.
    if (m_length <= 0) {
        services::OpenDocument* open = openDocument();
        const model::Story* story = open ? edited.data()->story(m_story) : nullptr;
        if (!story)
            return true;
        model::CharAttr base;
        // This is the same order of sources as in chooseTarget(), so the changes are laid over the
        // format the form showed.
        if (const std::optional<model::CharAttr> typing = open->selection()->typingFormat())
            base = *typing;
        else if (const model::CharAttrPtr insertion = story->insertionCharAttr(m_start))
            base = *insertion;
        // Overlaying the changes keeps the other properties of the base format, which setting the
        // changes alone would lose.
        base.props.overlay(changes);
        open->selection()->setTypingFormat(base);
        return true;
    }
    if (edited.applyCharProps(m_story, m_start, m_length, changes))
        return true;
    const QString reason = edited.lastError();
    showProblem(reason.isEmpty() ? tr("The formatting could not be applied.") : reason);
    return false;
}

} // namespace qv::ui
