#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

class Prompts;
class TProjectCommands;

// Auto-save and recovery. Every second the timer looks at the document: once
// it is marked changed, changed after its last save, and both its last
// operation and its last save lie 3 s or more in the past, it is written with
// the ordinary project save, to this run's auto-save file "autosave_" + the
// run's number + ".tmp" in the data folder, or to the project file itself
// when the option asks for it and the project has a name. The document stays
// marked changed, so closing still asks whether to save.
//
// At start-up, files left by runs that ended without closing are restored:
// each "autosave*.tmp" of the data folder is renamed "delete_anytime*.tmp"
// (an "a" before ".tmp" until the name is free) and read; the first that
// reads is deleted and becomes the drawing, untitled and changed. One that
// cannot be read is reported and stays under its new name, so a crash never
// costs the only copy of a drawing.
class TAutoSave : public QObject {
public:
    struct Settings {
        QString dataFolder;               // FAppDataPath
        QString randomStr;                // FRandomStr, a number below 10000
    };

    TAutoSave(TProjectCommands& commands, Prompts& prompts, Settings settings, QObject* parent = nullptr);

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

    // The name a left-over file is given before it is read: "autosave"
    // replaced by "delete_anytime" in the file name (never in the folders),
    // then "a" put before every ".tmp" while a file of that name exists.
    static QString recoveryFileName(const QString& path);

private:
    QDateTime now() const;

    TProjectCommands& FCommands;
    Prompts& FPrompts;
    Settings FSettings;
    QTimer FTimer;
    bool FSaving = false;
    // The change time of the document when an auto-save failed: the same
    // burst of changes is not tried (and reported) again every second.
    QDateTime FFailedChangeTime;
};
