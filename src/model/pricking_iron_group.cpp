#include "model/pricking_iron_group.h"

#include "core/atomic_file.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "core/merge_order.h"
#include "model/pricking_iron_edit.h"
#include "core/json_read.h"
#include "core/number_format.h"
#include "core/version.h"
#include "i18n/messages.h"
#include "model/stitch_hole.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <tuple>

// ---- Group ------------------------------------------------------------------

TPrickingIronGroup::TPrickingIronGroup(bool AIsSystemGroup)
    : FPrickingIron(std::make_shared<TPrickingIron>()),
      FIsSystemGroup(AIsSystemGroup),
      FId(QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

namespace {

constexpr qsizetype kMaxIronIdLength = 64;

// An id made from what names a group the same way in every window: a
// built-in group's place in the built-in set, or a group's place and form in
// a file that stored no id for it.
QString derivedIronId(const QByteArray& what) {
    static const QUuid space(QStringLiteral("{5f6c2a8e-0d7b-4c1e-9a43-7b2e6d1c8f90}"));
    return QUuid::createUuidV5(space, what).toString(QUuid::WithoutBraces);
}

}  // namespace

void TPrickingIronGroup::addPrickingIron(int NumOfBlades) {
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), NumOfBlades) != FAvailableBlades.end())
        return;
    FAvailableBlades.push_back(NumOfBlades);
    std::sort(FAvailableBlades.begin(), FAvailableBlades.end());
}

void TPrickingIronGroup::appendBladeCount(int NumOfBlades) {
    if (std::find(FAvailableBlades.begin(), FAvailableBlades.end(), NumOfBlades) == FAvailableBlades.end())
        FAvailableBlades.push_back(NumOfBlades);
}

JsonObject toJsonObject(const TPrickingIronGroup& group) {
    JsonArray blades;
    blades.reserve(group.AvailableBlades().size());
    for (int count : group.AvailableBlades())
        blades.append(intText(count));
    JsonObject jo;
    jo.reserve(4);
    jo.insert(QStringLiteral("iron"), toJsonObjectFull(group.PrickingIron()));
    jo.insert(QStringLiteral("blades"), std::move(blades));
    jo.insert(QStringLiteral("system_iron"), group.IsSystemGroup());
    jo.insert(QStringLiteral("id"), group.id());
    return jo;
}

void loadJson(TPrickingIronGroup& group, const QJsonObject& jo) {
    // Everything is read before anything is stored, so a malformed group
    // changes nothing.
    TPrickingIron iron;
    loadJson(iron, jsonread::object(jo, "iron"));

    std::vector<int> blades = group.AvailableBlades();
    const QJsonValue bladesValue = jsonread::valueOf(jo, "blades");
    if (bladesValue.isArray()) {
        const QJsonArray items = bladesValue.toArray();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const std::optional<int> count = jsonread::toInt(items.at(i));
            if (!count)
                throw FormatError(QStringLiteral("Blade count %1 of \"blades\" is not an integer.").arg(i + 1));
            if (*count < 1 || *count > kMaxIronBladeCount)
                throw FormatError(QStringLiteral("Blade count %1 of \"blades\" is %2; the pricking-iron editor "
                                                 "takes 1 to %3.")
                                      .arg(i + 1)
                                      .arg(*count)
                                      .arg(kMaxIronBladeCount));
            if (std::find(blades.begin(), blades.end(), *count) == blades.end())
                blades.push_back(*count);
        }
    }
    const bool isSystem = jsonread::boolean(jo, "system_iron", group.IsSystemGroup());
    const QJsonValue idValue = jsonread::valueOf(jo, "id");
    const QString id = idValue.isString() ? idValue.toString() : QString();

    group.editPrickingIron() = iron;
    group.clearBladeCounts();
    for (int count : blades)
        group.appendBladeCount(count);
    group.setIsSystemGroup(isSystem);
    if (!id.isEmpty() && id.size() <= kMaxIronIdLength)
        group.setId(id);
}

TPrickingIronGroupRef findPrickingIronGroup(const TPrickingIronGroups& groups, const QString& bladeType,
                                            float pitch, bool anyPitch) {
    for (const TPrickingIronGroupRef& group : groups) {
        const TPrickingIron& iron = group->PrickingIron();
        if (iron.BladeType() == bladeType && (anyPitch || iron.Pitch() == pitch))
            return group;
    }
    return nullptr;
}

// ---- Built-in set -----------------------------------------------------------

namespace {

QString bladeWord(QChar bladeLetter, bool japanese) {
    switch (bladeLetter.unicode()) {
    case u'D': return japanese ? QStringLiteral(u"菱目") : QStringLiteral("Diamond");
    case u'F': return japanese ? QStringLiteral(u"ヨーロッパ目") : QStringLiteral("French");
    case u'L': return japanese ? QStringLiteral(u"平目") : QStringLiteral("Flat");
    default: return japanese ? QStringLiteral(u"丸目") : QStringLiteral("Round");
    }
}

struct TBuiltInIron {
    char16_t letter;
    const char* suffix;
    float pitch;
    std::array<int, 4> blades;
    float widthOverride;  // 0: the letter's default width
    bool newer;           // appended once to sets made before it existed
};

// In the order they are appended, which is the order users see them in.
constexpr std::array<TBuiltInIron, 20> kBuiltInIrons{{
    {u'D', " 3mm", 3.0f, {1, 2, 5, 10}, 0.6f, false},
    {u'D', " 3.38mm", 3.38f, {1, 2, 5, 10}, 0.6f, false},
    {u'D', " 3.85mm", 3.85f, {1, 2, 5, 9}, 0.0f, false},
    {u'D', " 4mm", 4.0f, {1, 2, 4, 6}, 0.0f, false},
    {u'D', " 4.5mm", 4.5f, {1, 2, 4, 6}, 0.0f, true},
    {u'D', " 5mm", 5.0f, {1, 2, 4, 6}, 0.0f, true},
    {u'D', " 1/8 inch", 3.175f, {1, 2, 4, 6}, 0.0f, true},
    {u'D', " 5/32 inch", 3.96875f, {1, 2, 4, 6}, 0.0f, true},
    {u'F', " 3mm", 3.0f, {1, 2, 5, 10}, 0.0f, false},
    {u'F', " 3.38mm", 3.38f, {1, 2, 5, 10}, 0.0f, false},
    {u'F', " 3.85mm", 3.85f, {1, 2, 5, 9}, 0.0f, false},
    {u'F', " 4mm", 4.0f, {1, 2, 5, 9}, 0.0f, false},
    {u'F', " 1/8 inch", 3.175f, {1, 2, 5, 9}, 0.0f, true},
    {u'F', " 5/32 inch", 3.96875f, {1, 2, 4, 6}, 0.0f, true},
    {u'L', " 3mm", 3.0f, {1, 2, 5, 10}, 0.0f, false},
    {u'L', " 4mm", 4.0f, {1, 2, 5, 9}, 0.0f, false},
    {u'L', " 5mm", 5.0f, {1, 2, 5, 9}, 0.0f, false},
    {u'R', " 3mm", 3.0f, {1, 2, 5, 10}, 0.0f, false},
    {u'R', " 4mm", 4.0f, {1, 2, 4, 6}, 0.0f, false},
    {u'R', " 5mm", 5.0f, {1, 2, 4, 6}, 0.0f, false},
}};

}  // namespace

void addSystemPrickingIrons(TPrickingIronGroups& groups, bool OnlyNewer, const QString& langId) {
    const bool japanese = langId == QLatin1StringView("ja");
    for (const TBuiltInIron& row : kBuiltInIrons) {
        if (OnlyNewer && !row.newer)
            continue;
        auto group = std::make_shared<TPrickingIronGroup>(true);
        // The same id in every window that makes the set; a second set in
        // one list takes new ones.
        const QString id = derivedIronId(QByteArray("built-in ") + char(row.letter) + row.suffix);
        if (std::none_of(groups.cbegin(), groups.cend(), [&](const TPrickingIronGroupRef& g) { return g->id() == id; }))
            group->setId(id);
        TPrickingIron& iron = group->editPrickingIron();
        const QChar letter(row.letter);
        iron.setName(bladeWord(letter, japanese) + QLatin1StringView(row.suffix));
        iron.setBladeType(QString(letter));
        iron.setPitch(row.pitch);
        const THoleSize size = getDefaultHoleSize(QString(letter));
        iron.setWidth(row.widthOverride > 0.0f ? row.widthOverride : size.width);
        iron.setHeight(size.height);
        iron.setAngle(size.angle);
        for (int count : row.blades)
            group->addPrickingIron(count);
        groups.push_back(std::move(group));
    }
}

// ---- Resolving stored references ----------------------------------------------

TPrickingIronRef TPrickingIronResolver::resolve(const QString& bladeType, float pitch) {
    TPrickingIronGroupRef group = findPrickingIronGroup(FGroups, bladeType, pitch, false);
    if (!group)
        group = findPrickingIronGroup(FGroups, bladeType, pitch, true);
    if (group)
        return group->ironRef();

    // One made-up iron per letter and pitch: a project with many holes of a
    // missing iron must not get an iron (or a group) per hole.
    TPrickingIronRef& madeUp = FMadeUp[{bladeType, pitch}];
    if (!madeUp) {
        auto iron = std::make_shared<TPrickingIron>();
        iron->setBladeType(bladeType);
        iron->setPitch(pitch);
        iron->setName(QStringLiteral("Unknown ") + numfmt::general(pitch) + QStringLiteral("mm"));
        madeUp = std::move(iron);
    }
    return madeUp;
}

TPrickingIronRef TPrickingIronResolver::resolve(const QJsonObject& reference) {
    return resolve(jsonread::Value(jsonread::valueOf(reference, "bt")), jsonread::Value(jsonread::valueOf(reference, "p")));
}

TPrickingIronRef TPrickingIronResolver::resolve(const jsonread::Value& bladeTypeValue, const jsonread::Value& pitchValue) {
    const QString bladeType = jsonread::string(bladeTypeValue, "bt");
    const double pitch = jsonread::number(pitchValue, "p");
    if (std::abs(pitch) > double(std::numeric_limits<float>::max()))
        throw FormatError(QStringLiteral("The value \"p\" is out of range."));
    return resolve(bladeType, float(pitch));
}

// ---- The iron file ----------------------------------------------------------

QString prickingIronFilePath(const QString& dataFolder) {
    return QDir(dataFolder).filePath(kPrickingIronFileName);
}

QByteArray prickingIronFileBytes(const TPrickingIronGroups& groups) {
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), QStringLiteral("TesvanoCAD_PrickingIronGroups"));
    meta.insert(QStringLiteral("version"), tesvano::kProgramVersion);
    JsonArray items;
    items.reserve(groups.size());
    for (const TPrickingIronGroupRef& group : groups)
        items.append(toJsonObject(*group));
    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("pricking_iron_groups"), std::move(items));
    return toJsonFileBytes(root, ByteOrderMark::With);
}

void savePrickingIronGroups(const TPrickingIronGroups& groups, const QString& dataFolder) {
    writeFileAtomically(prickingIronFilePath(dataFolder), prickingIronFileBytes(groups));
}

namespace {

// A free name beside the iron file for keeping a file the program could not
// use, or (stem "prickingirons_kept") another window's file whose values gave
// way to this window's.
QString keepAsidePath(const QString& dataFolder, const QString& stem = QStringLiteral("prickingirons_unreadable")) {
    const QDir dir(dataFolder);
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? stem + QStringLiteral(".vekcp") : stem + QStringLiteral("_%1.vekcp").arg(n);
        const QString path = dir.filePath(name);
        if (!QFileInfo::exists(path))
            return path;
    }
}

// The reason a file of that size is not read.
FormatError tooLarge(qint64 size) {
    return FormatError(i18n::text(QStringLiteral("IronFileTooLarge"))
                           .arg((size + 1023) / 1024)
                           .arg(kMaxPrickingIronFileBytes / 1024));
}

// The file's bytes, judged by size before anything is read: the file is
// read at every start-up. Throws FormatError when it is too large.
QByteArray readIronFile(const QString& path) {
    const qint64 size = QFileInfo(path).size();
    if (size > kMaxPrickingIronFileBytes)
        throw tooLarge(size);
    try {
        return readFileWithin(path, kMaxPrickingIronFileBytes);
    } catch (const FileTooLargeError& e) {
        throw tooLarge(e.bytes());  // grown since its size was asked
    }
}

// The file's list of groups. Throws UserError when the file holds none or
// more than are read.
QJsonArray groupListOf(const QByteArray& bytes) {
    const QJsonObject root = jsonread::parseObject(bytes);
    const QJsonValue list = jsonread::valueOf(root, "pricking_iron_groups");
    if (!list.isArray())
        throw FormatError(QStringLiteral("It holds no \"pricking_iron_groups\" list."));
    QJsonArray items = list.toArray();
    if (items.size() > kMaxPrickingIronGroups)
        throw FormatError(i18n::text(QStringLiteral("IronFileTooManyIrons"))
                              .arg(items.size())
                              .arg(kMaxPrickingIronGroups));
    return items;
}

struct TGroupsRead {
    int read = 0;
    int skipped = 0;
    QString firstProblem;
    // Of each group appended, whether the file stored its id.
    std::vector<bool> idStored;
};

// Appends the list's groups that read; the others are counted. A group the
// file stored no id for (or an id an earlier group has) takes one made from
// its place and form, the same in every window that reads the file.
TGroupsRead appendGroups(const QJsonArray& items, TPrickingIronGroups& groups) {
    TGroupsRead result;
    QSet<QString> ids;
    for (qsizetype i = 0; i < items.size(); ++i) {
        try {
            const QJsonValue item = items.at(i);
            if (!item.isObject())
                throw FormatError(QStringLiteral("The entry is not an object."));
            auto group = std::make_shared<TPrickingIronGroup>(false);
            group->setId(QString());
            loadJson(*group, item.toObject());
            const bool stored = !group->id().isEmpty() && !ids.contains(group->id());
            if (!stored)
                group->setId(derivedIronId(QByteArray::number(i) + ' ' +
                                           QJsonDocument(item.toObject()).toJson(QJsonDocument::Compact)));
            ids.insert(group->id());
            result.idStored.push_back(stored);
            groups.push_back(std::move(group));
            ++result.read;
        } catch (const FormatError& e) {
            ++result.skipped;
            if (result.firstProblem.isEmpty())
                result.firstProblem = QStringLiteral("group %1: %2").arg(i + 1).arg(e.message());
        }
    }
    return result;
}

// The file of groups that were left out, copied aside as every file is
// written (through a temporary file of ours), and the message saying so.
// The copy's path is empty when it could not be made.
std::pair<QString, QString> copyAsideWithGroupsLeftOut(const QString& dataFolder, const QByteArray& bytes,
                                                       const TGroupsRead& groups) {
    const QString path = prickingIronFilePath(dataFolder);
    QString aside = keepAsidePath(dataFolder);
    try {
        writeFileAtomically(aside, bytes);
    } catch (const FileError&) {
        aside.clear();
    }
    QString message = i18n::text(QStringLiteral("IronFileGroupsLeftOut"))
                          .arg(groups.skipped)
                          .arg(QDir::toNativeSeparators(path), groups.firstProblem);
    if (!aside.isEmpty())
        message +=
            QLatin1Char(' ') + i18n::text(QStringLiteral("IronFileCopied")).arg(QDir::toNativeSeparators(aside));
    return {aside, message};
}

// loadPrickingIronGroups, giving the bytes read when the file read.
TPrickingIronLoadReport loadGroupsFrom(TPrickingIronGroups& groups, const QString& dataFolder,
                                       std::optional<QByteArray>* readBytes) {
    using Outcome = TPrickingIronLoadReport::Outcome;
    TPrickingIronLoadReport report;
    const QString path = prickingIronFilePath(dataFolder);
    if (!QFileInfo::exists(path))
        return report;

    QByteArray bytes;
    QJsonArray items;
    try {
        bytes = readIronFile(path);
        items = groupListOf(bytes);
    } catch (const UserError& e) {
        // Saving at shut-down would replace the file with the built-in set:
        // move it out of the way first, so the user's irons can be recovered.
        report.outcome = Outcome::Unreadable;
        const QString aside = keepAsidePath(dataFolder);
        if (QFile::rename(path, aside)) {
            report.keptAsPath = aside;
            report.message = i18n::text(QStringLiteral("IronFileKeptAside"))
                                 .arg(QDir::toNativeSeparators(path), e.message(), QDir::toNativeSeparators(aside));
        } else {
            report.message = i18n::text(QStringLiteral("IronFileNotKeptAside"))
                                 .arg(QDir::toNativeSeparators(path), e.message());
        }
        return report;
    }

    const TGroupsRead read = appendGroups(items, groups);
    report.groupsRead = read.read;
    report.groupsSkipped = read.skipped;
    report.outcome = read.skipped == 0 ? Outcome::Read : Outcome::PartlyRead;
    // The file is rewritten at shut-down without the groups left out: keep
    // the original beside it.
    if (read.skipped > 0)
        std::tie(report.keptAsPath, report.message) = copyAsideWithGroupsLeftOut(dataFolder, bytes, read);
    if (readBytes)
        *readBytes = std::move(bytes);
    return report;
}

// A group's form in the file, by which groups of two files are compared.
QByteArray storedForm(const TPrickingIronGroup& group) { return toJsonText(toJsonObject(group)); }

}  // namespace

TPrickingIronLoadReport loadPrickingIronGroups(TPrickingIronGroups& groups, const QString& dataFolder) {
    return loadGroupsFrom(groups, dataFolder, nullptr);
}

// ---- One window's part in the shared iron file ---------------------------------

TPrickingIronLoadReport TPrickingIronFile::load(TPrickingIronGroups& groups) {
    FFileBytes.reset();
    FFileSetBytes.clear();
    TPrickingIronLoadReport report = loadGroupsFrom(groups, FDataFolder, &FFileBytes);
    if (FFileBytes && report.outcome == TPrickingIronLoadReport::Outcome::Read)
        FFileSetBytes = prickingIronFileBytes(groups);
    return report;
}

TPrickingIronFile::TGroupValues TPrickingIronFile::valuesOf(const TPrickingIronGroup& group) {
    return {group.PrickingIron(), group.AvailableBlades(), group.IsSystemGroup()};
}

void TPrickingIronFile::noteStarted(const TPrickingIronGroups& groups) {
    FStarted.clear();
    FStarted.reserve(groups.size());
    for (const TPrickingIronGroupRef& group : groups)
        FStarted.push_back({group, storedForm(*group), valuesOf(*group)});
}

namespace {

// Whether two versions of a group differ in nothing but the iron's name.
bool equalButName(const TPrickingIronGroup& group, const TPrickingIron& iron, const std::vector<int>& blades,
                  bool system) {
    TPrickingIron renamed = group.PrickingIron();
    renamed.setName(iron.Name());
    return renamed == iron && group.AvailableBlades() == blades && group.IsSystemGroup() == system;
}

QString bladeCountsText(const std::vector<int>& blades) {
    QStringList counts;
    for (int count : blades)
        counts << QString::number(count);
    return counts.join(QStringLiteral(", "));
}

QString numberText(float value) { return QString::number(double(value), 'g', 6); }

}  // namespace

TPrickingIronFile::TMerge TPrickingIronFile::merged(const TPrickingIronGroups& groups, const TPrickingIronGroups& theirs,
                                                    const std::vector<bool>& theirIdStored, bool theirsWhole) const {
    TMerge result;
    // Every group by a number: those of the started set by their place in
    // it, then this window's new ones, then the other window's new ones.
    const int started = int(FStarted.size());
    QHash<const TPrickingIronGroup*, int> startedAt;
    for (int i = 0; i < started; ++i)
        startedAt.insert(FStarted[std::size_t(i)].group.get(), i);
    std::vector<TPrickingIronGroupRef> byNumber(std::size_t(started) + groups.size() + theirs.size());
    std::vector<TPrickingIronGroupRef> mineOf(static_cast<std::size_t>(started));
    std::vector<int> mineOrder;
    for (std::size_t k = 0; k < groups.size(); ++k) {
        const int i = startedAt.value(groups[k].get(), -1);
        const int number = i >= 0 ? i : started + int(k);
        if (i >= 0)
            mineOf[std::size_t(i)] = groups[k];
        byNumber[std::size_t(number)] = groups[k];
        mineOrder.push_back(number);
    }

    // Which started group each group of the other file is: the one of its
    // id; of a group whose id the file did not store, the one it equals,
    // else the one of its name, else the one it equals but for the name
    // among those the other file lacks (renamed there).
    std::vector<int> theirsAt(theirs.size(), -1);
    std::vector<int> theirsOf(std::size_t(started), -1);
    std::vector<QByteArray> theirForms;
    theirForms.reserve(theirs.size());
    for (const TPrickingIronGroupRef& group : theirs)
        theirForms.push_back(storedForm(*group));
    const auto matchBy = [&](const auto& same) {
        for (std::size_t j = 0; j < theirs.size(); ++j) {
            if (theirsAt[j] >= 0)
                continue;
            for (int i = 0; i < started; ++i)
                if (theirsOf[std::size_t(i)] < 0 && same(FStarted[std::size_t(i)], j)) {
                    theirsAt[j] = i;
                    theirsOf[std::size_t(i)] = int(j);
                    break;
                }
        }
    };
    matchBy([&](const TStartedGroup& before, std::size_t j) { return before.group->id() == theirs[j]->id(); });
    const auto idNotStored = [&](std::size_t j) { return j >= theirIdStored.size() || !theirIdStored[j]; };
    matchBy([&](const TStartedGroup& before, std::size_t j) {
        return idNotStored(j) && before.values == valuesOf(*theirs[j]);
    });
    matchBy([&](const TStartedGroup& before, std::size_t j) {
        return idNotStored(j) && before.values.iron.Name() == theirs[j]->PrickingIron().Name();
    });
    matchBy([&](const TStartedGroup& before, std::size_t j) {
        return idNotStored(j) && equalButName(*theirs[j], before.values.iron, before.values.blades, before.values.system);
    });
    std::vector<int> theirsOrder;
    for (std::size_t j = 0; j < theirs.size(); ++j) {
        const int number = theirsAt[j] >= 0 ? theirsAt[j] : started + int(groups.size() + j);
        if (theirsAt[j] < 0)
            byNumber[std::size_t(number)] = theirs[j];
        theirsOrder.push_back(number);
    }

    // A started group: what each window did to it since the start.
    std::vector<int> members;
    for (int i = 0; i < started; ++i) {
        const TStartedGroup& before = FStarted[std::size_t(i)];
        const TPrickingIronGroupRef& mine = mineOf[std::size_t(i)];
        const int j = theirsOf[std::size_t(i)];
        const TPrickingIronGroupRef other = j >= 0 ? theirs[std::size_t(j)] : nullptr;
        const bool changedHere = mine && storedForm(*mine) != before.stored;
        const bool changedThere = other && theirForms[std::size_t(j)] != before.stored;
        const bool deletedThere = !other && theirsWhole;
        // A deletion counts only where the other window left the group as
        // it was; a group neither deleted is kept.
        if (!mine && !changedThere)
            continue;
        if (deletedThere && !changedHere)
            continue;
        members.push_back(i);
        if (!mine) {
            byNumber[std::size_t(i)] = other;
            result.keptDeleted << other->PrickingIron().Name();
            continue;
        }
        if (!changedThere)
            continue;  // this window's version, as numbered above
        if (!changedHere) {
            byNumber[std::size_t(i)] = other;
            continue;
        }
        // Both changed it: value by value, the window that changed it, this
        // one where both did.
        const TGroupValues& base = before.values;
        const TGroupValues here = valuesOf(*mine);
        const TGroupValues there = valuesOf(*other);
        TGroupValues joined = here;
        QStringList gaveWay;
        const auto take = [&](auto get, auto set, const char* key, auto describe) {
            const auto b = get(base);
            const auto h = get(here);
            const auto t = get(there);
            if (t == b || t == h)
                return;
            if (h == b)
                set(joined, t);
            else
                gaveWay << i18n::text(QString::fromLatin1(key)).arg(describe(t));
        };
        const auto ironValue = [&](auto member, auto setter, const char* key, auto describe) {
            take([member](const TGroupValues& v) { return (v.iron.*member)(); },
                 [setter](TGroupValues& v, const auto& value) { (v.iron.*setter)(value); }, key, describe);
        };
        const auto asText = [](const QString& text) { return text; };
        const auto asNumber = [](float value) { return numberText(value); };
        ironValue(&TPrickingIron::Name, &TPrickingIron::setName, "IronValueName", asText);
        ironValue(&TPrickingIron::BladeType, &TPrickingIron::setBladeType, "IronValueBladeType", asText);
        ironValue(&TPrickingIron::Pitch, &TPrickingIron::setPitch, "IronValuePitch", asNumber);
        ironValue(&TPrickingIron::Width, &TPrickingIron::setWidth, "IronValueWidth", asNumber);
        ironValue(&TPrickingIron::Height, &TPrickingIron::setHeight, "IronValueLength", asNumber);
        ironValue(&TPrickingIron::Angle, &TPrickingIron::setAngle, "IronValueAngle", asNumber);
        take([](const TGroupValues& v) { return v.blades; },
             [](TGroupValues& v, const std::vector<int>& value) { v.blades = value; }, "IronValueBlades",
             [](const std::vector<int>& blades) { return bladeCountsText(blades); });
        // The built-in mark is no value the user edits: this window's
        // stands where both differ.
        if (here.system == base.system)
            joined.system = there.system;
        if (!gaveWay.isEmpty())
            result.conflicts.push_back({joined.iron.Name(), gaveWay});
        if (joined == here)
            continue;
        auto group = std::make_shared<TPrickingIronGroup>(joined.system);
        group->setId(mine->id());
        group->editPrickingIron() = joined.iron;
        group->clearBladeCounts();
        for (int count : joined.blades)
            group->appendBladeCount(count);
        byNumber[std::size_t(i)] = std::move(group);
    }
    for (std::size_t n = std::size_t(started); n < byNumber.size(); ++n)
        if (byNumber[n])
            members.push_back(int(n));

    std::vector<int> startedOrder(static_cast<std::size_t>(started));
    std::iota(startedOrder.begin(), startedOrder.end(), 0);
    const std::vector<int> order = reordered(startedOrder, mineOrder) ? mergedOrder(mineOrder, theirsOrder, members)
                                                                     : mergedOrder(theirsOrder, mineOrder, members);
    result.groups.reserve(order.size());
    for (int number : order)
        result.groups.push_back(byNumber[std::size_t(number)]);
    return result;
}

QString TPrickingIronFile::save(const TPrickingIronGroups& groups, TLockWait* wait) {
    const QString path = prickingIronFilePath(FDataFolder);
    // Nothing changed here since the file was read or written, and it holds
    // what this window read or wrote: nothing is to be written (and its
    // folder may not be writable).
    if (FFileBytes && !FFileSetBytes.isEmpty() && prickingIronFileBytes(groups) == FFileSetBytes &&
        fileHolds(path, *FFileBytes))
        return {};
    // The file is read, merged with and written while no other window does so.
    const TFileLock lock = wait ? TFileLock(lockPathOf(path), path, *wait) : TFileLock(lockPathOf(path), path);
    QString message;
    TPrickingIronGroups written = groups;
    if (QFileInfo::exists(path)) {
        std::optional<QByteArray> onDisk;
        try {
            onDisk = readIronFile(path);
            if (FFileBytes && *onDisk == *FFileBytes)
                onDisk.reset();  // as this window read or wrote it: nothing to merge
        } catch (const FormatError& e) {
            // Too large to read: kept aside as it is.
            const QString aside = keepAsidePath(FDataFolder);
            if (!QFile::rename(path, aside))
                throw FileError(QStringLiteral("Cannot write the file \"%1\": %2")
                                    .arg(QDir::toNativeSeparators(path), e.message()));
            message = i18n::text(QStringLiteral("IronFileOtherKeptAside"))
                          .arg(QDir::toNativeSeparators(path), e.message(), QDir::toNativeSeparators(aside));
        }
        if (onDisk) {
            // Another window wrote the file since this one read it.
            try {
                TPrickingIronGroups theirs;
                const TGroupsRead read = appendGroups(groupListOf(*onDisk), theirs);
                TMerge merge = merged(groups, theirs, read.idStored, read.skipped == 0);
                written = std::move(merge.groups);
                QString aside;
                if (read.skipped > 0)
                    std::tie(aside, message) = copyAsideWithGroupsLeftOut(FDataFolder, *onDisk, read);
                QStringList lines;
                if (!message.isEmpty())
                    lines << message;
                for (const QString& name : std::as_const(merge.keptDeleted))
                    lines << i18n::text(QStringLiteral("IronKeptChangedElsewhere")).arg(name);
                if (!merge.conflicts.empty()) {
                    // The other window's values that gave way stay readable
                    // in a copy of its file.
                    if (aside.isEmpty()) {
                        aside = keepAsidePath(FDataFolder, QStringLiteral("prickingirons_kept"));
                        writeFileAtomically(aside, *onDisk);
                    }
                    for (const TConflict& conflict : merge.conflicts)
                        lines << i18n::text(QStringLiteral("IronChangedInBoth"))
                                     .arg(conflict.name, conflict.otherValues.join(QStringLiteral(", ")),
                                          QDir::toNativeSeparators(aside));
                }
                message = lines.join(QLatin1Char('\n'));
            } catch (const UserError& e) {
                const QString aside = keepAsidePath(FDataFolder);
                writeFileAtomically(aside, *onDisk);
                message = i18n::text(QStringLiteral("IronFileOtherKeptAside"))
                              .arg(QDir::toNativeSeparators(path), e.message(), QDir::toNativeSeparators(aside));
            }
        }
    }
    const QByteArray bytes = prickingIronFileBytes(written);
    writeFileAtomically(path, bytes);
    noteStarted(groups);
    // A merged file holds what this window's set lacks: the next write merges again.
    if (written == groups) {
        FFileBytes = bytes;
        FFileSetBytes = bytes;
    } else {
        FFileBytes.reset();
        FFileSetBytes.clear();
    }
    return message;
}
