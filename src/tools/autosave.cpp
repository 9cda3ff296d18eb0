#include "tools/autosave.h"

#include "io/vek_options.h"

#include "i18n/error_messages.h"
#include "i18n/messages.h"

#include "tools/editor_core.h"

#include "tools/editor_window.h"
#include "tools/prompts.h"
#include "tools/project_commands.h"
#include "core/errors.h"
#include "core/file_lock.h"
#include "model/shape_ids.h"
#include "model/shape_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Seconds from `from` to `to` in single precision; a time that was never set
// lies infinitely far back.
float secondsSince(const QDateTime& from, const QDateTime& to) {
    if (!from.isValid())
        return std::numeric_limits<float>::infinity();
    return float(double(from.msecsTo(to)) / 1000.0);
}

// Later than, with a time never set counting as the earliest of all.
bool isLater(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid())
        return false;
    if (!b.isValid())
        return true;
    return a > b;
}

}  // namespace

TAutoSave::TAutoSave(TProjectCommands& commands, Prompts& prompts, Settings settings, QObject* parent)
    : QObject(parent), FCommands(commands), FPrompts(prompts), FSettings(std::move(settings)) {
    claimTag(FSettings.randomStr);
    FTimer.setObjectName(QStringLiteral("TimerAutoSave"));
    FTimer.setInterval(kIntervalMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { TimerAutoSaveTimer(); });
}

TAutoSave::~TAutoSave() {
    if (FOwner)
        FOwner->remove();
}

QDateTime TAutoSave::now() const { return FCommands.now(); }

namespace {

QString autoSavePath(const QString& folder, const QString& tag) {
    return QDir(folder).filePath(QStringLiteral("autosave_") + tag + QStringLiteral(".tmp"));
}

// The numbers below 10000 from the one asked for on, then the ones above.
constexpr int kTagRange = 10000;
constexpr int kTagsTried = kTagRange + 1000;

}  // namespace

void TAutoSave::claimTag(const QString& asked) {
    const int first = std::max(asked.toInt(), 0);  // 0 when it is no number
    for (int i = 0; i < kTagsTried; ++i) {
        const QString tag = i == 0           ? asked
                            : i < kTagRange ? QString::number((first + i) % kTagRange)
                                            : QString::number(i);
        if (tag.isEmpty() || (i > 0 && tag == asked))
            continue;
        const QString path = autoSavePath(FSettings.dataFolder, tag);
        auto owner = std::make_unique<TOwnerRecord>(lockPathOf(path), FSettings.ownerLock);
        if (owner->state() == TOwnerRecord::TState::Busy || QFileInfo::exists(path))
            continue;  // a running window's, or left for the next start to restore
        FTag = tag;
        // A folder that takes no record (read-only) takes no auto-save either.
        if (owner->held()) {
            // A mark without its file, from a run that ended before it took
            // a file over: it must not hold back this run's file later.
            QFile::remove(readingMarkOf(path));
            FOwner = std::move(owner);
        }
        return;
    }
    // Every number taken: the one asked for, as a last resort.
    FTag = asked;
}

QString TAutoSave::getAutoSaveFileName() const { return autoSavePath(FSettings.dataFolder, FTag); }

void TAutoSave::deleteAutoSaveFile() {
    const QString path = getAutoSaveFileName();
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void TAutoSave::restartTimer() {
    FTimer.stop();
    FTimer.start();
}

void TAutoSave::TimerAutoSaveTimer() {
    if (FSaving)
        return;  // a message of the previous event is still open
    const TShapeList& doc = FCommands.document();
    if (!doc.IsChanged() || !isLater(doc.LastChangeTime(), doc.LastSavedTime()))
        return;
    if (FFailedChangeTime.isValid() && FFailedChangeTime == doc.LastChangeTime())
        return;
    const QDateTime t = now();
    if (secondsSince(doc.LastOperatedTime(), t) < kPauseSeconds)
        return;
    if (secondsSince(doc.LastSavedTime(), t) < kPauseSeconds)
        return;

    FSaving = true;
    const QString kept = FCommands.fileName();
    const bool useAutoSaveFile =
        !FCommands.core().userOptions().FUseAutoSave || FCommands.fileName().isEmpty();
    if (useAutoSaveFile)
        FCommands.setFileName(getAutoSaveFileName());
    QString failure;
    try {
        FCommands.saveProject();
        // The project's own save names the file; a timer save into a
        // temporary file would show that file's name.
        FCommands.core().notify(TWindowText{TWindowText::Kind::Status, i18n::text(QStringLiteral("StatusAutoSaved"))});
        FFailedChangeTime = QDateTime();
    } catch (const std::exception& e) {
        failure = i18n::messageOf(e);
    }
    // Whatever happened: the project keeps its own name and still counts
    // as changed, since only the user's save settles it.
    if (useAutoSaveFile)
        FCommands.setFileName(kept);
    FCommands.core().setChangedFlag(true);
    FCommands.updateCaption();
    if (!failure.isEmpty()) {
        FFailedChangeTime = doc.LastChangeTime();
        FPrompts.showError(failure);
    }
    FSaving = false;
}

QString TAutoSave::readingMarkOf(const QString& path) { return path + QStringLiteral(".reading"); }

namespace {

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Gives the file the new name, never over a file of that name (two starts
// may keep files aside at the same moment): 0, or the system's error, EEXIST
// when the name is taken.
int moveWithoutReplacing(const QString& from, const QString& to) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    int error = errno;
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system that cannot rename so (a network mount): a second name,
    // which is never made over another file, then the first goes.
    if (::link(source.constData(), target.constData()) == 0) {
        ::unlink(source.constData());
        return 0;
    }
    error = errno;
    if (error != EPERM && error != EOPNOTSUPP)
        return error;
    // Nor second names (a FAT drive).
    if (QFileInfo::exists(to))
        return EEXIST;
    return ::rename(source.constData(), target.constData()) == 0 ? 0 : errno;
}

// The mark beside a file kept aside whose message the user has not seen.
QString unseenMarkOf(const QString& path) { return path + QStringLiteral(".unseen"); }

// True when it made the mark, which was not there.
bool makeNewMark(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// "autosave_12.tmp" (or an earlier version's "delete_anytime_12.tmp") kept
// aside as "unrestored_12.vekc", then "unrestored_12a.vekc", ...: a name no
// start restores, and one File > Open lists; named after the file it was
// left as, when that differs. The path it lies at, and the error when it
// could not be moved.
std::pair<QString, int> moveAside(const QString& path, const QString& leftAs = QString()) {
    const QFileInfo info(path);
    QString middle = QFileInfo(leftAs.isEmpty() ? path : leftAs).fileName();
    for (const QLatin1String prefix : {QLatin1String("autosave"), QLatin1String("delete_anytime")})
        if (middle.startsWith(prefix)) {
            middle.remove(0, prefix.size());
            break;
        }
    if (middle.endsWith(QLatin1String(".tmp")))
        middle.chop(4);
    QString letters;
    for (int i = 0; i < 1000; ++i, letters += QLatin1Char('a')) {
        const QString to =
            info.dir().filePath(QStringLiteral("unrestored") + middle + letters + QStringLiteral(".vekc"));
        // The mark before the file: from the moment the file lies there, a
        // start that ends before the user has seen where leaves the telling
        // to the next. A mark already there stays: its file's, or left by a
        // start that ended right here.
        const bool marked = makeNewMark(unseenMarkOf(to));
        const int error = moveWithoutReplacing(path, to);
        if (error == 0)
            return {to, 0};
        if (marked)
            QFile::remove(unseenMarkOf(to));
        if (error != EEXIST)
            return {path, error};
    }
    return {path, EEXIST};
}

// 0, or the system's error.
int makeMark(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

}  // namespace

void TAutoSave::removeOrphanRecords() const {
    const QDir folder(FSettings.dataFolder);
    const QStringList records =
        folder.entryList({QStringLiteral("autosave*.tmp.lock")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : records) {
        const QString record = folder.filePath(name);
        if (QFileInfo::exists(record.chopped(QLatin1String(".lock").size())))
            continue;  // the recovery below looks at it
        TOwnerRecord owner(record, FSettings.ownerLock);
        if (owner.held())
            owner.remove();
    }
    // A mark whose run ended before it took its file over, or after it kept
    // the file aside. One whose run still runs is on its way to its file.
    const QStringList marks =
        folder.entryList({QStringLiteral("autosave*.tmp.reading")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : marks) {
        const QString file = folder.filePath(name).chopped(QLatin1String(".reading").size());
        if (QFileInfo::exists(file))
            continue;
        TOwnerRecord owner(lockPathOf(file), FSettings.ownerLock);
        if (owner.state() == TOwnerRecord::TState::Busy)
            continue;
        QFile::remove(folder.filePath(name));
        if (owner.held())
            owner.remove();
    }
}

bool TAutoSave::keepAside(const QString& path, TOwnerRecord* owner) {
    const auto [lies, error] = moveAside(path);
    if (error == ENOENT)
        return false;  // another start took it meanwhile
    const QFileInfo info(lies);
    if (error != 0) {
        // Its folder cannot be written (a read-only mount): it stays where
        // it lies, and the next start tells of it again.
        return tellLeftAlone(path,
                             i18n::text(QStringLiteral("AutoSaveKeptWhereItLies"))
                                 .arg(QDir::toNativeSeparators(info.path()), info.fileName(), systemReason(error)),
                             true);
    }
    if (owner) {
        QFile::remove(readingMarkOf(path));
        owner->remove();
    }
    tellKeptAside(lies, Prompts::Kind::Warning,
                  i18n::text(QStringLiteral("AutoSaveKeptAside"))
                      .arg(QDir::toNativeSeparators(info.path()), info.fileName()));
    return false;
}

void TAutoSave::tellKeptAside(const QString& lies, Prompts::Kind kind, const QString& text) {
    if (FPrompts.acknowledge(kind, text))
        QFile::remove(unseenMarkOf(lies));
}

void TAutoSave::tellUnseen() {
    const QDir folder(FSettings.dataFolder);
    const QStringList marks =
        folder.entryList({QStringLiteral("unrestored*.vekc.unseen")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : marks) {
        const QString mark = folder.filePath(name);
        const QString file = mark.chopped(QLatin1String(".unseen").size());
        // Opened, saved over or deleted by the user since: nothing to tell.
        if (!QFileInfo::exists(file)) {
            QFile::remove(mark);
            continue;
        }
        tellKeptAside(file, Prompts::Kind::Warning,
                      i18n::text(QStringLiteral("AutoSaveKeptAside"))
                          .arg(QDir::toNativeSeparators(folder.path()), QFileInfo(file).fileName()));
    }
}

bool TAutoSave::tellLeftAlone(const QString& path, const QString& why, bool offer) {
    if (!offer) {
        FPrompts.showMessage(Prompts::Kind::Warning, why);
        return false;
    }
    const QString question = why + QStringLiteral("\n\n") + i18n::text(QStringLiteral("AutoSaveOpenCopy?"));
    const Prompts::Answer answer =
        FPrompts.askNamed(Prompts::Kind::Warning, question,
                          {{Prompts::Answer::Yes, i18n::text(QStringLiteral("AutoSaveOpenCopyButton"))},
                           {Prompts::Answer::No, i18n::text(QStringLiteral("AutoSaveLeaveButton"))}});
    return answer == Prompts::Answer::Yes && openCopy(path);
}

bool TAutoSave::openCopy(const QString& path) {
    try {
        FCommands.loadProjectFile(path);
    } catch (const std::exception&) {
        FPrompts.showError(i18n::text(QStringLiteral("AutoSaveDataError")) + QStringLiteral("\r") +
                           QDir::toNativeSeparators(path));
        return false;
    }
    // Not the file's own: a save asks for a name.
    showAsUntitled();
    return true;
}

void TAutoSave::showAsUntitled() {
    FCommands.core().notify(TWindowSwitch{TWindowSwitch::Kind::MemoExpanded, !FCommands.document().Memo().isEmpty()});
    FCommands.setFileName(QString());
    FCommands.updateCaption();
    FCommands.core().setChanged(true, now());
}

void TAutoSave::tellNotTaken(const QString& path, int error) {
    FPrompts.showError(
        i18n::text(QStringLiteral("AutoSaveNotTaken")).arg(QDir::toNativeSeparators(path), systemReason(error)));
}

bool TAutoSave::restore(const QString& path, TOwnerRecord& owner) {
    const QString own = getAutoSaveFileName();
    const QString mark = readingMarkOf(own);
    // The mark first: from the moment the file has this run's name, a start
    // after this one finds out whether the read ended.
    if (const int error = makeMark(mark)) {
        tellNotTaken(path, error);
        return false;
    }
    // This run's auto-save file from now on: it stays until the window
    // writes a newer copy, saves the project or is closed without saving.
    if (const int error = moveWithoutReplacing(path, own)) {
        QFile::remove(mark);
        if (error != ENOENT)  // gone: another start took it meanwhile
            tellNotTaken(path, error);
        return false;
    }
    owner.remove();
    if (FSettings.onReading)
        FSettings.onReading(own);
    try {
        // A file that does not read (a crash while it was written leaves
        // it cut short) throws here.
        FCommands.loadProjectFile(own);
    } catch (const std::exception&) {
        // Away from this run's name, which the next auto-save writes over,
        // to one of its own for the user.
        const QString lies = moveAside(own, path).first;
        QFile::remove(mark);
        tellKeptAside(lies, Prompts::Kind::Error,
                      i18n::text(QStringLiteral("AutoSaveDataError")) + QStringLiteral("\r") +
                          QDir::toNativeSeparators(lies));
        return false;
    }
    QFile::remove(mark);
    showAsUntitled();
    return true;
}

bool TAutoSave::recoverAutoSave() {
    removeOrphanRecords();
    tellUnseen();
    const QDir folder(FSettings.dataFolder);
    const QStringList names =
        folder.entryList({QStringLiteral("autosave*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
    // Files whose owner cannot be told gone (another machine's window, a
    // record that cannot be read) are never taken, and told first: the
    // user may take a copy of one rather than what this start restores.
    bool copied = false;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        const TOwnerRecord owner(lockPathOf(path), FSettings.ownerLock);
        if (!owner.undecided() || !QFileInfo::exists(path))
            continue;
        const QFileInfo info(path);
        copied = tellLeftAlone(path,
                               i18n::text(QStringLiteral("AutoSaveOfAnotherRun"))
                                   .arg(QDir::toNativeSeparators(info.path()), info.fileName()),
                               !copied) ||
                 copied;
    }
    if (copied)
        return true;  // what is left over waits for a later start
    // Earlier versions renamed a left-over file so before they read it, and
    // kept it so when it did not read or the read ended the program: the
    // user's drawing, which no start offered.
    const QStringList older =
        folder.entryList({QStringLiteral("delete_anytime*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : older)
        if (keepAside(folder.filePath(name), nullptr))
            return true;
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        // The file of a window still running (this one's among them) is
        // that window's drawing, not one left by a crash. A file without a
        // record (a folder that takes none, a file of an earlier version)
        // has no owner that runs.
        TOwnerRecord owner(lockPathOf(path), FSettings.ownerLock);
        if (owner.state() == TOwnerRecord::TState::Busy)
            continue;
        // The start that took it over ended while it read it: the file may
        // be what ended it, and is not read again.
        if (QFileInfo::exists(readingMarkOf(path))) {
            if (keepAside(path, &owner))
                return true;
            continue;
        }
        if (restore(path, owner))
            return true;
    }
    return false;
}
