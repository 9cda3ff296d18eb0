/*
 * Puts a language's phrases into a window by walking its object tree and asking the context's
 * lookup for each component's key. A caption control gets its text first and is fitted second,
 * since fitting reads the caption back from the control and measures it through a TextMeasurer. In
 * inch mode the text then shown has its unit word swapped, and the caller's TMmInchDict keeps both
 * versions until a millimetre pass asks for the old one. Layout marks and the bound action's name
 * live on the controls as dynamic properties. The iron names stand apart: they are rebuilt from
 * names stored in the tree's items.
 */
#include "widgets/form_translation.h"

#include "core/rounding.h"

#include <QAbstractButton>
#include <QAction>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

// Dynamic properties that carry the layout marks and the action binding.
constexpr char kAlignProperty[] = "tesvanoCaptionAlign";
constexpr char kTagProperty[] = "tesvanoCaptionTag";
constexpr char kAutoSizeProperty[] = "tesvanoAutoSize";
constexpr char kWordWrapProperty[] = "tesvanoWordWrap";
constexpr char kActionKeyProperty[] = "tesvanoActionName";

// Growing stops here even when a measurer keeps reporting that the text fits.
constexpr qreal kLargestFittedSize = 200.0;
// Shrinking never goes below this, and a font of this size or less is left as it is.
constexpr qreal kSmallestFittedSize = 10.0;

qreal pointSizeOf(const QFont& font) {
    const qreal size = font.pointSizeF();
    // A font sized in pixels reports -1 points; the size of the font actually used then serves as
    // the starting point for fitting.
    return size > 0 ? size : QFontInfo(font).pointSizeF();
}

bool isWordWrapped(const QWidget* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->wordWrap();
    // Controls other than labels have no wrap flag that is read here, so the property decides;
    // where it was never set it reads as false.
    return control->property(kWordWrapProperty).toBool();
}

bool layoutHolds(const QLayout* layout, const QWidget* control) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        // Looks into nested layouts too. A parent that has a layout may still hold children placed
        // by hand, so having the layout is no proof that it manages this control.
        if (item->widget() == control || (item->layout() && layoutHolds(item->layout(), control)))
            return true;
    }
    return false;
}

void setControlWidth(QWidget* control, int width) {
    // A laid-out control keeps at least this width and the rest of the place
    // its layout gives it (a button across a side bar stays across it); a
    // free one takes the width.
    control->setMinimumWidth(width);
    const QWidget* parent = control->parentWidget();
    if (parent && parent->layout() && layoutHolds(parent->layout(), control)) {
        control->updateGeometry();
        return;
    }
    control->resize(width, control->height());
}

void fitAndSet(QWidget* control, const QString& text, const TextMeasurer& measurer) {
    // The order matters: fitCaptionFontSize measures the text the control shows, not one passed to
    // it.
    setCaptionText(control, text);
    fitCaptionFontSize(control, measurer);
}

// The components of a window in creation order, without the contents of the
// separate windows it owns (dialogs parented to it are translated on their own).
void collectComponents(const QObject* parent, QList<QObject*>& out) {
    for (QObject* child : parent->children()) {
        // A menu counts as a window of its own too, but it belongs to this form's texts, so it is
        // let through.
        if (auto* w = qobject_cast<QWidget*>(child); w && w->isWindow() && !qobject_cast<QMenu*>(w))
            continue;
        // A parent is listed before its own children.
        out.append(child);
        collectComponents(child, out);
    }
}

// A page's tab reads its title, the phrase of the page's key: what a screen
// reader announces for the page, also where the row of tabs is hidden.
void translatePageTitles(QTabWidget& pages, TFunctionRef<QString(const QString&)> lookup) {
    for (int i = 0; i < pages.count(); ++i) {
        const QString key = pages.widget(i)->objectName();
        const QString title = key.isEmpty() ? QString() : lookup(key);
        if (!title.isEmpty())
            pages.setTabText(i, title);
    }
}

// A control that shows no caption of its own (a number box, a list, a
// switch) is named by its key's phrase for screen readers.
void translateAccessibleName(QWidget& control, TFunctionRef<QString(const QString&)> lookup) {
    const QString key = control.objectName();
    const QString name = key.isEmpty() ? QString() : lookup(key);
    if (!name.isEmpty())
        control.setAccessibleName(name);
}

}  // namespace

// ---- Text measurement ------------------------------------------------------

QSizeF FontMetricsMeasurer::measure(const QFont& font, qreal pointSize, const QString& text) const {
    QFont sized(font);
    sized.setPointSizeF(pointSize);
    // Line breaks in the text count, so a caption of two lines measures two lines high.
    return QFontMetricsF(sized).size(Qt::TextShowMnemonic, text);
}

const TextMeasurer& defaultTextMeasurer() {
    // Built on the first call and kept until the program ends, so the reference stays valid for
    // callers that store it.
    static const FontMetricsMeasurer measurer;
    return measurer;
}

// ---- Layout marks -----------------------------------------------------------

void setCaptionAlign(QWidget* control, CaptionAlign align) {
    control->setProperty(kAlignProperty, static_cast<int>(align));
}

CaptionAlign captionAlign(const QWidget* control) {
    const QVariant v = control->property(kAlignProperty);
    // An unmarked control counts as None, so fitting changes its width and not its font.
    return v.isValid() ? static_cast<CaptionAlign>(v.toInt()) : CaptionAlign::None;
}

void setCaptionTag(QWidget* control, int tag) {
    control->setProperty(kTagProperty, tag);
}

int captionTag(const QWidget* control) {
    // Without a tag this reads 0, which fitting takes as no limit.
    return control->property(kTagProperty).toInt();
}

void setCaptionAutoSize(QWidget* control, bool on) {
    control->setProperty(kAutoSizeProperty, on);
}

// ---- Keys -------------------------------------------------------------------

void bindButtonToAction(QAbstractButton* button, QAction* action) {
    // The name is read once, here: the action needs its object name before it is bound, or the
    // button falls back to its own key.
    button->setProperty(kActionKeyProperty, action->objectName());
    button->setText(action->text());
    button->setEnabled(action->isEnabled());
    // Each connection has the object its lambda uses as context or sender, so it ends when either
    // the button or the action is destroyed and no lambda runs with a dangling pointer.
    QObject::connect(button, &QAbstractButton::clicked, action, [action] { action->trigger(); });
    // The signal comes for any change of the action, not just its text, so a caption set directly
    // on the button lasts only until the action next changes.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
}

QString componentKey(const QObject* component) {
    if (qobject_cast<const QPushButton*>(component)) {
        const QString actionName = component->property(kActionKeyProperty).toString();
        if (!actionName.isEmpty())
            return actionName;
    }
    return component->objectName();
}

// ---- Unit word --------------------------------------------------------------

QString swapUnitWord(const QString& text) {
    if (!text.contains(QLatin1String("mm")))
        return text;
    // The lookarounds test the neighbouring blanks without consuming them, so "mm mm" matches
    // twice although both share one blank, and "5 mm x 3 mm" becomes "5 in x 3 in" with its
    // spacing intact.
    static const QRegularExpression wholeWordMm(QStringLiteral("(?<=\\s|^)mm(?=\\s|$)"));
    QString swapped = text;
    swapped.replace(wholeWordMm, QStringLiteral("in"));
    return swapped;
}

void TMmInchDict::keep(QObject* control, const QString& before, const QString& swapped) {
    // Sweeping only when a new control would join 64 or more entries keeps destroyed controls from
    // piling up without a scan on every call. Live entries are never dropped, so the table may
    // grow past 64.
    if (FEntries.size() >= 64 && !FEntries.contains(control))
        dropDeadEntries();
    // Replaces an earlier entry of the same control, so the text put back is the latest one
    // swapped.
    FEntries.insert(control, Entry{control, before, swapped});
}

std::optional<QString> TMmInchDict::takeRestore(QObject* control, const QString& shown) {
    const auto it = FEntries.find(control);
    if (it == FEntries.end())
        return std::nullopt;
    // Copied because erasing ends the iterator. The entry goes before the checks, so a refused
    // restore uses it up as well: after "5 mm" became "5 in", a control showing "5 in" gets "5 mm"
    // back, while one showing anything else gets nothing and loses the entry.
    const Entry entry = it.value();
    FEntries.erase(it);
    // A dead entry may share the address of a new control: never restore it.
    if (entry.control.isNull() || entry.control.data() != control || entry.swapped != shown)
        return std::nullopt;
    return entry.before;
}

bool TMmInchDict::contains(const QObject* control) const {
    const auto it = FEntries.constFind(control);
    // Finding the key is not enough, since an entry outlives its control until it is swept or
    // taken.
    return it != FEntries.constEnd() && !it->control.isNull();
}

int TMmInchDict::count() const {
    int live = 0;
    for (const Entry& e : FEntries)
        live += e.control.isNull() ? 0 : 1;
    return live;
}

void TMmInchDict::dropDeadEntries() {
    for (auto it = FEntries.begin(); it != FEntries.end();)
        it = it->control.isNull() ? FEntries.erase(it) : std::next(it);
}

// ---- Fitting and translating ---------------------------------------------------

bool isCaptionControl(const QObject* component) {
    return qobject_cast<const QLabel*>(component) || qobject_cast<const QAbstractButton*>(component) ||
           qobject_cast<const QGroupBox*>(component);
}

QString captionText(const QObject* control) {
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

void setCaptionText(QObject* control, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(control))
        box->setTitle(text);
}

void fitCaptionFontSize(QWidget* control, const TextMeasurer& measurer) {
    // These early returns come before any measuring. The group box has to be sorted out ahead of
    // the caption test, which it would pass, and a control without a caption throws.
    if (qobject_cast<QLabel*>(control) && control->property(kAutoSizeProperty).toBool())
        return;
    if (qobject_cast<QGroupBox*>(control))
        return;
    if (!isCaptionControl(control))
        throw CaptionError("Control does not support text");
    if (isWordWrapped(control))
        return;

    const QString text = captionText(control);
    QFont font = control->font();
    // This is the size the control has now, possibly left by an earlier fit, so a long caption
    // that shrank the font can be followed by a short one that grows it again.
    const qreal designSize = pointSizeOf(font);
    if (captionAlign(control) == CaptionAlign::None) {
        // The control keeps its font and takes the width of its text.
        const double textWidth = measurer.measure(font, designSize, text).width();
        // A text 80.2 wide gives 80.7, rounded to 81, and a width of 106; one exactly 80 wide
        // gives 80.5, which rounds to the even 80, and a width of 105.
        setControlWidth(control, static_cast<int>(rounding::halfEven(textWidth + 0.5, 0)) + 25);
        return;
    }

    // A box of 200 by 40 leaves 160 by 32 for the text.
    const double maxWidth = 0.8 * control->width();
    const double maxHeight = 0.8 * control->height();
    qreal size = designSize;
    // Goes down a point at a time until the text fits. A font that starts at 10 or less skips both
    // this loop and the growing one.
    while (size > kSmallestFittedSize) {
        const QSizeF t = measurer.measure(font, size, text);
        if (t.height() <= maxHeight && t.width() <= maxWidth)
            break;
        size -= 1;
    }
    const int tag = captionTag(control);
    // Starts from a size that fits and climbs until one does not, then steps back: if 14 fits and
    // 15 does not, the result is 14. After a shrink it therefore ends where it began.
    while (size > kSmallestFittedSize && size < kLargestFittedSize) {
        const QSizeF t = measurer.measure(font, size, text);
        if (t.height() > maxHeight || t.width() > maxWidth) {
            size -= 1;
            break;
        }
        // Checked after the fit, which is why the result may pass the tag by one: with tag 12, 12
        // fits and grows to 13, and 13 stops here. A font already larger than its tag stays as it
        // is if it fits, since the tag limits growth only.
        if (tag > 0 && size > tag)
            break;
        // A text that measures nothing fits at every size: nothing to grow for.
        if (t.width() <= 0 || t.height() <= 0)
            break;
        size += 1;
    }
    if (size != designSize) {
        // An unchanged size skips this, because setting the font would pin the size on the control
        // and stop it from following its parent's.
        font.setPointSizeF(size);
        control->setFont(font);
    }
}

void translateForm(QWidget& form, const TTranslationContext& context) {
    const TextMeasurer& measurer = context.measurer ? *context.measurer : defaultTextMeasurer();
    TMmInchDict& dict = *context.mmInchDict;
    const bool inch = context.unitMode == TUnitMode::umIN;

    const QString caption = context.lookup(form.objectName());
    if (!caption.isEmpty())
        form.setWindowTitle(caption);

    // The interface is no QObject, so qobject_cast cannot find it. The form is asked here because
    // the list collected below holds only what is inside it.
    if (auto* texts = dynamic_cast<TTranslatedTexts*>(&form))
        texts->translateTexts(context.lookup);

    QList<QObject*> components;
    // Gathered before the loop sets any text: components that a translateTexts call adds are not
    // visited, and since the list holds plain pointers, such a call must not delete components
    // still to come.
    collectComponents(&form, components);
    for (QObject* component : std::as_const(components)) {
        if (auto* menu = qobject_cast<QMenu*>(component)) {
            if (!menu->objectName().isEmpty()) {
                const QString phrase = context.lookup(menu->objectName());
                if (!phrase.isEmpty())
                    menu->setTitle(phrase);
            }
            // A menu is a widget too; going on from here would give it an accessible name as well
            // as its title.
            continue;
        }
        if (auto* texts = dynamic_cast<TTranslatedTexts*>(component))
            texts->translateTexts(context.lookup);
        if (auto* pages = qobject_cast<QTabWidget*>(component))
            translatePageTitles(*pages, context.lookup);
        if (!isCaptionControl(component)) {
            if (auto* widget = qobject_cast<QWidget*>(component))
                translateAccessibleName(*widget, context.lookup);
            // A tab's page passes through here as well, so its key serves both for the tab's title
            // and for the page's accessible name.
            continue;
        }
        auto* control = static_cast<QWidget*>(component);
        const QString key = componentKey(control);
        if (!key.isEmpty()) {
            const QString phrase = context.lookup(key);
            if (!phrase.isEmpty())
                fitAndSet(control, phrase, measurer);
        }
        // Read back from the control, so one without a phrase is handled by the text it already
        // has. A second inch pass finds "in" there, swaps nothing and leaves the kept "mm" text in
        // place.
        const QString shown = captionText(control);
        if (inch) {
            const QString swapped = swapUnitWord(shown);
            if (swapped != shown) {
                dict.keep(control, shown, swapped);
                fitAndSet(control, swapped, measurer);
            }
        } else if (const std::optional<QString> before = dict.takeRestore(control, shown)) {
            // A control whose phrase has just put "mm" back no longer shows the swapped text, so
            // takeRestore drops its entry. One without a phrase gets its old text here and is
            // fitted anew, as the width can differ.
            fitAndSet(control, *before, measurer);
        }
    }
}

// ---- Pricking-iron names ---------------------------------------------------------

QString ironNameInLanguage(const QString& storedName, const QString& langId) {
    struct Word {
        const char16_t* english;
        const char16_t* japanese;
    };
    static const Word words[] = {
        {u"Diamond", u"菱目"}, {u"French", u"ヨーロッパ目"}, {u"Flat", u"平目"}, {u"Round", u"丸目"}};
    const bool ja = langId == QLatin1String("ja");
    QString name = storedName;
    for (const Word& w : words) {
        const QString from = QString::fromUtf16(ja ? w.english : w.japanese);
        // The blank parts the new word from what follows, as the Japanese names may have none:
        // "菱目5" becomes "Diamond 5". Going the other way, "Diamond 5" first becomes "菱目" with two
        // blanks and then 5, which the replacement after the loop reduces to one.
        const QString to = QString::fromUtf16(ja ? w.japanese : w.english) + QLatin1Char(' ');
        const qsizetype at = name.indexOf(from);
        if (at >= 0)
            name.replace(at, from.size(), to);
    }
    name.replace(QStringLiteral("  "), QStringLiteral(" "));
    return name;
}

void relabelPrickingIronTree(QTreeWidget& tree, const QString& langId) {
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = tree.topLevelItem(i);
        // Reads the stored name rather than the text on show, so repeated language changes do not
        // build on each other. A group without one is skipped together with its blades.
        const QVariant stored = group->data(0, kIronNameRole);
        if (!stored.isValid())
            continue;
        const QString name = ironNameInLanguage(stored.toString(), langId);
        group->setText(0, name);
        for (int j = 0; j < group->childCount(); ++j) {
            QTreeWidgetItem* blade = group->child(j);
            // The word's added blank shows here: a stored "Diamond" with 4 blades reads "菱目 (4)"
            // in Japanese. A blade without a stored count shows 0.
            blade->setText(0, name + QLatin1Char('(') + QString::number(blade->data(0, kBladeCountRole).toInt()) +
                                  QLatin1Char(')'));
        }
    }
}
