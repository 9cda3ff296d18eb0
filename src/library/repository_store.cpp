/*
 * Keeps a repository of parts in memory and on disk: a JSON file for each part, a text index for
 * their order and a JSON tree of folders. loadPartsRepository has to run before
 * loadRepositoryTree, because tree nodes refer to loaded parts and the parts left over go to its
 * root. FPartFiles ties a part's GUID to its file name, which reveals duplicates. FTreeBase and
 * FTreeFileBytes remember the tree as last read or written, so that saveRepositoryTree can tell
 * this window's changes from another's. What the user should hear gathers in FMessages until
 * takeMessages fetches it.
 */
#include "library/repository_store.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/json_read.h"
#include "core/number_format.h"
#include "core/version.h"
#include "i18n/messages.h"
#include "model/draw_pallet.h"
#include "core/json_stream.h"
#include "model/vek_path_json.h"
#include "model/vek_path_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// An index line that could reach outside the repository folder.
bool isPlainPartName(const QString& name) {
    // ".." is refused anywhere in the name, so "a..b" is dropped as well. The empty string left
    // behind the last line end is dropped here too.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QLatin1String(".."));
}

// The lines of the index file; none when it is missing, too large or unreadable.
QStringList readIndexLines(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxRepositoryFileBytes)
        return {};
    QByteArray bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const FileError&) {
        return {};
    }
    QStringList lines = QString::fromUtf8(jsonread::utf8Text(bytes)).split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

}  // namespace

QByteArray partFileBytes(const TVek_Path& part) {
    // loadRepositoryPart reads back the "repository" value and passes over "meta".
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), kRepositoryFileType);
    meta.insert(QStringLiteral("version"), tesvano::kProgramVersion);
    JsonObject top;
    top.insert(QStringLiteral("meta"), std::move(meta));
    top.insert(QStringLiteral("repository"), toJsonObject(part));
    return toJsonFileBytes(top);
}

QByteArray repositoryIndexBytes(const TPartList& parts) {
    QByteArray bytes;
    bytes.reserve(qsizetype(parts.size()) * 40);
    // The order of the list becomes the order of the lines, which the next loadPartsRepository
    // follows.
    for (const auto& part : parts)
        bytes += part->GUIDText().toLatin1() + "\r\n";
    return bytes;
}

QByteArray repositoryTreeBytes(const TRepositoryTreeItem& root) {
    JsonObject jo;
    root.toJson(jo);
    return toJsonFileBytes(jo, ByteOrderMark::Without);
}

// FTreeBase is computed from the root, so the root must be declared before it in the class:
// members are made in the order of their declaration, not of this list.
TPartsRepository::TPartsRepository(const QString& repositoryPath)
    : FRepositoryPath(repositoryPath), FRootRepositoryTreeItem(std::make_unique<TRepositoryTreeItem>(FPartRepository)),
      FTreeBase(storedFolderOf(*FRootRepositoryTreeItem)) {}

QString TPartsRepository::partPath(const QString& name) const {
    return QDir(FRepositoryPath).filePath(name + kRepositoryPartSuffix);
}

QStringList TPartsRepository::listRepositoryFiles() const {
    QStringList names = QDir(FRepositoryPath)
                            .entryList({QStringLiteral("*") + kRepositoryPartSuffix}, QDir::Files | QDir::Hidden,
                                       QDir::Name);
    // The suffix comes off so that the names match the lines of the index; partPath puts it back.
    for (QString& name : names)
        name.chop(kRepositoryPartSuffix.size());
    return names;
}

void TPartsRepository::loadPartsRepository(const TRepositoryLoadContext& context) {
    // The files as they are spelled, by their name in lower case.
    const QStringList files = listRepositoryFiles();
    QHash<QString, QString> spelled;
    spelled.reserve(files.size());
    // Where the file system allows names that differ in case alone, the first in name order is the
    // one kept.
    for (const QString& file : files)
        if (!spelled.contains(file.toLower()))
            spelled.insert(file.toLower(), file);

    // Index order first, then the files the index lacks. With lines "b", "A", "x" and files "a",
    // "b", "c" the names become b, a, c: "A" matches "a", "x" has no file, and "c" is appended.
    // listed stops a line that is given twice.
    QStringList names;
    QSet<QString> listed;
    for (const QString& line : readIndexLines(QDir(FRepositoryPath).filePath(kRepositoryIndexFileName))) {
        if (!isPlainPartName(line))
            continue;
        const QString key = line.toLower();
        const auto file = spelled.constFind(key);
        if (file == spelled.cend() || listed.contains(key))
            continue;
        listed.insert(key);
        names.append(file.value());
    }
    for (const QString& file : files) {
        const QString key = file.toLower();
        if (!listed.contains(key)) {
            listed.insert(key);
            names.append(file);
        }
    }
    // Counted on top of what is held, since a later import loads into the same list.
    FPartRepository.reserve(FPartRepository.size() + std::size_t(names.size()));
    for (const QString& name : std::as_const(names))
        loadRepositoryPart(name, context);
    stripCloseCommandsFromSystemParts();

    // Both lists are emptied once they are in a message, so a second load reports its own files
    // alone.
    if (!FSkippedFiles.isEmpty()) {
        FMessages.append(i18n::text(QStringLiteral("RepositoryPartsSkipped")) + QLatin1Char('\n') +
                         FSkippedFiles.join(QLatin1Char('\n')));
        FSkippedFiles.clear();
    }
    if (!FDuplicateFiles.isEmpty()) {
        FMessages.append(i18n::text(QStringLiteral("RepositoryPartsDuplicate")) + QLatin1Char('\n') +
                         FDuplicateFiles.join(QLatin1Char('\n')));
        FDuplicateFiles.clear();
    }
}

// True when this file's part entered the list, as a new one or in place of a copy; false for a
// missing, faulty or duplicate file or one without a part. A faulty file is noted in FSkippedFiles
// and does not stop the load.
bool TPartsRepository::loadRepositoryPart(const QString& name, const TRepositoryLoadContext& context) {
    const QString path = partPath(name);
    const QString shown = name + kRepositoryPartSuffix;
    std::unique_ptr<TVek_Path> part;
    try {
        // One open for the size and the bytes: a repository of thousands of
        // parts is read at every start.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            // Asked after the open has failed, so a normal load costs no extra file query.
            if (!QFileInfo(path).isFile())
                return false;  // a name without a file loads nothing
            throw FileError(file.errorString());
        }
        const qint64 size = file.size();
        if (size > kMaxRepositoryFileBytes)
            throw FileError(QStringLiteral("The file is too large."));
        QByteArray bytes;
        // simdjson may read up to this many bytes beyond the text. Reserving before the resize
        // gets text and padding in one allocation.
        bytes.reserve(qsizetype(size) + qsizetype(simdjson::SIMDJSON_PADDING));
        bytes.resize(qsizetype(size));
        if (file.read(bytes.data(), size) != size)
            throw FileError(file.errorString());
        file.close();
        std::optional<TShapeFields> fields;
        jsonstream::readDocument(bytes, [&](jsonstream::od::value root) {
            // The callback begins from nothing, here and at part.reset(), so a second call would
            // not mix with what a first one left.
            fields.reset();
            jsonstream::forEachField(root, 1, [&](std::string_view key, jsonstream::od::value value) {
                if (key != "repository") {
                    jsonstream::skip(value, 2);
                    return;
                }
                // The last "repository" counts, as for every key.
                if (!jsonstream::isObject(value))
                    throw FormatError(QStringLiteral("The value of \"repository\" is no object."));
                fields.emplace();
                readShapeFields(value, 2, *fields);
            });
            // The fields' texts live in the stream's buffer, which may be a
            // copy that ends with the stream: the part is made here.
            part.reset();
            if (fields)
                part = makePart(*fields, referenceOf((*fields)[TShapeFields::Key::Pr], fields->ironBladeType,
                                                     fields->ironPitch),
                                context);
        });
        // A document without "repository" gives no part and no error, so the file is not listed as
        // skipped.
        if (!part)
            return false;
    } catch (const UserError&) {
        FSkippedFiles.append(shown);
        return false;
    }
    const auto loaded = FPartFiles.find(part->GUID());
    if (loaded == FPartFiles.end()) {
        FPartFiles.insert(part->GUID(), name);
        FPartRepository.push_back(std::move(part));
        return true;
    }
    // The part is here already. Read again from its own file: a folder
    // import loads every file once more.
    if (loaded->compare(name, Qt::CaseInsensitive) == 0)
        return false;
    // A copy under another name: the part of the file named by its GUID is
    // the real one, and no part is held twice.
    const QString guidText = part->GUIDText();
    QString kept = *loaded + kRepositoryPartSuffix;
    QString left = shown;
    bool replaced = false;
    // Suppose "copy" was loaded first and the file now read is named by the GUID: the new part
    // takes the old one's slot, so the list order stays, and the names are swapped to report
    // "copy" with the GUID file in brackets. Had the GUID file come first, the copy would be
    // dropped and the report would be the same.
    if (name.compare(guidText, Qt::CaseInsensitive) == 0 && loaded->compare(guidText, Qt::CaseInsensitive) != 0) {
        const auto held = std::find_if(FPartRepository.begin(), FPartRepository.end(),
                                       [&](const auto& p) { return p->GUID() == part->GUID(); });
        // Only while no folder holds it (the tree is not read yet), so that
        // nothing refers to the part that goes.
        if (held != FPartRepository.end() && !FRootRepositoryTreeItem->findTreeItemByShape(held->get())) {
            *held = std::move(part);
            std::swap(kept, left);
            *loaded = name;
            replaced = true;
        }
    }
    // FReportedDuplicates is not emptied with FDuplicateFiles, so a copy still there at a later
    // load is not reported again.
    if (!FReportedDuplicates.contains(left.toLower())) {
        FReportedDuplicates.insert(left.toLower());
        FDuplicateFiles.append(left + QStringLiteral(" (") + kept + QLatin1Char(')'));
    }
    return replaced;
}

std::unique_ptr<TVek_Path> TPartsRepository::partFromJson(const QJsonObject& jo, const TRepositoryLoadContext& context) {
    const jsonread::Value reference(jo.value(QLatin1String("pr")));
    // toObject() gives an empty object when "pr" is something else, so "bt" and "p" can be looked
    // up without a test. referenceOf judges the original value.
    const QJsonObject pr = jo.value(QLatin1String("pr")).toObject();
    return makePart(jo,
                    referenceOf(reference, jsonread::Value(pr.value(QLatin1String("bt"))),
                                jsonread::Value(pr.value(QLatin1String("p")))),
                    context);
}

std::optional<TPartsRepository::TIronReference> TPartsRepository::referenceOf(const jsonread::Value& reference,
                                                                             const jsonread::Value& bladeType,
                                                                             const jsonread::Value& pitch) {
    // No "pr" means a part without a pricking iron, which is no error.
    if (reference.isUndefined())
        return std::nullopt;
    jsonread::requireObject(reference, "pr");
    const double p = jsonread::number(pitch, "p");
    // Tested before the cast, since converting a double beyond the range of float is undefined:
    // 1e39 is refused, as float ends near 3.4e38.
    if (std::abs(p) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"p\" is out of range."));
    return TIronReference{jsonread::string(bladeType, "bt"), float(p)};
}

// Shared by both ways of reading: Source is the TShapeFields of the stream reader or a
// QJsonObject, and its type picks the loadJson overload.
template <typename Source>
std::unique_ptr<TVek_Path> TPartsRepository::makePart(const Source& source, const std::optional<TIronReference>& reference,
                                                      const TRepositoryLoadContext& context) {
    TPrickingIronRef iron;
    std::shared_ptr<TPrickingIronGroup> made;
    if (reference) {
        const TPrickingIronGroupRef group =
            context.irons ? findPrickingIronGroup(*context.irons, reference->bladeType, reference->pitch, false)
                          : nullptr;
        if (group) {
            iron = group->ironRef();
        } else {
            // With no matching group, or no list to search, a group is made from the blade type
            // and pitch in the reference, so that neither is lost.
            made = std::make_shared<TPrickingIronGroup>(false);
            TPrickingIron& own = made->editPrickingIron();
            own.setBladeType(reference->bladeType);
            own.setPitch(reference->pitch);
            own.setName(QStringLiteral("Unknown ") + numfmt::general(double(reference->pitch)) + QStringLiteral("mm"));
            iron = made->ironRef();
        }
    }
    auto part = std::make_unique<TVek_Path>(-1, context.style.color, context.style.thickness, context.style.dash, -1);
    loadJson(*part, source, iron);
    // Searched after loadJson, so that the comparison sees the loaded path. An index it already
    // has is left alone, and without a match it stays negative.
    if (part->PalletIndex() < 0 && context.pallet) {
        const int entry = context.pallet->getPalletIndexOfPath(*part);
        if (entry >= 0)
            part->setPalletIndex(entry);
    }
    // Stored after loadJson has succeeded: if that throws, the made group goes with the local
    // pointer and the repository gains nothing.
    if (made)
        FPartIronGroups.push_back(std::move(made));
    return part;
}

bool TPartsRepository::isSystemPart(const TVek_Path& part) const {
    const QString guid = part.GUIDText();
    // A system file is recognised by the part's GUID text standing anywhere in its path, upper and
    // lower case being distinct.
    return std::any_of(FSystemRepositoryFiles.cbegin(), FSystemRepositoryFiles.cend(),
                       [&](const QString& path) { return path.contains(guid); });
}

void TPartsRepository::stripCloseCommandsFromSystemParts() {
    if (FSystemRepositoryFiles.isEmpty())
        return;
    for (const auto& part : FPartRepository) {
        const TPathData& data = part->Data();
        const bool closed = std::any_of(data.points().cbegin(), data.points().cend(),
                                        [](const TPathPoint& p) { return p.kind == TPathPointKind::Close; });
        // The points are looked at first, because isSystemPart may go through the whole file list.
        // The change is made in memory; no file is written here.
        if (!closed || !isSystemPart(*part))
            continue;
        // Every point but the close points; a cubic goes as its three points.
        TPathData open;
        const auto& points = data.points();
        // A curve at index 1 takes the points 1, 2 and 3; i goes to 3 and the loop on to 4. Close
        // points match no branch and so fall away.
        for (qsizetype i = 0; i < points.size(); ++i) {
            const TPathPoint& p = points[i];
            if (p.kind == TPathPointKind::MoveTo)
                open.moveTo(p.point);
            else if (p.kind == TPathPointKind::LineTo)
                open.lineTo(p.point);
            else if (p.kind == TPathPointKind::CurveTo && i + 2 < points.size()) {
                open.curveTo(p.point, points[i + 1].point, points[i + 2].point);
                i += 2;
            }
        }
        part->setData(open);
    }
}

void TPartsRepository::loadRepositoryTree() {
    const QString path = QDir(FRepositoryPath).filePath(kRepositoryTreeFileName);
    const QFileInfo info(path);
    // Cleared first, so that a missing or unreadable file leaves no bytes for saveRepositoryTree
    // to compare with.
    FTreeFileBytes.reset();
    if (info.exists()) {
        try {
            if (info.size() > kMaxRepositoryFileBytes)
                throw FormatError(QStringLiteral("The file is too large."));
            QByteArray bytes = readWholeFile(path);
            // Read into a tree of its own and put in place once complete, so a faulty file leaves
            // the present tree whole. The assignment below destroys the old nodes, and pointers to
            // them are dead from then on.
            auto root = std::make_unique<TRepositoryTreeItem>(FPartRepository);
            root->loadJson(jsonread::parseObject(bytes));
            FRootRepositoryTreeItem = std::move(root);
            FTreeFileBytes = std::move(bytes);
        } catch (const UserError&) {
            // Kept aside, so that the tree written at shut-down does not
            // silently replace what the user may still want.
            const QString bad = path + QStringLiteral(".bad");
            // QFile::rename does not replace a file, so an earlier ".bad" has to go first.
            QFile::remove(bad);
            QFile::rename(path, bad);
            FMessages.append(i18n::text(QStringLiteral("RepositoryTreeUnreadable")).arg(QDir::toNativeSeparators(bad)));
        }
    }
    // Reached without a usable tree file too: parts that no folder holds then land in the root.
    addOrphanPartsToRoot();
    // The parts placed in the root here were placed by no one: where another
    // window files them counts.
    FTreeBase = storedFolderOf(*FRootRepositoryTreeItem);
}

void TPartsRepository::addOrphanPartsToRoot() {
    // One walk gathers the parts that folders hold, so testing a part is a set lookup instead of a
    // tree search.
    QSet<const TVek_Path*> held;
    const auto collect = [&held](const TRepositoryTreeItem& item, const auto& self) -> void {
        for (const TVek_Path* part : item.FShapes)
            held.insert(part);
        for (const auto& child : item.FTreeItems)
            self(*child, self);
    };
    collect(*FRootRepositoryTreeItem, collect);
    for (const auto& part : FPartRepository)
        if (!held.contains(part.get()))
            FRootRepositoryTreeItem->FShapes.push_back(part.get());
}

TVek_Path& TPartsRepository::addPart(std::unique_ptr<TVek_Path> part) {
    // Read before the move, after which part is null. The GUID text is the name
    // savePartToRepository writes the file under.
    FPartFiles.insert(part->GUID(), part->GUIDText());
    FPartRepository.push_back(std::move(part));
    return *FPartRepository.back();
}

// The caller receives ownership, and dropping the result deletes the part. Folders hold plain
// pointers that are not touched here, so the caller has to remove them.
std::unique_ptr<TVek_Path> TPartsRepository::takePart(const TVek_Path* part) {
    const auto it = std::find_if(FPartRepository.begin(), FPartRepository.end(),
                                 [part](const auto& held) { return held.get() == part; });
    if (it == FPartRepository.end())
        return nullptr;
    std::unique_ptr<TVek_Path> taken = std::move(*it);
    FPartRepository.erase(it);
    // Forgotten, so that a file with this GUID loaded later counts as new and not as a duplicate.
    FPartFiles.remove(taken->GUID());
    return taken;
}

void TPartsRepository::savePartToRepository(const TVek_Path& part) {
    writeFileAtomically(partPath(part.GUIDText()), partFileBytes(part));
    // A part loaded from a file of another name belongs to the GUID file from here on. A part the
    // map does not know is not added.
    if (const auto loaded = FPartFiles.find(part.GUID()); loaded != FPartFiles.end())
        *loaded = part.GUIDText();
}

void TPartsRepository::saveRepositoryIndex() const {
    // With no parts the index on disk stays as it is and is not emptied.
    if (FPartRepository.empty())
        return;
    writeFileAtomicallyIfChanged(QDir(FRepositoryPath).filePath(kRepositoryIndexFileName),
                                 repositoryIndexBytes(FPartRepository));
}

namespace {

// A free name in the repository folder for keeping a tree file another
// window wrote: "repository_tree_kept.json", then "..._2", ...; no start
// reads it.
QString freeKeptTreePath(const QString& repositoryFolder) {
    const QDir folder(repositoryFolder);
    for (int n = 1;; ++n) {
        const QString aside = folder.filePath(n == 1 ? QStringLiteral("repository_tree_kept.json")
                                                     : QStringLiteral("repository_tree_kept_%1.json").arg(n));
        if (!QFileInfo::exists(aside))
            return aside;
    }
}

}  // namespace

// Suppose two windows read tree T and the other has written T1. The file then differs from
// FTreeFileBytes, so the changes from FTreeBase to mine are merged with those from FTreeBase to
// T1, under the lock. If no one else wrote, this window's own bytes go straight to the file.
void TPartsRepository::saveRepositoryTree(TLockWait* wait) {
    const QString path = QDir(FRepositoryPath).filePath(kRepositoryTreeFileName);
    TStoredRepositoryFolder mine = storedFolderOf(*FRootRepositoryTreeItem);
    // Nothing changed here since the tree was read or written, and the file
    // holds what this window read or wrote (or another window's merge of
    // it): nothing is to be written (and its folder may not be writable).
    if (mine == FTreeBase && (FTreeFileBytes ? fileHolds(path, *FTreeFileBytes) : QFileInfo::exists(path)))
        return;
    // The file is read, merged with and written while no other window does so.
    const TFileLock lock = wait ? TFileLock(lockPathOf(path), path, *wait) : TFileLock(lockPathOf(path), path);
    const QByteArray own = repositoryTreeBytes(*FRootRepositoryTreeItem);
    QByteArray written = own;
    if (QFileInfo::exists(path)) {
        std::optional<QByteArray> onDisk;
        try {
            onDisk = readFileWithin(path, kMaxRepositoryFileBytes);
        } catch (const FileTooLargeError&) {
            // Not read: it is kept aside below.
        }
        // Having no remembered bytes counts as a foreign file too: the tree was missing or
        // unreadable when it was loaded, or the last write here was a merge.
        if (!onDisk || !FTreeFileBytes || *onDisk != *FTreeFileBytes) {
            // Another window wrote the tree since this one read it.
            std::optional<TRepositoryTreeMerge> merged;
            if (onDisk) {
                try {
                    merged = mergeRepositoryTrees(FTreeBase, mine, storedFolderFromJson(jsonread::parseObject(*onDisk)),
                                                  [this](const QString& guid) { return partFileExists(guid); });
                } catch (const FormatError&) {
                    // Unreadable: kept aside below.
                }
            }
            if (!merged) {
                keepOtherTreeAside(path, onDisk);
            } else {
                for (const QString& name : std::as_const(merged->keptDeleted))
                    FMessages.append(i18n::text(QStringLiteral("RepositoryFolderKeptChangedElsewhere")).arg(name));
                if (!merged->renamedInBoth.empty() || !merged->movedInBoth.empty()) {
                    // The other window's names and places that gave way
                    // stay readable in a copy of its tree.
                    const QString aside = freeKeptTreePath(FRepositoryPath);
                    // The copy is written before the tree file is replaced, so a failure here
                    // leaves the other window's file in place.
                    writeFileAtomically(aside, *onDisk);
                    for (const TFolderRenamedInBoth& renamed : merged->renamedInBoth)
                        FMessages.append(i18n::text(QStringLiteral("RepositoryFolderRenamedInBoth"))
                                             .arg(renamed.mine, renamed.theirs, QDir::toNativeSeparators(aside)));
                    for (const TEntryMovedInBoth& moved : merged->movedInBoth)
                        FMessages.append(movedInBothMessage(moved, aside));
                }
                // When the merge comes out equal to mine, own remains the text to write, and its
                // bytes can be remembered below.
                if (merged->tree != mine) {
                    JsonObject jo;
                    toJson(merged->tree, jo);
                    written = toJsonFileBytes(jo, ByteOrderMark::Without);
                }
            }
        }
    }
    writeFileAtomically(path, written);
    // Set after the write, so a failed write leaves the change to be seen as unsaved. The base is
    // mine and not the merged tree: what the other window added is missing from this window's
    // tree, and against a merged base it would look deleted here.
    FTreeBase = std::move(mine);
    // A merged file holds what this window's tree lacks: the next write merges again.
    if (written == own)
        FTreeFileBytes = written;
    else
        FTreeFileBytes.reset();
}

QString TPartsRepository::movedInBothMessage(const TEntryMovedInBoth& moved, const QString& aside) const {
    const auto place = [](const QStringList& names) {
        // The names "A" and "B" are shown as "A / B"; an empty list stands for the top level.
        return names.isEmpty() ? i18n::text(QStringLiteral("RepositoryTopLevel"))
                               : i18n::text(QStringLiteral("RepositoryFolderPlace")).arg(names.join(QStringLiteral(" / ")));
    };
    QString name = moved.key;
    // A part's key is its GUID text, so its name is looked up. The key itself is shown when the
    // part is not found or has no name.
    if (!moved.isFolder)
        if (const TVek_Path* part = FRootRepositoryTreeItem->findShapeFromPartsList(moved.key); part && !part->Name().isEmpty())
            name = part->Name();
    // arg() with several texts fills the places in one pass, so a folder name holding "%1" is not
    // taken for a place.
    return i18n::text(QString::fromLatin1(moved.isFolder ? "RepositoryFolderMovedInBoth" : "RepositoryPartMovedInBoth"))
        .arg(name, place(moved.theirs), place(moved.kept), QDir::toNativeSeparators(aside));
}

bool TPartsRepository::partFileExists(const QString& guidText) const {
    // The text goes into a path, so it has to pass the same test as an index line.
    if (!isPlainPartName(guidText))
        return false;
    // A part loaded from a file of another name is looked for under that name, an unknown one
    // under its GUID text.
    const auto loaded = FPartFiles.constFind(QUuid(guidText));
    return QFileInfo::exists(partPath(loaded != FPartFiles.cend() ? *loaded : guidText));
}

// Bytes that were read are written to a copy, and the caller then replaces the original. A file
// too large to read is renamed instead; if that fails, the exception stops the caller before it
// writes over the file.
void TPartsRepository::keepOtherTreeAside(const QString& path, const std::optional<QByteArray>& bytes) {
    const QString aside = freeKeptTreePath(FRepositoryPath);
    if (bytes)
        writeFileAtomically(aside, *bytes);
    else if (!QFile::rename(path, aside))
        throw FileError(QStringLiteral("Cannot write the file \"%1\": the file another window wrote could not be kept.")
                            .arg(QDir::toNativeSeparators(path)));
    FMessages.append(i18n::text(QStringLiteral("RepositoryTreeKeptAside")).arg(QDir::toNativeSeparators(aside)));
}

// std::exchange leaves FMessages empty, so a message is handed out once.
QStringList TPartsRepository::takeMessages() { return std::exchange(FMessages, {}); }
