#pragma once

#include "core/json_read.h"
#include "library/repository_tree.h"
#include "model/groups.h"
#include "model/pricking_iron_group.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <memory>
#include <optional>
#include <vector>

class TLockWait;
class TPalletList;

// The parts repository on disk, in the "repository" folder of the data
// folder: one file per part, "<GUID>.vekcr" (a "meta" object, then the
// part's shape object under "repository", in one line with a byte-order
// mark and CR LF), the index "repository_index.txt" (the part GUIDs in list
// order, one per CR LF line, no byte-order mark) and the folder tree
// "repository_tree.json".

inline const QString kRepositoryFolderName = QStringLiteral("repository");
inline const QString kRepositoryIndexFileName = QStringLiteral("repository_index.txt");
inline const QString kRepositoryTreeFileName = QStringLiteral("repository_tree.json");
inline const QString kRepositoryPartSuffix = QStringLiteral(".vekcr");
inline const QString kRepositoryFileType = QStringLiteral("TesvanoCAD_Repository");
// Part files and tree files beyond this are not read.
inline constexpr qint64 kMaxRepositoryFileBytes = qint64(16) << 20;

// The bytes of a part file, of the index for a part list, and of the tree file.
QByteArray partFileBytes(const TVek_Path& part);
QByteArray repositoryIndexBytes(const TPartList& parts);
QByteArray repositoryTreeBytes(const TRepositoryTreeItem& root);

// What loading needs of the window: the iron set a part's holes are looked
// up in, the palette, and the style a new part starts with.
struct TRepositoryLoadContext {
    const TPrickingIronGroups* irons = nullptr;
    const TPalletList* pallet = nullptr;
    TShapeStyle style;
};

// The part list, the root folder and the files around them.
class TPartsRepository {
public:
    explicit TPartsRepository(const QString& repositoryPath);
    TPartsRepository(const TPartsRepository&) = delete;
    TPartsRepository& operator=(const TPartsRepository&) = delete;

    const QString& RepositoryPath() const { return FRepositoryPath; }
    const TPartList& Parts() const { return FPartRepository; }
    TRepositoryTreeItem& Root() { return *FRootRepositoryTreeItem; }
    const TRepositoryTreeItem& Root() const { return *FRootRepositoryTreeItem; }
    // The iron groups made for parts whose iron the window's set lacks;
    // owned here, never part of the window's set.
    const std::vector<std::shared_ptr<TPrickingIronGroup>>& PartIronGroups() const { return FPartIronGroups; }

    // The paths the built-in archive was unpacked to (written or not): the
    // parts whose GUID one of them names are the program's own.
    const QStringList& SystemRepositoryFiles() const { return FSystemRepositoryFiles; }
    void setSystemRepositoryFiles(const QStringList& paths) { FSystemRepositoryFiles = paths; }

    // ---- Loading --------------------------------------------------------
    // Every part: the index's names first, in its order, then the part files
    // it does not name, in listing order (names compared without regard to
    // case, each opening the file as it is really spelled); then the
    // program's own parts lose their close commands. Index lines that are
    // empty, name no file, or hold "/", "\" or ".." load nothing. A file
    // that cannot be read, is larger than kMaxRepositoryFileBytes or holds
    // a part that does not read is skipped and left as it is (see
    // takeMessages); one without "repository" is skipped silently. Of two
    // files holding one GUID (a copy under another name) the part of the
    // file named by the GUID is loaded, else the first; the other file is
    // left as it is and reported once (see takeMessages). A file read again
    // (a folder import loads every file) is passed over silently.
    void loadPartsRepository(const TRepositoryLoadContext& context);
    // The names of the "*.vekcr" files in the folder, without the suffix, sorted.
    QStringList listRepositoryFiles() const;
    // Loads "<name>.vekcr"; true when its part was added, or took the place
    // of the same part loaded from a file not named by its GUID. That part
    // is replaced only while no folder holds it (before the tree is read):
    // later the part loaded first stays.
    bool loadRepositoryPart(const QString& name, const TRepositoryLoadContext& context);
    // A part made from its shape object. Its iron is the window's group of
    // the stored blade letter and exactly the stored pitch, else one made for
    // this part alone ("Unknown <pitch>mm"); without "pr" it has none. A part
    // stored without a palette entry takes the one its colour (and dash)
    // matches. Throws FormatError as the shape reader does.
    std::unique_ptr<TVek_Path> partFromJson(const QJsonObject& jo, const TRepositoryLoadContext& context);
    void stripCloseCommandsFromSystemParts();
    bool isSystemPart(const TVek_Path& part) const;
    // Reads the tree file into a new root, then addOrphanPartsToRoot. A tree
    // file that is larger than kMaxRepositoryFileBytes or does not read
    // counts as missing: it is renamed to "repository_tree.json.bad" and
    // reported (see takeMessages). The tree as it then is counts as read:
    // saveRepositoryTree merges from it.
    void loadRepositoryTree();
    // Appends to the root, in list order, every part no folder holds.
    void addOrphanPartsToRoot();

    // ---- Changes of the part list ------------------------------------------
    // Appends a part the list does not hold yet (registration); it then
    // counts as loaded. Returns it.
    TVek_Path& addPart(std::unique_ptr<TVek_Path> part);
    // Takes the part out of the list (the caller drops it from its folder);
    // a file of its GUID may then be loaded again. Null when not held.
    std::unique_ptr<TVek_Path> takePart(const TVek_Path* part);

    // ---- Writing (atomically; FileError when a file cannot be written) ----
    // The part's file, named by its GUID; from then on that file is the part's.
    void savePartToRepository(const TVek_Path& part);
    // Writes the index unless there are no parts (the old index then stays).
    // Another window's parts are not lost by it: a part file the index does
    // not name is loaded all the same, after those it names.
    void saveRepositoryIndex() const;
    // Writes the tree. Another window of the program may have written the
    // tree file since this one read it (or last wrote it): its tree is then
    // merged with this one's (see mergeRepositoryTrees), under the lock file
    // "repository_tree.json.lock", so that two shut-downs at one moment do
    // not write over each other. A tree file that cannot be read or merged
    // is copied aside ("repository_tree_kept.json", or with a number) before
    // this window's tree is written, and reported (see takeMessages). It
    // waits for another window's write through wait, with its way out, and
    // without one writes nothing while another holds the lock.
    void saveRepositoryTree(TLockWait* wait = nullptr);

    // What loading or writing the tree could not do, as messages for the
    // user; emptied.
    QStringList takeMessages();

private:
    QString partPath(const QString& name) const;
    // Whether the file of the part of that GUID is there: the file it was
    // loaded from, else the one named by the GUID.
    bool partFileExists(const QString& guidText) const;
    // Copies the tree file another window left aside (its bytes when they
    // could be read, else the file is renamed) and reports where.
    void keepOtherTreeAside(const QString& path, const std::optional<QByteArray>& bytes);
    // What the user is told of an entry both windows placed, the other
    // window's place being in the copy aside.
    QString movedInBothMessage(const TEntryMovedInBoth& moved, const QString& aside) const;
    // A stored iron reference {"bt", "p"}.
    struct TIronReference {
        QString bladeType;
        float pitch = 0.0f;
    };
    static std::optional<TIronReference> referenceOf(const jsonread::Value& reference, const jsonread::Value& bladeType,
                                                     const jsonread::Value& pitch);
    // The part of a shape object (Qt's) or of its streamed fields.
    template <typename Source>
    std::unique_ptr<TVek_Path> makePart(const Source& source, const std::optional<TIronReference>& reference,
                                        const TRepositoryLoadContext& context);

    QString FRepositoryPath;
    TPartList FPartRepository;
    std::unique_ptr<TRepositoryTreeItem> FRootRepositoryTreeItem;
    QStringList FSystemRepositoryFiles;
    std::vector<std::shared_ptr<TPrickingIronGroup>> FPartIronGroups;
    // The loaded parts' GUIDs, each with the name (without the suffix) of
    // the file its part was read from; a registered or saved part's file is
    // named by its GUID.
    QHash<QUuid, QString> FPartFiles;
    QStringList FSkippedFiles;
    // Files holding a part loaded from another file, each with that file.
    QStringList FDuplicateFiles;
    QSet<QString> FReportedDuplicates;  // in lower case, so each is reported once
    QStringList FMessages;
    // The tree as this window read it, with the parts loading placed in the
    // root, or as it last wrote it: what its own changes are measured from.
    TStoredRepositoryFolder FTreeBase;
    // The tree file's bytes while they hold no other window's changes: as
    // read at start, or as last written from this window's tree alone.
    std::optional<QByteArray> FTreeFileBytes;
};
