#pragma once

#include "mainwindow/action_debounce.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QWidget>

#include <initializer_list>
#include <utility>

class QAbstractButton;
class QMenu;
class QMenuBar;

// The main window's named actions: made on the window, so their shortcuts work
// while the menus are closed, found again by object name, and run inside
// guarded() so a command's error is shown instead of crossing the event loop.
class TWindowActions {
public:
    // clock: the window's, started at start-up; times the function keys.
    TWindowActions(QWidget& window, Prompts& prompts, const QElapsedTimer& clock)
        : FWindow(window), FPrompts(prompts), FClock(clock) {}

    QAction* make(const char* name, const QString& text, const QKeySequence& shortcut = {});
    QAction* find(const char* name) const { return find(QString::fromLatin1(name)); }
    QAction* find(const QString& name) const;
    // The action of that name; a name the window never made throws
    // std::logic_error, so a menu or button built before its action fails
    // at start-up instead of silently lacking the entry.
    QAction* require(const char* name) const;
    // Adds the named actions to a menu in order; "" adds a separator.
    void addEntries(QMenu* menu, std::initializer_list<const char*> names) const;
    // A button or box of the window by object name: the key table and the
    // selection's action states name buttons as they name actions.
    QAbstractButton* findButton(const QString& name) const;

    // Connects the action to work, which runs inside guarded().
    template <typename Work>
    void on(const char* name, Work work) {
        QAction* a = find(name);
        Q_ASSERT(a);
        Prompts* prompts = &FPrompts;
        QObject::connect(a, &QAction::triggered, &FWindow, [prompts, work = std::move(work)] { guarded(*prompts, work); });
    }
    // make() and on() in one.
    template <typename Work>
    QAction* makeOn(const char* name, const QString& text, Work work, const QKeySequence& shortcut = {}) {
        QAction* a = make(name, text, shortcut);
        on(name, std::move(work));
        return a;
    }

    // The function keys repeat while held; each action runs once until its
    // key has been left alone for 400 ms: true for a repeat to ignore.
    bool isRepeated(const QString& key) { return isRepeatedWithin(key, kFunctionKeyDebounceMs); }
    bool isRepeatedWithin(const QString& key, std::int64_t intervalMs) {
        return FDebounce.isRepeatedWithin(key, intervalMs, FClock.elapsed());
    }

private:
    QWidget& FWindow;
    Prompts& FPrompts;
    const QElapsedTimer& FClock;
    TActionDebounce FDebounce;
};

// The menus other parts add to: the selection's commands join Edit, the
// transforms Tools, and the translation tables fill Language at start-up;
// messages name File by its title.
struct TMainMenus {
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    QMenu* tools = nullptr;
    QMenu* language = nullptr;
};
// The menu bar's menus from the window's actions.
TMainMenus buildMenus(QMenuBar* bar, const TWindowActions& actions);
