// The styles tool: paragraph, character and object styles listed, read, created, changed, deleted,
// redefined from text or an object, reordered, and loaded from another document file. Every change
// is one undo step; reading opens none.

#include "headless/session/HeadlessSession.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "headless/codec/CharPropsJson.h"
#include "headless/codec/Enums.h"
#include "headless/codec/ObjectPropsJson.h"
#include "headless/codec/ParaPropsJson.h"
#include "headless/codec/Readers.h"
#include "headless/codec/StyleJson.h"
#include "headless/codec/StyleRefs.h"
#include "model/document/Document.h"
#include "model/document/OperationTypes.h"
#include "model/snapshot/DocumentData.h"
#include "model/snapshot/NewDocument.h"
#include "services/session/Session.h"
#include "vocabulary/KeyVocabulary.h"
#include "vocabulary/ToolDefinitions.h"

#include <QDir>
#include <QFileInfo>

namespace qv::headless {

using qv::core::Id;

namespace {

/// True for the styles every document has, which keep their name and are based on no other.
bool isBuiltInStyle(StyleFamily kind, Id id)
{
    // An id is compared only with the built-in ids of its own family, so a character style never
    // counts as built in here.
    if (kind == StyleFamily::paragraph)
        return id == qv::model::kBasicParagraphStyle;
    return kind == StyleFamily::object
        && (id == qv::model::kBasicGraphicsFrameStyle || id == qv::model::kBasicTextFrameStyle);
}

// readEnum yields an index into this list and styles() turns it back into text with at(). An op
// added here also needs its own branch in styles(), because an op that none of the branches there
// picks out ends in moveStyle().
const QStringList& styleOps()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList ops { QStringLiteral("list"), QStringLiteral("get"), QStringLiteral("create"),
        QStringLiteral("modify"), QStringLiteral("delete"), QStringLiteral("redefine"), QStringLiteral("move"),
        QStringLiteral("import") };
    return ops;
}

/// The property keys a style of the kind accepts in "props".
QStringList acceptedStyleKeys(StyleFamily kind)
{
    // A paragraph style carries character formatting as well as paragraph formatting, so it takes
    // the keys of both sets. The object family leaves the switch and gets the appearance keys
    // below.
    switch (kind) {
    case StyleFamily::paragraph:
        return vocabulary::acceptedKeys(QStringLiteral("char"))
            + vocabulary::acceptedKeys(QStringLiteral("para"));
    case StyleFamily::character:
        return vocabulary::acceptedKeys(QStringLiteral("char"));
    case StyleFamily::object:
        break;
    }
    return vocabulary::acceptedKeys(QStringLiteral("appearance"));
}

/// The "style" argument as a style of the kind; 0 with `error` when it names none.
Id resolveStyleArgument(StyleFamily kind, const qv::model::DocumentData& snapshot, const QJsonObject& args,
    const QString& op, QString& error)
{
    // A missing key reads as undefined and an explicit null as null. Both mean that no style was
    // given, and the message names the op so that one helper serves them all.
    const QJsonValue value = args.value(QStringLiteral("style"));
    if (value.isUndefined() || value.isNull()) {
        error = QStringLiteral("styles op %1 needs \"style\": its name.").arg(op);
        return qv::core::kNoId;
    }
    Id style = qv::core::kNoId;
    if (!readStyleRefOfKind(kind, snapshot, value, style, QStringLiteral("style"), error))
        return qv::core::kNoId;
    // The reader can succeed and still leave the id at 0. That is a fair answer for an optional
    // reference but not here, where the op needs a style to work on, so it becomes an error.
    if (style == qv::core::kNoId)
        error = QStringLiteral("\"style\" names an existing style.");
    return style;
}

/// The create, modify and delete of one style, inside the "Styles" step.
class StyleStep
{
public:
    StyleStep(qv::model::Document& document, StyleFamily kind, const QJsonObject& args)
        : m_document(document)
        , m_kind(kind)
        , m_args(args)
    { }

    /// The created or changed style; 0 after a delete.
    Id style = qv::core::kNoId;
    // Set through fail() or written directly by the readers that receive it. It has meaning only
    // after one of the methods returned false.
    QString error;

    /// The checks every changing op makes first: "props" an object of known keys, "next_style"
    /// only for paragraph styles.
    bool checkCommon()
    {
        // A missing "props" is accepted and gives an empty object, while an explicit null is
        // refused, because null is not an object.
        if (m_args.contains(QStringLiteral("props")) && !m_args.value(QStringLiteral("props")).isObject())
            return fail(QStringLiteral("\"props\" must be an object."));
        // Kept for readProps(), so checkCommon() has to run before write(). Without it, write()
        // would work with empty props and leave out the formatting the caller gave.
        m_props = m_args.value(QStringLiteral("props")).toObject();
        const QString unknown = vocabulary::unknownKeyError(m_props, acceptedStyleKeys(m_kind),
            QStringLiteral("the props of a %1 style").arg(styleFamilyName(m_kind)));
        if (!unknown.isEmpty())
            return fail(unknown);
        // The presence of the key is enough for a refusal, even when its value is null.
        if (m_kind != StyleFamily::paragraph && m_args.contains(QStringLiteral("next_style")))
            return fail(QStringLiteral("\"next_style\" belongs to paragraph styles."));
        return true;
    }

    // Leaves `style` at 0, since there is nothing left to describe once the style is gone.
    bool remove()
    {
        const Id target = resolveStyleArgument(m_kind, *m_document.data(), m_args, QStringLiteral("delete"), error);
        if (target == qv::core::kNoId)
            return false;
        // Users of a deleted paragraph style get "[Basic Paragraph]" unless told otherwise.
        Id replacement = m_kind == StyleFamily::paragraph ? qv::model::kBasicParagraphStyle : qv::core::kNoId;
        // The replacement is looked up in the same family as the deleted style. When the argument
        // is absent, the default chosen above stays.
        if (m_args.contains(QStringLiteral("replacement"))
            && !readStyleRefOfKind(m_kind, *m_document.data(), m_args.value(QStringLiteral("replacement")), replacement,
                QStringLiteral("replacement"), error))
            return false;
        ArgReader reader(m_args);
        const bool preserve = reader.boolean(QStringLiteral("preserve_formatting"), false);
        if (!reader.ok())
            return fail(reader.error);
        bool done = false;
        switch (m_kind) {
        case StyleFamily::paragraph:
            done = m_document.deleteParagraphStyle(target, replacement, preserve);
            break;
        case StyleFamily::character:
            done = m_document.deleteCharacterStyle(target, replacement, preserve);
            break;
        case StyleFamily::object:
            done = m_document.deleteObjectStyle(target, replacement, preserve);
            break;
        }
        // fail() returns false, so a refused delete hands on the document's own message and
        // reports failure in one expression.
        return done || fail(m_document.lastError());
    }

    /// Create (`creating`) or modify: the working style read from the arguments, then stored.
    bool write(bool creating)
    {
        // The family is known only at run time, while writeStyle() needs the style type at compile
        // time. This switch is where one is turned into the other.
        switch (m_kind) {
        case StyleFamily::paragraph:
            return writeStyle<qv::model::ParagraphStyle>(creating);
        case StyleFamily::character:
            return writeStyle<qv::model::CharacterStyle>(creating);
        case StyleFamily::object:
            break;
        }
        return writeStyle<qv::model::ObjectStyle>(creating);
    }

private:
    // The false result lets a check end with "return fail(...)", setting the message and stopping
    // in one statement.
    bool fail(const QString& message)
    {
        error = message;
        return false;
    }

    // Create starts from a default style and modify from a copy of the current one, so an argument
    // that is not given keeps its default or its present value. Everything is gathered in
    // `working`, and the document is changed once, in store().
    template<typename Style> bool writeStyle(bool creating)
    {
        Style working;
        // checkNewName() only checks. It leaves `working` untouched, and the name is read again
        // and put in place below.
        if (!(creating ? checkNewName() : startFrom(working)))
            return false;
        if (!readReferences(working))
            return false;
        // Create has already refused a bad name by now, so this message matters only for modify.
        QString nameError;
        if (m_args.contains(QStringLiteral("name"))) {
            QString name;
            if (readText(m_args.value(QStringLiteral("name")), name, QStringLiteral("name"), nameError)
                && !name.trimmed().isEmpty())
                working.name = name.trimmed();
        }
        // The document would keep a built-in style's name and parent as they are: say so instead of
        // answering a rename or a new parent that did not happen.
        if (!creating && nameError.isEmpty() && isBuiltInStyle(m_kind, working.id)) {
            // Compares with the stored style rather than refusing the keys outright. Modifying
            // "[Basic Paragraph]" with the name "[Basic Paragraph]" passes, while the name "Body"
            // is refused. The references must have been read before this, since the parent is
            // compared too.
            const Style* original = styleOf<Style>(working.id);
            if (working.name != original->name || working.basedOn != original->basedOn)
                return fail(QStringLiteral("%1 keeps its name and is based on no other style.").arg(original->name));
        }
        // The type of `working` picks the overload, because each family keeps its formatting in
        // different members.
        if (!readProps(working, creating))
            return false;
        const Id stored = store(working, creating);
        // A bad "name" in modify is reported after the change was tried; the edit takes it back.
        if (!nameError.isEmpty())
            return fail(nameError);
        // A 0 counts as a failure only when the document also gives a reason. A modify that was
        // not taken but left no message still ends as a success.
        if (stored == qv::core::kNoId && !m_document.lastError().isEmpty())
            return fail(m_document.lastError());
        // In a modify, `stored` can be 0 at this point, as the check above lets that pass without
        // a message, so the id comes from the working copy.
        style = creating ? stored : working.id;
        return true;
    }

    /// Create's name: text, not blank, and free among the styles of the kind.
    bool checkNewName()
    {
        QString name;
        QString ignored;
        // The reader's own message is dropped, because a missing, non-text or blank name all get
        // the same answer.
        if (!m_args.contains(QStringLiteral("name"))
            || !readText(m_args.value(QStringLiteral("name")), name, QStringLiteral("name"), ignored)
            || name.trimmed().isEmpty())
            return fail(QStringLiteral("create needs \"name\"."));
        // Trimmed before the lookup, just as writeStyle() trims before storing. Otherwise " Body "
        // would pass as free and then be stored as a second "Body".
        name = name.trimmed();
        Id taken = qv::core::kNoId;
        // Here a failed lookup is the good case: no style has that name. Its message goes to
        // `ignored` so that it does not end up in `error`. Only the same family is searched, so a
        // paragraph and a character style may share a name.
        if (readStyleRefOfKind(m_kind, *m_document.data(), QJsonValue(name), taken, QStringLiteral("name"), ignored)
            && taken != qv::core::kNoId)
            return fail(QStringLiteral("There already is a %1 style named \"%2\" (use op modify).")
                            .arg(styleFamilyName(m_kind), name));
        return true;
    }

    template<typename Style> bool startFrom(Style& working)
    {
        const Id id = resolveStyleArgument(m_kind, *m_document.data(), m_args, QStringLiteral("modify"), error);
        if (id == qv::core::kNoId)
            return false;
        // Copied by value, so the edits to `working` leave the document's data alone until store()
        // passes the whole style back.
        working = *styleOf<Style>(id);
        return true;
    }

    template<typename Style> const Style* styleOf(Id id) const
    {
        const std::shared_ptr<const qv::model::DocumentData> snapshot = m_document.data();
        // The three lookups return different pointer types, so the choice has to be made at
        // compile time. Only the branch that fits `Style` is compiled.
        if constexpr (std::is_same_v<Style, qv::model::ParagraphStyle>)
            return snapshot->paragraphStyle(id);
        else if constexpr (std::is_same_v<Style, qv::model::CharacterStyle>)
            return snapshot->characterStyle(id);
        else
            return snapshot->objectStyle(id);
    }

    template<typename Style> bool readReferences(Style& working)
    {
        // An absent key leaves the reference as it was in `working`: the default for create, the
        // current parent for modify.
        if (m_args.contains(QStringLiteral("based_on"))
            && !readStyleRefOfKind(m_kind, *m_document.data(), m_args.value(QStringLiteral("based_on")),
                working.basedOn, QStringLiteral("based_on"), error))
            return false;
        // For the other style types this block is dropped at compile time, so they need no
        // `nextStyle` member. checkCommon() has already refused the key for them.
        if constexpr (std::is_same_v<Style, qv::model::ParagraphStyle>) {
            if (m_args.contains(QStringLiteral("next_style"))
                && !readParagraphStyleRef(*m_document.data(), m_args.value(QStringLiteral("next_style")),
                    working.nextStyle, QStringLiteral("next_style"), error))
                return false;
        }
        return true;
    }

    bool readProps(qv::model::ParagraphStyle& working, bool creating)
    {
        // These collect the keys to be removed from the style. Create passes no such set to the
        // readers, because a new style has nothing to remove.
        qv::model::CharProps clearChars;
        qv::model::ParaProps clearPara;
        if (!readCharProps(m_document, m_props, working.chars, creating ? nullptr : &clearChars, error)
            || !readParaProps(m_document, m_props, working.para, creating ? nullptr : &clearPara, error))
            return false;
        // Removal comes after both reads have succeeded, so a bad value stops the method before
        // anything is taken out.
        working.chars.unset(clearChars);
        working.para.unset(clearPara);
        return true;
    }

    bool readProps(qv::model::CharacterStyle& working, bool creating)
    {
        qv::model::CharProps clear;
        if (!readCharProps(m_document, m_props, working.props, creating ? nullptr : &clear, error))
            return false;
        working.props.unset(clear);
        return true;
    }

    bool readProps(qv::model::ObjectStyle& working, bool creating)
    {
        // readObjectProps() takes no set of keys to clear, so null values are handled here. The
        // loop walks m_props and removes from this copy, which keeps the iterator valid. With two
        // keys of which one is null, the null one is unset in the style and only the other is left
        // to be read.
        QJsonObject given = m_props;
        for (auto it = m_props.begin(); it != m_props.end(); ++it) {
            if (!it.value().isNull())
                continue;
            // A single null is enough to refuse a create, and it happens before anything is
            // stored.
            if (creating)
                return fail(QStringLiteral("\"%1\" must have a value (null removes a key only when modifying a style).")
                                .arg(it.key()));
            unsetObjectProp(working.props, it.key());
            given.remove(it.key());
        }
        return readObjectProps(m_document, given, working.props, error);
    }

    /// Adds (create) or replaces (modify) the style; the new id, the style's own id after a
    /// modify that was taken, 0 on refusal.
    Id store(const qv::model::ParagraphStyle& working, bool creating)
    {
        if (creating)
            return m_document.addParagraphStyle(working);
        // The setter only tells whether the change was taken. Turning that into an id lets
        // writeStyle() treat create and modify alike.
        return m_document.setParagraphStyleOptions(working) ? working.id : qv::core::kNoId;
    }
    Id store(const qv::model::CharacterStyle& working, bool creating)
    {
        if (creating)
            return m_document.addCharacterStyle(working);
        return m_document.setCharacterStyleOptions(working) ? working.id : qv::core::kNoId;
    }
    Id store(const qv::model::ObjectStyle& working, bool creating)
    {
        if (creating)
            return m_document.addObjectStyle(working);
        return m_document.setObjectStyleOptions(working) ? working.id : qv::core::kNoId;
    }

    qv::model::Document& m_document;
    const StyleFamily m_kind;
    // A reference to the caller's arguments, which must therefore outlive this object.
    const QJsonObject& m_args;
    // Empty until checkCommon() fills it.
    QJsonObject m_props;
};

} // namespace

HeadlessSession::Result HeadlessSession::styles(const QJsonObject& args)
{
    int opIndex = 0;
    // Stays -1 when no kind is given. Import reads that as every family, while the other ops
    // refuse it below.
    int kindIndex = -1;
    QString opError;
    QString kindError;
    // Both arguments are read before either error is reported. If both are wrong, the message
    // about the op is the one given.
    readEnum(args.value(QStringLiteral("op")), styleOps(), opIndex, QStringLiteral("op"), opError);
    if (args.contains(QStringLiteral("kind")))
        readEnum(args.value(QStringLiteral("kind")), styleFamilyNames(), kindIndex, QStringLiteral("kind"), kindError);
    if (!opError.isEmpty() || !kindError.isEmpty())
        return Result::failure(opError.isEmpty() ? kindError : opError);
    const QString op = styleOps().at(opIndex);
    // Handled before the check for a kind, because import also works without one.
    if (op == QLatin1String("import"))
        return importStyles(args, kindIndex);
    if (kindIndex < 0)
        return Result::failure(QStringLiteral("styles needs \"kind\": paragraph, character or object."));
    // The cast needs styleFamilyNames() to list the families in the order of the StyleFamily
    // values. A different order would make an op work on the wrong family.
    const auto kind = static_cast<StyleFamily>(kindIndex);
    // The state before any change. It serves list and get, and finds the style for redefine and
    // move, but answers given after an edit have to fetch the data again.
    const std::shared_ptr<const qv::model::DocumentData> snapshot = document()->data();

    if (op == QLatin1String("list")) {
        QJsonArray list;
        for (const Id id : styleIdsOfKind(kind, *snapshot))
            list.append(styleToJson(kind, *snapshot, id));
        return Result::success({ { QStringLiteral("kind"), styleFamilyName(kind) }, { QStringLiteral("styles"), list } });
    }
    if (op == QLatin1String("get")) {
        QString error;
        const Id style = resolveStyleArgument(kind, *snapshot, args, op, error);
        return style ? Result::success(styleToJson(kind, *snapshot, style)) : Result::failure(error);
    }
    if (op == QLatin1String("create") || op == QLatin1String("modify") || op == QLatin1String("delete")) {
        // Copied out of the step, because the StyleStep lives only as long as the lambda runs,
        // while the answer is built after the edit has ended.
        Id changed = qv::core::kNoId;
        const Result step = edit(QStringLiteral("Styles"), [&] {
            StyleStep styleStep(*document(), kind, args);
            const bool done = styleStep.checkCommon()
                && (op == QLatin1String("delete") ? styleStep.remove() : styleStep.write(op == QLatin1String("create")));
            changed = styleStep.style;
            return done ? Result::success({}) : Result::failure(styleStep.error);
        });
        if (!step.ok())
            return step;
        // The style no longer exists and cannot be encoded, so the answer repeats the argument as
        // the caller gave it.
        if (op == QLatin1String("delete"))
            return Result::success({ { QStringLiteral("deleted"), args.value(QStringLiteral("style")) } });
        // Fetched anew: `snapshot` was taken before the edit and would lack a created style or
        // show the old values of a changed one.
        return Result::success(styleToJson(kind, *document()->data(), changed));
    }
    // Only redefine and move get this far, and both need an existing style. It is found before a
    // step is opened, so a wrong name fails without one.
    QString error;
    const Id style = resolveStyleArgument(kind, *snapshot, args, op, error);
    if (style == qv::core::kNoId)
        return Result::failure(error);
    if (op == QLatin1String("redefine"))
        return redefineStyle(int(kind), style, args);
    return moveStyle(int(kind), style, args);
}

HeadlessSession::Result HeadlessSession::redefineStyle(int kindIndex, Id style, const QJsonObject& args)
{
    const auto kind = static_cast<StyleFamily>(kindIndex);
    const Result step = edit(QStringLiteral("Redefine Style"), [&] {
        qv::model::Document& target = *document();
        bool done = false;
        if (kind == StyleFamily::object) {
            if (!args.contains(QStringLiteral("object")))
                return Result::failure(QStringLiteral(
                    "redefine of an object style needs \"object\": the object whose look the style takes."));
            QString error;
            const Id object = resolveObject(args.value(QStringLiteral("object")), error);
            if (object == qv::core::kNoId)
                return Result::failure(error);
            done = target.redefineObjectStyle(style, object);
        } else {
            // Only the members that say where the text is are handed on, so the resolver does not
            // see the op, the kind or the style.
            const QJsonObject where
                = presentMembers(args, { QStringLiteral("story"), QStringLiteral("object") });
            TextTarget text;
            QString error;
            if (!resolveTextTarget(where, text, error))
                return Result::failure(QStringLiteral("redefine takes the formatting at a text position: %1").arg(error));
            ArgReader reader(args);
            // The upper bound is the length itself, so the position after the last character is
            // allowed: a story of length 12 takes 0 to 12. It depends on the resolved story, which
            // is why the target is found first.
            const int at = reader.integer(QStringLiteral("at"), 0, 0, target.data()->story(text.story)->length());
            if (!reader.ok())
                return Result::failure(reader.error);
            done = kind == StyleFamily::paragraph ? target.redefineParagraphStyle(style, text.story, at)
                                                   : target.redefineCharacterStyle(style, text.story, at);
        }
        // As in the other edits, a false result without a message is no failure. The answer then
        // shows the style as it stands.
        if (!done && !target.lastError().isEmpty())
            return Result::failure(target.lastError());
        return Result::success({});
    });
    return step.ok() ? Result::success(styleToJson(kind, *document()->data(), style)) : step;
}

HeadlessSession::Result HeadlessSession::moveStyle(int kindIndex, Id style, const QJsonObject& args)
{
    const auto kind = static_cast<StyleFamily>(kindIndex);
    return edit(QStringLiteral("Move Style"), [&] {
        qv::model::Document& target = *document();
        // An id of 0 tells the document to move the style to the end, which is what a missing or
        // null "before" asks for.
        Id before = qv::core::kNoId;
        const QJsonValue value = args.value(QStringLiteral("before"));
        if (!value.isUndefined() && !value.isNull()) {
            QString error;
            // A value that was given but resolves to 0 is refused too. Passed on, it would send
            // the style to the end although the caller named a place.
            if (!readStyleRefOfKind(kind, *target.data(), value, before, QStringLiteral("before"), error)
                || before == qv::core::kNoId)
                return Result::failure(
                    error.isEmpty() ? QStringLiteral("\"before\" names an existing style, or is null for the end.") : error);
        }
        bool done = false;
        switch (kind) {
        case StyleFamily::paragraph:
            done = target.moveParagraphStyle(style, before);
            break;
        case StyleFamily::character:
            done = target.moveCharacterStyle(style, before);
            break;
        case StyleFamily::object:
            done = target.moveObjectStyle(style, before);
            break;
        }
        if (!done && !target.lastError().isEmpty())
            return Result::failure(target.lastError());
        // Read from the document after the move, so the answer shows the order that resulted.
        return Result::success({ { QStringLiteral("kind"), styleFamilyName(kind) },
            { QStringLiteral("order"), QJsonArray::fromStringList(styleNamesOfKind(kind, *target.data())) } });
    });
}

HeadlessSession::Result HeadlessSession::importStyles(const QJsonObject& args, int kindIndex)
{
    ArgReader reader(args);
    const QString given = reader.text(QStringLiteral("path"), QString());
    const bool overwrite = reader.boolean(QStringLiteral("overwrite"), true);
    const bool withSwatches = reader.boolean(QStringLiteral("swatches"), false);
    if (!reader.ok())
        return Result::failure(reader.error);
    const QString path = cleanAbsolutePath(given);
    // Built before the checks because two cases share it: no path given, and a file that cannot be
    // opened.
    const QString cannotRead = QStringLiteral("import needs \"path\": a .qvlay document that can be read (%1).")
                                   .arg(QDir::toNativeSeparators(path));
    if (!args.contains(QStringLiteral("path")))
        return Result::failure(cannotRead);
    // Read as the session reads documents: a regular file within the document reader's limit, so
    // that a FIFO or a device is refused at once and a huge file never fills memory.
    const qv::services::DocumentFileRead read = qv::services::Session::readDocumentFile(path);
    if (read.outcome == qv::services::DocumentFileRead::cannotOpen)
        return Result::failure(cannotRead);
    if (read.outcome == qv::services::DocumentFileRead::notADocument)
        return Result::failure(QStringLiteral("%1 is not a Sellevon document: %2")
                                   .arg(QFileInfo(path).fileName(), read.message));
    // Dereferenced only after both failure outcomes have returned. `source` points into `read`,
    // which therefore has to stay in scope until the edit below is done. The file is read before
    // the step is opened, so a bad file opens none.
    const qv::model::DocumentData& source = *read.data;

    qv::model::LoadStylesOptions options;
    // Without a kind all three flags are set. With the kind "paragraph" only this one is, and the
    // other two families are not loaded.
    options.paragraphStyles = kindIndex < 0 || kindIndex == int(StyleFamily::paragraph);
    options.characterStyles = kindIndex < 0 || kindIndex == int(StyleFamily::character);
    options.objectStyles = kindIndex < 0 || kindIndex == int(StyleFamily::object);
    options.swatches = withSwatches;
    options.overwriteExisting = overwrite;
    return edit(QStringLiteral("Load Styles"), [&] {
        qv::model::Document& target = *document();
        // Holding the old data lets the counts be compared after the document has moved on to its
        // new state.
        const std::shared_ptr<const qv::model::DocumentData> before = target.data();
        if (!target.loadStyles(source, options) && !target.lastError().isEmpty())
            return Result::failure(target.lastError());
        const std::shared_ptr<const qv::model::DocumentData> after = target.data();
        // "added" is the growth of the three lists together, not the number of styles loaded. If a
        // document with 12 styles loads 5 and 2 of them replace existing ones, it ends with 15 and
        // the answer is 3.
        const auto styleCount = [](const qv::model::DocumentData& data) {
            return data.paragraphStyles.size() + data.characterStyles.size() + data.objectStyles.size();
        };
        // The lists name the styles the document now has, in all three families, even when the
        // import was limited to one kind.
        return Result::success({
            { QStringLiteral("paragraph_styles"),
                QJsonArray::fromStringList(styleNamesOfKind(StyleFamily::paragraph, *after)) },
            { QStringLiteral("character_styles"),
                QJsonArray::fromStringList(styleNamesOfKind(StyleFamily::character, *after)) },
            { QStringLiteral("object_styles"), QJsonArray::fromStringList(styleNamesOfKind(StyleFamily::object, *after)) },
            { QStringLiteral("added"), int(styleCount(*after) - styleCount(*before)) },
            { QStringLiteral("swatches_added"), int(after->swatches.size() - before->swatches.size()) },
        });
    });
}

} // namespace qv::headless
