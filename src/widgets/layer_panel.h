#pragma once

#include "core/geometry_types.h"
#include "widgets/form_translation.h"

#include <QListWidget>
#include <QObject>
#include <QWidget>

#include <functional>

class Prompts;
class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;
class TLayerCommands;

// The layer list box (lbLayers): one checkable item per layer. A press on an
// item's check box only flips the check (so ticking a layer never chooses
// it); a press elsewhere chooses the item and counts as a click.
class TLayerList : public QListWidget {
    Q_OBJECT
public:
    explicit TLayerList(QWidget* parent = nullptr);
    // Where the item's check box is drawn, in viewport coordinates.
    QRect checkIndicatorRect(QListWidgetItem* item);
    // Set while a pointer press on an item body is being handled: the
    // selection change it causes is a click (FLayerItemClicked).
    bool isItemClick() const { return FLayerItemClicked; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QListWidgetItem* checkHit(QMouseEvent* event);
    bool FLayerItemClicked = false;
    bool FCheckPressed = false;
};

// The layer panel (pnlLayer): caption, add and delete buttons, the layer
// list with its popup menu, and the highlight switch; it owns the layer
// actions (named after their handlers, with their shortcuts) that the main
// window also puts into its Layer menu. Every action runs a command of
// TLayerCommands and then shows the layer table again.
//
// The commands and prompts must outlive the panel.
class TLayerPanel : public QWidget, public TTranslatedTexts {
    Q_OBJECT
public:
    TLayerPanel(TLayerCommands& commands, Prompts& prompts, QWidget* parent = nullptr);

    TLayerList* list() const { return lbLayers; }
    QCheckBox* highlightBox() const { return chkHighlightActiveLayer; }
    QToolButton* addButton() const { return btnAddLayer; }
    QToolButton* deleteButton() const { return btnDeleteLayer; }
    QMenu* popupMenu() const { return pmnLayerList; }
    // The actions by object name ("actLayer_AddNewLayer", ...), in menu order.
    const QList<QAction*>& layerActions() const { return FActions; }
    QAction* action(const QString& objectName) const;
    // actLayer: the entry of the selected shapes' pop-up menu whose submenu
    // holds the four shape commands; it does nothing itself.
    QAction* shapeMenuAction() const { return actLayer; }

    // Where the pointer last was on the canvas (FLastMousePos), for
    // actLayer_ActivateLayerOfSelectedShape. Empty: that action does nothing.
    std::function<TPointF()> lastMousePosition;

    // Ticked: the active layer is not highlighted.
    bool noLayerHighlight() const;
    void setNoLayerHighlight(bool checked);

    // Texts of the panel and its actions in the current language.
    void retranslate();
    // The same with the window's lookup; English where it has no phrase.
    void translateTexts(TFunctionRef<QString(const QString& key)> lookup) override;

    // Shows the layer table: one item per layer in order, the independent
    // ones as "** name **" in red, ticked when visible, the active layer
    // chosen (repaired first when it names no layer). Items are updated in
    // place when the order is unchanged.
    void refreshLayerList();
    void updateLayerActionStates();

public Q_SLOTS:
    void actLayer_AddNewLayerExecute();
    void actLayer_DeleteLayerExecute();
    void actLayer_ChangeNameExecute();
    void actLayer_MoveUpExecute();
    void actLayer_MoveDownExecute();
    void actLayer_ToggleIndependentLayerExecute();
    void actLayer_HideOtherLayersExecute();
    void actLayer_ShowAllLayersExecute();
    void actLayer_IgnoreLayerExecute();
    void actLayer_HighlightShapesOnCurrentLayerExecute();
    void actLayer_MergeIntoBelowExecute();
    void actLayer_FlattenAllLayersExecute();
    void actLayer_MoveSelectedShapesToTheLayerBelowExecute();
    void actLayer_DuplicateSelectedShapesOnBelowLayerExecute();
    void actLayer_MoveToAnotherLayerExecute();
    void actLayer_ActivateLayerOfSelectedShapeExecute();

Q_SIGNALS:
    // chkHighlightActiveLayer changed: the canvas repaints with or without
    // fading the other layers.
    void highlightChanged(bool noLayerHighlight);
    // The layer list was rebuilt or the active layer changed.
    void layersChanged();

private:
    void lbLayersChange();
    void lbLayersChangeCheck(QListWidgetItem* item);
    void lbLayersDblClick(QListWidgetItem* item);
    void selectActiveItem();
    QAction* makeAction(const char* name, const QKeySequence& shortcut, void (TLayerPanel::*slot)());
    void after();

    TLayerCommands& FCommands;
    Prompts& FPrompts;
    bool FUpdating = false;
    QList<QAction*> FActions;

    QLabel* lblLayerCaption = nullptr;
    QToolButton* btnAddLayer = nullptr;
    QToolButton* btnDeleteLayer = nullptr;
    TLayerList* lbLayers = nullptr;
    QCheckBox* chkHighlightActiveLayer = nullptr;
    QMenu* pmnLayerList = nullptr;
    QAction* actLayer = nullptr;
};

// The project memo box (memoProject): typing marks the project changed at
// once; the text becomes the document's memo when the pointer leaves the box
// while it has the focus. Neither is a history step. The box belongs to the
// window; the commands must outlive this object.
class TProjectMemo : public QObject {
    Q_OBJECT
public:
    TProjectMemo(QPlainTextEdit* memoProject, TLayerCommands& commands, QObject* parent = nullptr);
    // Shows a text (a project was read or made) without counting it as typing.
    void setText(const QString& text);
    QString text() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPlainTextEdit* memoProject;
    TLayerCommands& FCommands;
    bool FSetting = false;
};
