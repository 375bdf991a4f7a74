#pragma once
// QuotaTree: the quota library as the side panel shows it. Book, chapter and section nodes are built in
// one pass over the library sheet; a section keeps a placeholder child (the index of its first item
// row) until it is first expanded, when its items are created from the library rows. The built-in
// sample book always sits on top. Nodes carry text only; item texts are code\name\unit\price.
//
// The tree is engine data: the window mirrors it into a tree view and calls fillSection on expansion.
#include "engine/sheet/Sheet.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace calvex {

class SheetHost;

struct QuotaNode {
    QString text;
    QuotaNode *parent = nullptr;
    std::vector<std::unique_ptr<QuotaNode>> children;
    bool expanded = false;

    int level() const;
    QuotaNode *addChild(const QString &text);
    QuotaNode *insertChild(int index, const QString &text);
    int indexInParent() const;
    // The first child's text reads as an integer: the section has not been filled yet.
    std::optional<int> placeholderRow() const;
};

class QuotaTree {
public:
    QuotaTree();

    const std::vector<std::unique_ptr<QuotaNode>> &roots() const { return m_root.children; }
    QuotaNode &root() { return m_root; }

    // The library grid the tree was built from (row 0 is a heading row).
    const Sheet &library() const { return m_library; }
    QString libraryPath() const { return m_path; }

    // Loads a library file into the library grid and builds the tree. A missing file or empty path
    // leaves the tree with the sample book only (no message); a file read only partly shows the
    // reader's message through the host and uses what was read. Returns false when nothing was loaded.
    bool loadLibrary(const QString &path, SheetHost *host = nullptr);
    // Builds the upper levels from an already loaded library sheet (then adds the sample book).
    void build(const Sheet &library, SheetHost *host = nullptr);
    void insertSampleBook();

    // Creates the item nodes of a level-2 section still holding its placeholder; false otherwise.
    bool fillSection(QuotaNode &node);
    void expandAll();
    void collapseAll();

    // The first library row from row 2 whose code (column 1) equals `code` exactly, chapter and
    // section rows skipped; -1 when there is none.
    int findRowByCode(const QString &code) const;
    // What a code typed into the sheet finds: the item of that library row, else the first item of
    // the built-in sample book with that code (the panel shows and applies those items too) — code,
    // name, unit and price. Nothing when neither has it.
    std::optional<QStringList> findItemByCode(const QString &code) const;

    // Name search: replaces an earlier search node on top with "查找定额："…, one hit per library row
    // whose item name contains `text`. Returns the number of hits; with none, the message
    // text + "：没有找到？" goes to the host.
    int search(const QString &text, SheetHost *host = nullptr);
    // Removes the search node on top; without one, "没有查找定额!" goes to the host.
    bool clearSearch(SheetHost *host = nullptr);

    static QStringList splitNodeText(const QString &text);

private:
    QuotaNode m_root; // invisible; its children are the root nodes
    Sheet m_library;
    QString m_path;
};

// Node images: 0 a node with children, 1 an expanded node, 2 a node without children.
int quotaNodeImage(const QuotaNode &node);

} // namespace calvex
