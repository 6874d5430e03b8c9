#pragma once

// The check that a document operation was refused and left no trace: its message, the snapshot,
// the undo list and the signals.

#include "core/Id.h"
#include "model/document/Document.h"

#include <gtest/gtest.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

/// The refusal of every edit of a read-only document.
inline const QString kReadOnly = QStringLiteral("The document is read-only.");
/// The refusal of an edit naming a story the document does not hold.
inline const QString kNoSuchStory = QStringLiteral("No such story.");
/// An id that no fixture document gives out.
inline constexpr qv::core::Id kUnknown = 99999;

/// One case of a table of refusals: an operation that must fail with `message`.
struct Refusal
{
    const char* name;
    std::function<bool(qv::model::Document&)> call; ///< true when the operation reported success
    QString message;
};

/// Counts every signal a document sends; counting stops when the counter goes.
struct SignalCounter
{
    /// Starts counting the signals of `document`.
    explicit SignalCounter(qv::model::Document& document)
    {
        using qv::model::Document;
        const auto tick = [this] { ++count; };
        QObject::connect(&document, &Document::changed, &context, tick);
        QObject::connect(&document, &Document::storiesChanged, &context, tick);
        QObject::connect(&document, &Document::objectsChanged, &context, tick);
        QObject::connect(&document, &Document::pagesChanged, &context, tick);
        QObject::connect(&document, &Document::layersChanged, &context, tick);
        QObject::connect(&document, &Document::guidesChanged, &context, tick);
        QObject::connect(&document, &Document::stylesChanged, &context, tick);
        QObject::connect(&document, &Document::swatchesChanged, &context, tick);
        QObject::connect(&document, &Document::settingsChanged, &context, tick);
        QObject::connect(&document, &Document::documentReset, &context, tick);
        QObject::connect(&document, &Document::undoStateChanged, &context, tick);
        QObject::connect(&document, &Document::cleanChanged, &context, tick);
        QObject::connect(&document, &Document::readOnlyChanged, &context, tick);
    }
    int count = 0;
    QObject context; ///< ends the connections with the counter
};

/// Whether an operation's result says it acted: true.
inline bool operationActed(bool result)
{
    return result;
}
/// Whether an operation's result says it acted: a non-zero id.
inline bool operationActed(qv::core::Id result)
{
    return result != qv::core::kNoId;
}
/// Whether an operation's result says it acted: a non-empty list.
template<typename T> bool operationActed(const QList<T>& result)
{
    return !result.isEmpty();
}

/// Checks that `call` (taking the document, or nothing) is refused with exactly `message` and leaves
/// the snapshot, the undo list and its index as they were, sending no signal.
template<typename Call>
::testing::AssertionResult isRefused(qv::model::Document& document, Call&& call, const QString& message)
{
    const std::shared_ptr<const qv::model::DocumentData> before = document.data();
    const QStringList labels = document.undoLabels();
    const int index = document.undoIndex();
    bool acted = false;
    int signalCount = 0;
    {
        const SignalCounter counter(document);
        if constexpr (std::is_invocable_v<Call, qv::model::Document&>)
            acted = operationActed(call(document));
        else
            acted = operationActed(call());
        signalCount = counter.count;
    }
    std::string faults;
    const auto fault = [&](const std::string& what) { faults += (faults.empty() ? "" : "; ") + what; };
    if (acted)
        fault("the operation acted");
    if (document.lastError() != message)
        fault("the message is \"" + document.lastError().toStdString() + "\", not \"" + message.toStdString() + "\"");
    if (document.data() != before)
        fault("the snapshot changed");
    if (document.undoLabels() != labels || document.undoIndex() != index)
        fault("the undo list changed");
    if (signalCount != 0)
        fault(std::to_string(signalCount) + " signals were sent");
    if (faults.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << faults;
}
