#pragma once

#include "tools/prompts.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class TOwnerRecord;
class TProjectCommands;

// Auto-save and recovery. Every second the timer looks at the document: once
// it is marked changed, changed after its last save, and both its last
// operation and its last save lie 3 s or more in the past, it is written with
// the ordinary project save, to this run's auto-save file "autosave_" + the
// run's number + ".tmp" in the data folder, or to the project file itself
// when the option asks for it and the project has a name. The document stays
// marked changed, so closing still asks whether to save.
//
// Each run owns its file for as long as it runs: it holds the file's owner
// record (TOwnerRecord, the file's name with ".lock" appended), which the
// system lets go of when the run ends, however it ends. Two runs never share
// a number: one taken by a running window, or whose file waits to be
// restored, is passed over for the next.
//
// At start-up, files left by runs that ended without closing are restored:
// the first "autosave*.tmp" of the data folder whose owner no longer runs
// and that reads becomes the drawing, untitled and changed. Before it is
// read it is taken over as this run's own auto-save file, so it stays on
// disk until this window writes a newer copy, saves the project or is closed
// without saving: a run that ends at any moment while or after it restores
// leaves a file the next start restores. While the file is read, a mark
// beside it ("<file>.reading") says so; a start that finds the mark on a file
// whose owner has gone knows that reading it ended a start, and keeps it
// aside under a name of its own ("unrestored" + the number + ".vekc", which
// File > Open lists) instead of reading it again, and says where it lies.
// One that cannot be read is kept aside the same way and reported; the
// "delete_anytime*.tmp" files of earlier versions too. A mark beside the
// file kept aside ("<file>.unseen") stays until the user has closed that
// message with its button: a start that ends before (a quit request, a
// crash) leaves the telling to the next start.
//
// The file of a window still running is left alone: it is that window's
// drawing. So is one whose owner cannot be told gone (another machine's
// window, a record that cannot be read), and one that cannot be kept aside
// because its folder cannot be written; but each start tells of such a file
// and offers to open a copy of it, untitled, for the user to save under a
// name of their own: the file itself stays as it is.
class TAutoSave : public QObject {
public:
    struct Settings {
        QString dataFolder;               // FAppDataPath
        QString randomStr;                // the number asked for, below 10000
        // The lock on the owner records (TOwnerRecord's); null: flock.
        int (*ownerLock)(int fd, int operation) = nullptr;
        // Called with the file taken over just before it is read; a test
        // ends the run there.
        std::function<void(const QString& path)> onReading;
    };

    TAutoSave(TProjectCommands& commands, Prompts& prompts, Settings settings, QObject* parent = nullptr);
    // Lets go of the file: a start after this one restores what it left.
    ~TAutoSave() override;

    // The number naming this run's file: the one asked for, unless another
    // run holds it or its file waits to be restored.
    const QString& tag() const { return FTag; }

    static constexpr int kIntervalMs = 1000;
    static constexpr float kPauseSeconds = 3.0f;

    // This run's auto-save path.
    QString getAutoSaveFileName() const;
    // Deletes this run's auto-save file when it exists.
    void deleteAutoSaveFile();
    // Restores a left-over auto-save file; true when one was restored.
    bool recoverAutoSave();
    // The timer's event: the auto-save rule.
    void TimerAutoSaveTimer();

    // The timer (TimerAutoSave): started for the whole run, restarted by
    // every project save so its next event comes a full interval later.
    void start() { FTimer.start(); }
    void stop() { FTimer.stop(); }
    void restartTimer();
    const QTimer& timer() const { return FTimer; }

    // The mark beside a left-over file taken over while it is read.
    static QString readingMarkOf(const QString& path);

private:
    QDateTime now() const;
    // Takes the first free number from the one asked for on.
    void claimTag(const QString& asked);
    // Removes the owner records and reading marks that name no file and
    // whose run has ended.
    void removeOrphanRecords() const;
    // Takes the left-over file over and reads it; true when it became the
    // drawing.
    bool restore(const QString& path, TOwnerRecord& owner);
    // Keeps the file aside, away from the names a start restores, and says
    // where it lies; its record and mark go with it, when it has them. Where
    // it cannot be moved, it is told where it lies with the reason and a
    // copy offered: true when the copy became the drawing.
    bool keepAside(const QString& path, TOwnerRecord* owner);
    // Tells of a file kept aside, as `text`; the mark that it is still to be
    // told goes once the user has closed the message with its button.
    void tellKeptAside(const QString& lies, Prompts::Kind kind, const QString& text);
    // Tells again of the files kept aside whose message was not seen.
    void tellUnseen();
    // Tells of a file this start leaves where it lies, as `why`; with
    // `offer`, asks whether to open a copy of it: true when the copy became
    // the drawing.
    bool tellLeftAlone(const QString& path, const QString& why, bool offer);
    // The file read as an untitled, changed drawing.
    bool openCopy(const QString& path);
    void showAsUntitled();
    // Says that the file cannot be taken over, and why.
    void tellNotTaken(const QString& path, int error);

    TProjectCommands& FCommands;
    Prompts& FPrompts;
    Settings FSettings;
    QString FTag;
    std::unique_ptr<TOwnerRecord> FOwner;  // null where the folder takes none
    QTimer FTimer;
    bool FSaving = false;
    // The change time of the document when an auto-save failed: the same
    // burst of changes is not tried (and reported) again every second.
    QDateTime FFailedChangeTime;
};
