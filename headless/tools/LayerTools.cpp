// The layers tool: the layers listed (backmost first), and added, changed, moved, deleted and
// merged and objects moved onto them, each change one undo step "Layers".

#include "headless/session/HeadlessSession.h"
#include "headless/tools/OperationCall_p.h"

#include "headless/args/ArgReader.h"
#include "headless/args/JsonHelpers.h"
#include "model/document/Document.h"
#include "model/snapshot/DocumentData.h"

namespace qv::headless {

using qv::core::Id;
using qv::model::DocumentData;

namespace {

/// Highest list position a call may name; a position past the top puts the layer on top.
constexpr int kLayersMaxIndex = 10000;

/// The layers answer, with the keys that say what was done.
QJsonObject layersAnswer(const DocumentData& snapshot, const QJsonObject& extra = {})
{
    // The index written is the position in the snapshot's list, the same counting that "index"
    // uses in a move: 0 is the backmost layer.
    QJsonArray layers;
    for (int i = 0; i < snapshot.layers.size(); ++i) {
        const qv::model::Layer& layer = snapshot.layers.at(i);
        layers.append(QJsonObject {
            { QStringLiteral("id"), idToJson(layer.id) },
            { QStringLiteral("name"), layer.name },
            { QStringLiteral("index"), i },
            { QStringLiteral("color"), layer.color.name() },
            { QStringLiteral("visible"), layer.visible },
            { QStringLiteral("locked"), layer.locked },
            { QStringLiteral("printable"), layer.printable },
        });
    }
    // The extra keys go in first, so "layers" replaces an entry of that name should the extras
    // hold one.
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("layers"), layers);
    return answer;
}

/// The options of add and modify read onto `layer`, its values the defaults; false when the
/// reader holds a message.
bool readLayerOptions(ArgReader& reader, qv::model::Layer& layer)
{
    // Each current value is passed as the default, so an option the call leaves out keeps what the
    // layer has. Only the copy is changed; the caller has to hand it to setLayerOptions for the
    // document to see it.
    layer.name = reader.text(QStringLiteral("name"), layer.name);
    layer.visible = reader.boolean(QStringLiteral("visible"), layer.visible);
    layer.locked = reader.boolean(QStringLiteral("locked"), layer.locked);
    layer.printable = reader.boolean(QStringLiteral("printable"), layer.printable);
    // The colour has no text default to fall back on, so it is read only when the key is present.
    // Text that QColor cannot parse becomes a reader message, and the layer's colour stays as it
    // was.
    if (reader.has(QStringLiteral("color"))) {
        const QString text = reader.text(QStringLiteral("color"), QString());
        const QColor color = QColor::fromString(text);
        if (color.isValid())
            layer.color = color;
        else
            reader.fail(QStringLiteral("\"color\" of a layer is \"#rrggbb\"."));
    }
    return reader.ok();
}

/// One editing call of the layers tool, run inside the session's edit.
class LayersCall : public OperationCall
{
public:
    LayersCall(HeadlessSession& session, const QJsonObject& args)
        : OperationCall(session, args)
    { }

    /// Runs the operation named as the tool's list writes it.
    Result run(const QString& operation)
    {
        // These operations branch off before the check for "layer" because they do not depend on
        // that one key: add has no layer yet, move_objects also accepts "target", and delete and
        // merge also accept the list "layers".
        if (operation == QLatin1String("add"))
            return add();
        if (operation == QLatin1String("move_objects"))
            return moveObjects();
        if (operation == QLatin1String("delete") || operation == QLatin1String("merge"))
            return deleteOrMerge(operation);
        if (!m_reader.has(QStringLiteral("layer")))
            return Result::failure(QStringLiteral("layers op %1 needs \"layer\".").arg(operation));
        QString error;
        const Id layer = m_session.resolveLayer(m_args.value(u"layer"), error);
        if (layer == qv::core::kNoId)
            return Result::failure(error);
        // Only modify and move can arrive here: layers() has checked the word against its list and
        // answered "list" itself, and the rest returned above. A new operation on the list would
        // therefore run as a move unless it gets a branch of its own.
        return operation == QLatin1String("modify") ? modify(layer) : move(layer);
    }

private:
    // Takes a new snapshot at each call, so the list shows the layers as the operation left them.
    Result answer(const QJsonObject& extra = {}) const { return Result::success(layersAnswer(*m_document.data(), extra)); }

    // Creates the layer first and then sets its options in a second document call, since addLayer
    // takes only the name and the position. An option found wrong after the creation fails the
    // whole edit, and the new layer goes with it.
    Result add()
    {
        // Without an "index" the value is -1, which no list position uses, and it is handed to
        // addLayer as it is.
        const int index = m_reader.integer(QStringLiteral("index"), -1, -1, kLayersMaxIndex);
        const QString name = m_reader.text(QStringLiteral("name"), QString());
        if (!m_reader.ok())
            return readerFailure();
        const Id created = m_document.addLayer(name, index);
        if (created == qv::core::kNoId)
            return refusal();
        // A copy of the layer as the document made it, so that options the call does not name keep
        // the values the document chose.
        qv::model::Layer layer = *m_document.data()->layer(created);
        const QString pickedName = layer.name;
        if (!readLayerOptions(m_reader, layer))
            return readerFailure();
        // An empty name asked for the document's default one; the options must not blank it again.
        if (layer.name.isEmpty())
            layer.name = pickedName;
        if (!m_document.setLayerOptions(layer))
            return refusal();
        return answer({ { QStringLiteral("created"), idToJson(created) } });
    }

    // Reads all arguments before the first change, then applies the options and, if asked, the new
    // position. Both document calls lie in one edit, so a refused move also takes the options
    // back.
    Result modify(Id id)
    {
        qv::model::Layer layer = *m_document.data()->layer(id);
        // The result can be ignored here because the reader keeps its message; the check after the
        // index covers the options too.
        readLayerOptions(m_reader, layer);
        // Presence is noted separately because the default index 0 is a real position. Without
        // this flag, a call that only renames a layer would also send it to the back.
        const bool moves = m_reader.has(QStringLiteral("index"));
        const int index = m_reader.integer(QStringLiteral("index"), 0, 0, kLayersMaxIndex);
        if (!m_reader.ok())
            return readerFailure();
        if (!m_document.setLayerOptions(layer))
            return refusal();
        if (moves && !m_document.moveLayer(id, index))
            return refusal();
        return answer();
    }

    Result move(Id layer)
    {
        if (!m_reader.has(QStringLiteral("index")))
            return Result::failure(QStringLiteral("move needs \"index\" (0 = backmost)."));
        // Unlike in add, -1 is outside the range: a move has to name a position from 0 up to
        // kLayersMaxIndex.
        const int index = m_reader.integer(QStringLiteral("index"), 0, 0, kLayersMaxIndex);
        if (!m_reader.ok())
            return readerFailure();
        if (!m_document.moveLayer(layer, index))
            return refusal();
        return answer();
    }

    Result moveObjects()
    {
        QString error;
        // An empty list counts as a failure, so a call that resolves to no objects is not answered
        // as a move that succeeded.
        const QList<Id> objects = m_session.resolveObjects(m_args.value(u"objects"), error);
        if (objects.isEmpty())
            return Result::failure(error);
        // "target" wins when both keys are given; "layer" is read only in its absence.
        const QString key = m_reader.has(QStringLiteral("target")) ? QStringLiteral("target") : QStringLiteral("layer");
        const Id layer = m_session.resolveLayer(m_args.value(key), error);
        if (layer == qv::core::kNoId)
            return Result::failure(error);
        if (!m_document.moveToLayer(objects, layer))
            return refusal();
        return answer();
    }

    // Both operations start from the same list of layers, so it is read once here. All names are
    // resolved before the document is changed, and one that cannot be resolved ends the call with
    // nothing deleted or merged.
    Result deleteOrMerge(const QString& operation)
    {
        // "layers" wins over "layer"; either value goes through toArray, so one loop serves both
        // keys.
        const QString key = m_reader.has(QStringLiteral("layers")) ? QStringLiteral("layers") : QStringLiteral("layer");
        QList<Id> layers;
        QString error;
        for (const QJsonValue value : toArray(m_args.value(key))) {
            const Id layer = m_session.resolveLayer(value, error);
            if (layer == qv::core::kNoId)
                return Result::failure(error);
            layers.append(layer);
        }
        // Reached without an error from the resolver when the loop had nothing to go through, as
        // with an empty "layers" list.
        if (layers.isEmpty())
            return Result::failure(QStringLiteral("layers op %1 needs \"layers\".").arg(operation));
        if (operation == QLatin1String("delete"))
            return m_document.deleteLayers(layers) ? answer() : refusal();
        // Only merge gets this far, so delete does not ask for a "target".
        if (!m_reader.has(QStringLiteral("target")))
            return Result::failure(QStringLiteral("merge needs \"target\": the layer that receives the objects."));
        const Id target = m_session.resolveLayer(m_args.value(u"target"), error);
        if (target == qv::core::kNoId)
            return Result::failure(error);
        return m_document.mergeLayers(layers, target) ? answer() : refusal();
    }

};

} // namespace

HeadlessSession::Result HeadlessSession::layers(const QJsonObject& args)
{
    static const QStringList operations { QStringLiteral("list"), QStringLiteral("add"), QStringLiteral("modify"),
        QStringLiteral("move"), QStringLiteral("delete"), QStringLiteral("merge"), QStringLiteral("move_objects") };
    QString error;
    // An empty word is the sign of failure, with the reason in error; past this point the
    // operation is one of the seven above.
    const QString operation = readOperation(args, operations, error);
    if (operation.isEmpty())
        return Result::failure(error);
    // Listing changes nothing, so it is answered outside the edit and leaves no undo step.
    if (operation == QLatin1String("list"))
        return Result::success(layersAnswer(*document()->data()));
    return edit(QStringLiteral("Layers"), [&] { return LayersCall(*this, args).run(operation); });
}

} // namespace qv::headless
