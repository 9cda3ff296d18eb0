#pragma once

#include "core/json_read.h"
#include "core/json_writer.h"
#include "model/pricking_iron.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class TLockWait;

// One iron with the blade counts (number of teeth) it is sold in. A built-in
// group cannot be deleted by the user but may be edited.
//
// A group keeps an id for as long as it lives, through renames and edits:
// by it two windows' versions of one group are told apart from a group
// one of them added.
//
// The group owns its iron; stitching holes share it through TPrickingIronRef,
// and the iron editor changes it in place so those holes take the new shape
// at their next rebuild. A group is therefore not copied: a copy would give
// the holes of one iron two owners that drift apart.
class TPrickingIronGroup {
public:
    // A default iron (see TPrickingIron) with the blade counts [1].
    explicit TPrickingIronGroup(bool AIsSystemGroup = false);
    TPrickingIronGroup(const TPrickingIronGroup&) = delete;
    TPrickingIronGroup& operator=(const TPrickingIronGroup&) = delete;

    const TPrickingIron& PrickingIron() const { return *FPrickingIron; }
    // The iron for editing in place; every hole that refers to it sees the change.
    TPrickingIron& editPrickingIron() { return *FPrickingIron; }
    // The reference a stitching hole keeps.
    TPrickingIronRef ironRef() const { return FPrickingIron; }

    const std::vector<int>& AvailableBlades() const { return FAvailableBlades; }
    bool IsSystemGroup() const { return FIsSystemGroup; }
    void setIsSystemGroup(bool v) { FIsSystemGroup = v; }

    // A new group's id is a new random one.
    const QString& id() const { return FId; }
    void setId(const QString& id) { FId = id; }

    // Adds a blade count that is not listed yet and sorts the list ascending.
    void addPrickingIron(int NumOfBlades);
    // Appends a blade count that is not listed yet, keeping the order as given
    // (the file and the editor's typed list are kept as the user wrote them).
    void appendBladeCount(int NumOfBlades);
    // Empties the blade list (the editor then adds 1 and the typed counts).
    void clearBladeCounts() { FAvailableBlades.clear(); }

private:
    std::vector<int> FAvailableBlades{1};
    std::shared_ptr<TPrickingIron> FPrickingIron;
    bool FIsSystemGroup = false;
    QString FId;
};

// {"iron": full iron form, "blades": ["1", ...], "system_iron": true/false,
// "id": text}.
JsonObject toJsonObject(const TPrickingIronGroup& group);
// Reads the group form: "iron" (required object) into the group's iron, each
// entry of "blades" appended when not yet listed (after the counts the group
// already holds, unsorted), "system_iron" and "id" when present (an id that
// is no text of 1 to 64 characters is left out). Throws FormatError naming
// what is wrong; the group is left unchanged then.
void loadJson(TPrickingIronGroup& group, const QJsonObject& jo);

// The iron set of a window, in the order of the iron tree and the editor.
// Groups are shared so that the editor, the tree and the list can point at
// the same group while the list is reordered.
using TPrickingIronGroupRef = std::shared_ptr<TPrickingIronGroup>;
using TPrickingIronGroups = std::vector<TPrickingIronGroupRef>;

// The first group whose iron has exactly this blade letter and, unless
// anyPitch, exactly this pitch (single-precision equality, no tolerance);
// nullptr when there is none.
TPrickingIronGroupRef findPrickingIronGroup(const TPrickingIronGroups& groups, const QString& bladeType,
                                            float pitch, bool anyPitch);

// Appends the 20 built-in groups, or with OnlyNewer the 6 of the newer set,
// in their fixed order, without looking for groups already present. Names
// take the Japanese words when langId is "ja", the English ones otherwise.
void addSystemPrickingIrons(TPrickingIronGroups& groups, bool OnlyNewer, const QString& langId = {});

// Turns the iron references that shapes store ({"bt", "p"}) back into irons
// of a group list: the group of that letter and pitch, else the first group of
// that letter, else an iron made up for the reference ("Unknown 5mm", default
// sizes) that joins no group list. Made-up irons are kept per letter and
// pitch, so every hole of one missing iron shares one iron for as long as the
// resolver lives (one read of a project, clipboard or part).
class TPrickingIronResolver {
public:
    // The list must outlive the resolver.
    explicit TPrickingIronResolver(const TPrickingIronGroups& groups) : FGroups(groups) {}
    explicit TPrickingIronResolver(TPrickingIronGroups&&) = delete;

    TPrickingIronRef resolve(const QString& bladeType, float pitch);
    // The stored reference object; FormatError when "bt" or "p" is missing
    // or malformed.
    TPrickingIronRef resolve(const QJsonObject& reference);
    // The same for the values of "bt" and "p" as a reader found them.
    TPrickingIronRef resolve(const jsonread::Value& bladeType, const jsonread::Value& pitch);

    // How many irons were made up for references that found no group.
    std::size_t madeUpCount() const { return FMadeUp.size(); }

private:
    const TPrickingIronGroups& FGroups;
    std::map<std::pair<QString, float>, TPrickingIronRef> FMadeUp;
};

// ---- The pricking-iron file of the data folder ----------------------------

inline const QString kPrickingIronFileName = QStringLiteral("prickingirons.vekcp");
QString prickingIronFilePath(const QString& dataFolder);

// The file's bytes: {"meta": {...}, "pricking_iron_groups": [...]} in one
// line, byte-order mark first, CR LF last.
QByteArray prickingIronFileBytes(const TPrickingIronGroups& groups);

// Writes every group, built-in ones included. Throws FileError when the file
// cannot be written; the previous file is kept then.
void savePrickingIronGroups(const TPrickingIronGroups& groups, const QString& dataFolder);

// What reading the iron file found; the main window shows `message` when it
// is not empty.
struct TPrickingIronLoadReport {
    enum class Outcome {
        NoFile,      // nothing to read: the caller makes the built-in set
        Read,        // every group of the file was appended (possibly none)
        PartlyRead,  // some groups were malformed and left out; the file was copied aside
        Unreadable,  // no group read; the file was moved aside so that saving cannot overwrite it
    };
    Outcome outcome = Outcome::NoFile;
    int groupsRead = 0;
    int groupsSkipped = 0;
    // Where the file, or a copy of it, was kept; empty when it was not kept.
    QString keptAsPath;
    // Fixed English text for the user; empty when there is nothing to tell.
    QString message;
};

// Appends the groups of the iron file in the data folder. A file that cannot
// be read or parsed, or holds no "pricking_iron_groups" array, is renamed
// ("prickingirons_unreadable.vekcp", then "..._2", ...) so that the built-in
// set written at shut-down does not replace it silently; a file with some
// malformed groups keeps its place, is copied under such a name, and its good
// groups are read. Both are reported in the result, never thrown.
TPrickingIronLoadReport loadPrickingIronGroups(TPrickingIronGroups& groups, const QString& dataFolder);


// One window's part in the iron file that every running window of the
// program reads at start and writes at shut-down. It keeps the set the
// window started with (the file's groups and the built-in ones start-up
// added), so that at shut-down the file another window wrote in the
// meantime can be merged with this window's set instead of replaced by it.
class TPrickingIronFile {
public:
    explicit TPrickingIronFile(const QString& dataFolder) : FDataFolder(dataFolder) {}

    // Appends the file's groups (see loadPrickingIronGroups) and notes the
    // file as read.
    TPrickingIronLoadReport load(TPrickingIronGroups& groups);
    // The set as the window has it once start-up added to it: what this
    // window's changes are measured from.
    void noteStarted(const TPrickingIronGroups& groups);

    // Writes the set, under the lock file "prickingirons.vekcp.lock" so that
    // two shut-downs at one moment do not write over each other. When
    // another window wrote the file since this one read it (or last wrote
    // it), the two are merged by one rule, whichever window closes first:
    // - this window knows its groups as objects. A group of the other file
    //   is the group of the started set of its id; any other is one the
    //   other window added. A group of a file that stored no ids (an older
    //   one) is the group of the started set it equals, else the one of its
    //   iron's name, else the one it equals in everything but the name that
    //   the other file lacks (that group renamed there);
    // - a group either window added stays. A deletion counts only for a
    //   group the other window left as it was: a group deleted in one window
    //   and edited in the other stays, with the edit;
    // - each value of a group (name, blade letter, pitch, width, length,
    //   angle, blade counts) is the one of the window that changed it; where
    //   both changed one value to different values this window's counts,
    //   the other file is copied aside ("prickingirons_kept.vekcp", then
    //   "..._2", ...) and the user is told the other value and the copy;
    // - the order is the other window's unless this one reordered the set;
    //   what the leading order lacks follows the group it follows in the other.
    // A file that cannot be read is copied aside (see
    // loadPrickingIronGroups for the name) and this window's set written; of
    // a file with malformed groups the others are merged, nothing of the
    // started set counts as deleted by it, and it is copied aside too.
    // Returns what the user is to be told, one line per matter (empty when
    // nothing); throws FileError when the file cannot be written. It waits
    // for another window's write through wait, with its way out, and
    // without one writes nothing while another holds the lock.
    QString save(const TPrickingIronGroups& groups, TLockWait* wait = nullptr);

private:
    // A group's values as the file holds them, by which versions of one
    // group are compared value by value.
    struct TGroupValues {
        TPrickingIron iron;
        std::vector<int> blades;
        bool system = false;
        bool operator==(const TGroupValues&) const = default;
    };
    struct TStartedGroup {
        TPrickingIronGroupRef group;  // held, so that no new group takes its address
        QByteArray stored;            // its form in the file then
        TGroupValues values;          // its values then
    };
    // One group that both windows changed to different values.
    struct TConflict {
        QString name;                // as the file now holds it
        QStringList otherValues;     // the other window's values that gave way, for the user
    };
    struct TMerge {
        TPrickingIronGroups groups;
        std::vector<TConflict> conflicts;
        QStringList keptDeleted;     // groups deleted here that stay, edited in the other window
    };
    static TGroupValues valuesOf(const TPrickingIronGroup& group);
    TMerge merged(const TPrickingIronGroups& groups, const TPrickingIronGroups& theirs,
                  const std::vector<bool>& theirIdStored, bool theirsWhole) const;

    QString FDataFolder;
    std::vector<TStartedGroup> FStarted;
    // The file's bytes while they hold no other window's changes: as read
    // at start, or as last written from this window's set alone.
    std::optional<QByteArray> FFileBytes;
    // The form in which this window would write the set those bytes hold
    // (the file may be in an older form); empty when they hold groups the
    // window left out.
    QByteArray FFileSetBytes;
};
