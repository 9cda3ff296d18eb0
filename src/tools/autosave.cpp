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
#include <exception>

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
        auto owner = std::make_unique<TOwnerRecord>(lockPathOf(path));
        if (owner->state() == TOwnerRecord::TState::Busy || QFileInfo::exists(path))
            continue;  // a running window's, or left for the next start to restore
        FTag = tag;
        // A folder that takes no record (read-only) takes no auto-save either.
        if (owner->held())
            FOwner = std::move(owner);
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

QString TAutoSave::recoveryFileName(const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    QString name = info.fileName();
    name.replace(QLatin1String("autosave"), QLatin1String("delete_anytime"));
    while (QFileInfo::exists(folder.filePath(name))) {
        const QString longer = QString(name).replace(QLatin1String(".tmp"), QLatin1String("a.tmp"));
        name = longer == name ? name + QLatin1Char('a') : longer;
    }
    return folder.filePath(name);
}

void TAutoSave::removeOrphanRecords() const {
    const QDir folder(FSettings.dataFolder);
    const QStringList records =
        folder.entryList({QStringLiteral("autosave*.tmp.lock")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : records) {
        const QString record = folder.filePath(name);
        if (QFileInfo::exists(record.chopped(QLatin1String(".lock").size())))
            continue;  // the recovery below looks at it
        TOwnerRecord owner(record);
        if (owner.held())
            owner.remove();
    }
}

bool TAutoSave::recoverAutoSave() {
    removeOrphanRecords();
    const QDir folder(FSettings.dataFolder);
    const QStringList names =
        folder.entryList({QStringLiteral("autosave*.tmp")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString path = folder.filePath(name);
        if (!QFileInfo::exists(path))
            continue;
        // The file of a window still running (this one's among them) is
        // that window's drawing, not one left by a crash. A file without a
        // record (a folder that takes none, a file of an earlier version)
        // has no owner that runs.
        TOwnerRecord owner(lockPathOf(path));
        if (owner.state() == TOwnerRecord::TState::Busy)
            continue;
        const QString newPath = recoveryFileName(path);
        try {
            if (!QFile::rename(path, newPath))
                throw FileError(i18n::text(QStringLiteral("FileCannotBeRenamed")).arg(QDir::toNativeSeparators(path)));
            owner.remove();
            // A file that does not read (a crash while it was written leaves
            // it cut short) throws here and stays for the user.
            FCommands.loadProjectFile(newPath);
            FCommands.core().notify(
                TWindowSwitch{TWindowSwitch::Kind::MemoExpanded, !FCommands.document().Memo().isEmpty()});
            QFile::remove(newPath);
            FCommands.setFileName(QString());
            FCommands.updateCaption();
            FCommands.core().setChanged(true, now());
            return true;
        } catch (const std::exception&) {
            FPrompts.showError(i18n::text(QStringLiteral("AutoSaveDataError")) + QStringLiteral("\r") +
                               QDir::toNativeSeparators(newPath));
        }
    }
    return false;
}
