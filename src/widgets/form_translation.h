#pragma once

#include "core/function_ref.h"
#include "core/length_format.h"

#include <QHash>
#include <QtCore/qnamespace.h>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QAbstractButton;
class QAction;
class QFont;
class QObject;
class QTreeWidget;
class QWidget;

// Putting a language's texts into a window: every component whose key (its
// object name; for a push button bound to an action, the action's name) has a
// phrase takes it, captions are fitted to their controls, and in inch mode a
// whole-word "mm" reads "in".

// ---- Text measurement ------------------------------------------------------

// Measures a text as a control would draw it. Behind an interface so that
// tests fit captions against fixed sizes.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Width and height of text in font at pointSize points.
    virtual QSizeF measure(const QFont& font, qreal pointSize, const QString& text) const = 0;
};

// Font metrics of the platform; "&" marks count as the underline they become.
class FontMetricsMeasurer : public TextMeasurer {
public:
    QSizeF measure(const QFont& font, qreal pointSize, const QString& text) const override;
};

const TextMeasurer& defaultTextMeasurer();

// ---- Layout marks of caption controls --------------------------------------

// How a control sits in its parent, as far as fitting its caption goes. A
// control that fills its parent's width or box (Top, Bottom, Client) keeps
// its size and gets the largest font that fits; any other control keeps its
// font and is made as wide as its text.
enum class CaptionAlign { None, Top, Bottom, Client };

void setCaptionAlign(QWidget* control, CaptionAlign align);
CaptionAlign captionAlign(const QWidget* control);
// The largest font size a filling control grows to (it may end one point
// above); 0 or less: no limit but the box.
void setCaptionTag(QWidget* control, int tag);
int captionTag(const QWidget* control);
// A label that sizes itself to its text; fitting leaves it alone.
void setCaptionAutoSize(QWidget* control, bool on);

// ---- Keys --------------------------------------------------------------------

// Binds a push button to an action: a click triggers the action, the button
// follows the action's text and enabled state, and the button's key becomes
// the action's name. Tool buttons keep their own key (use setDefaultAction).
void bindButtonToAction(QAbstractButton* button, QAction* action);
// The translation key of a component: the bound action's name for a push
// button, otherwise the object name.
QString componentKey(const QObject* component);

// ---- Unit word -----------------------------------------------------------------

// Every "mm" standing alone between white space or the ends of the text
// becomes "in"; "(mm)", "10mm" and "MM" stay.
QString swapUnitWord(const QString& text);

// The texts controls showed before their "mm" became "in". An entry serves
// only while its control lives and still shows the swapped text: a control
// destroyed, or given a new text since (another language), is never put back
// to a stale text.
class TMmInchDict {
public:
    // Keeps before for the control, which now shows swapped.
    void keep(QObject* control, const QString& before, const QString& swapped);
    // The text to put back while the control shows what it was swapped to;
    // the entry is used up either way.
    std::optional<QString> takeRestore(QObject* control, const QString& shown);
    bool contains(const QObject* control) const;
    // Live entries.
    int count() const;
    void clear() { FEntries.clear(); }

private:
    struct Entry {
        QPointer<QObject> control;  // null once the control is gone
        QString before;
        QString swapped;
    };
    void dropDeadEntries();
    QHash<const QObject*, Entry> FEntries;
};

// ---- Fitting and translating ----------------------------------------------------

// Thrown for a control that shows no caption (callers never pass one).
class CaptionError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Whether the component shows a caption that translation sets: a label, any
// button (push, tool, check, radio) or a group box.
bool isCaptionControl(const QObject* component);
QString captionText(const QObject* control);
void setCaptionText(QObject* control, const QString& text);

// Fits a caption control to its text. Left alone: self-sizing labels, group
// boxes and word-wrapped texts. A filling control (CaptionAlign Top, Bottom,
// Client) takes the largest font size that keeps the text within 80 % of its
// box, shrinking no lower than 10 points and growing to its tag plus one at
// most; any other control keeps its font and becomes as wide as its text plus
// 25 (the text's width plus 0.5, rounded half to even). CaptionError for a
// control without a caption.
void fitCaptionFontSize(QWidget* control, const TextMeasurer& measurer = defaultTextMeasurer());

// A component whose texts no key names one by one (the entries of an option
// list, the actions of a panel) puts them in itself when its window is
// translated.
class TTranslatedTexts {
public:
    virtual ~TTranslatedTexts() = default;
    // lookup: the key's phrase in the current language; empty when there is none.
    virtual void translateTexts(TFunctionRef<QString(const QString& key)> lookup) = 0;
};

struct TTranslationContext {
    // The key's phrase in the current language; empty when there is none.
    std::function<QString(const QString& key)> lookup;
    TUnitMode unitMode = TUnitMode::umMM;
    TMmInchDict* mmInchDict = nullptr;  // required
    const TextMeasurer* measurer = nullptr;  // null: the platform's
};

// Translates a window: its caption from its object name, then each component
// it holds, in creation order: a caption control takes its phrase and is
// fitted, a menu takes its phrase as its title, a page takes it as its tab's
// title, any other widget as its accessible name, and a TTranslatedTexts puts
// in its own texts; then caption controls swap the unit word in inch mode, or
// get their kept text back in millimetre mode. Components without a phrase
// keep their texts. Actions are left alone.
void translateForm(QWidget& form, const TTranslationContext& context);

// ---- Pricking-iron names -------------------------------------------------------------

// An iron's stored name in the words of a language: "Diamond", "French",
// "Flat" and "Round" become "菱目", "ヨーロッパ目", "平目" and "丸目" for "ja",
// and the other way round for every other language; the first occurrence of
// each, then a pass that makes every two blanks one. The stored name itself
// does not change, so switching languages never alters what the iron file
// keeps.
QString ironNameInLanguage(const QString& storedName, const QString& langId);

// Roles of the pricking-iron tree's items: a group item holds its iron's
// stored name, a blade item its blade count.
inline constexpr int kIronNameRole = Qt::UserRole + 41;
inline constexpr int kBladeCountRole = Qt::UserRole + 42;

// Relabels the tree: a group item shows its iron's name in the language, each
// blade item that name followed by "(count)". Items without a stored name are
// left alone.
void relabelPrickingIronTree(QTreeWidget& tree, const QString& langId);
