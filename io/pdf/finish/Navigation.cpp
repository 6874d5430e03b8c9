// Link annotations and the document outline, both pointing into the file with the same kind of
// destination.

#include "io/pdf/finish/Finisher_p.h"

#include <algorithm>
#include <map>

namespace qv::io::pdf {

namespace {

/// A rectangle of top-down page coordinates as a PDF rectangle on a page of height `h`.
Value linkRect(const QRectF& r, double h)
{
    // PDF measures y upwards from the bottom edge. A link from 100 down to 120 on a page 800 high
    // gets 680 as its lower and 700 as its upper y.
    return Value::array({ Value::number(r.left()), Value::number(h - r.bottom()), Value::number(r.right()),
        Value::number(h - r.top()) });
}

/// One item of the outline tree under construction.
struct OutlineNode
{
    int object = 0;
    // Nodes refer to each other by index, not by pointer, since the list holding them grows while
    // the tree is built. The root keeps -1.
    int parent = -1;
    int sibling = 0; ///< its index among its parent's children
    std::vector<int> children;
    int descendants = 0; ///< items below it at every level
    const OutlineEntry* entry = nullptr; ///< null for the root
};

} // namespace

Value Finisher::destination(int pageObject, const PageBoxes& boxes, double y)
{
    const double h = boxes.mediaSize.height();
    // The target is held on the page: at height 800, a y of 50 gives 750 and a y of 900 gives 0.
    // The inner max keeps the clamp's bounds in order for a negative height. The closing null
    // leaves the reader's zoom as it is.
    return Value::array({ Value::reference(pageObject), Value::name("XYZ"), Value::integer(0),
        Value::number(h - std::clamp(y, 0.0, std::max(h, 0.0))), Value() });
}

void Finisher::addLinkAnnotations(const std::vector<int>& pageObjects)
{
    const int pageCount = int(pageObjects.size());
    // Annots is set once per page with the full list, so the links are first gathered by page,
    // whatever order they come in.
    std::map<int, std::vector<Value>> annotations;
    for (const LinkArea& link : m_input.links) {
        if (link.page < 0 || link.page >= pageCount || link.rect.width() <= 0 || link.rect.height() <= 0)
            continue;
        Value annotation = Value::dictionary();
        annotation.set("Type", Value::name("Annot"));
        annotation.set("Subtype", Value::name("Link"));
        annotation.set("Rect", linkRect(link.rect, m_input.pageBoxes[size_t(link.page)].mediaSize.height()));
        annotation.set("Border", Value::array({ Value::integer(0), Value::integer(0), Value::integer(0) }));
        annotation.set("F", Value::integer(4)); // print
        // A target page inside the file wins over an address. A link with neither is dropped
        // before an object is made for it.
        if (link.targetPage >= 0 && link.targetPage < pageCount) {
            annotation.set("Dest",
                destination(
                    pageObjects[size_t(link.targetPage)], m_input.pageBoxes[size_t(link.targetPage)], 0));
        } else if (!link.uri.isEmpty()) {
            Value action = Value::dictionary();
            action.set("S", Value::name("URI"));
            action.set("URI", Value::string(link.uri.toUtf8()));
            annotation.set("A", action);
        } else {
            continue;
        }
        annotations[link.page].push_back(Value::reference(m_doc.add(annotation)));
    }
    for (auto& [page, references] : annotations)
        m_doc.object(pageObjects[size_t(page)])->value.set("Annots", Value::array(std::move(references)));
}

int Finisher::buildOutlines(const std::vector<int>& pageObjects)
{
    const int pageCount = int(pageObjects.size());
    // Node 0 is the root. Each node reserves an empty object at once, because Next and Last refer
    // to items whose turn comes later; the last loop fills them all.
    std::vector<OutlineNode> nodes(1);
    nodes[0].object = m_doc.add(Value::dictionary());
    std::vector<std::pair<int, int>> open; // (level, node) of the items that may still get children
    for (const OutlineEntry& entry : m_input.outlines) {
        if (entry.page < 0 || entry.page >= pageCount || entry.title.isEmpty())
            continue;
        // Items at the same or a deeper level are closed, and what stays open is the parent. For
        // levels 0, 1, 3, 1 the third item goes under the second, and the fourth becomes the
        // second child of the first; skipped levels add no items.
        while (!open.empty() && open.back().first >= entry.level)
            open.pop_back();
        const int parent = open.empty() ? 0 : open.back().second;
        OutlineNode node;
        node.object = m_doc.add(Value::dictionary());
        node.parent = parent;
        node.sibling = int(nodes[size_t(parent)].children.size());
        node.entry = &entry;
        nodes.push_back(node);
        const int index = int(nodes.size()) - 1;
        // The parent is reached by index again, since push_back may have moved the nodes.
        nodes[size_t(parent)].children.push_back(index);
        open.emplace_back(entry.level, index);
    }
    if (nodes.size() == 1)
        return kNoObject;
    // Every node comes after its parent, so one backward sweep counts the descendants of all of
    // them, however deep the levels go.
    for (size_t i = nodes.size() - 1; i > 0; --i)
        nodes[size_t(nodes[i].parent)].descendants += 1 + nodes[i].descendants;

    for (size_t i = 0; i < nodes.size(); ++i) {
        const OutlineNode& node = nodes[i];
        Value item = Value::dictionary();
        if (node.entry) {
            item.set("Title", Value::textString(node.entry->title));
            const OutlineNode& parent = nodes[size_t(node.parent)];
            item.set("Parent", Value::reference(parent.object));
            const size_t at = size_t(node.sibling);
            if (at > 0)
                item.set("Prev", Value::reference(nodes[size_t(parent.children[at - 1])].object));
            if (at + 1 < parent.children.size())
                item.set("Next", Value::reference(nodes[size_t(parent.children[at + 1])].object));
            item.set("Dest",
                destination(pageObjects[size_t(node.entry->page)],
                    m_input.pageBoxes[size_t(node.entry->page)], node.entry->y));
        } else {
            item.set("Type", Value::name("Outlines"));
        }
        if (!node.children.empty()) {
            item.set("First", Value::reference(nodes[size_t(node.children.front())].object));
            item.set("Last", Value::reference(nodes[size_t(node.children.back())].object));
            // A positive Count shows the item opened, so it covers all levels below, which are
            // open too. For levels 0, 1, 3, 1 the root gets 4 and the first item 3.
            item.set("Count", Value::integer(node.descendants));
        }
        m_doc.object(node.object)->value = std::move(item);
    }
    return nodes[0].object;
}

} // namespace qv::io::pdf
