/*
 * Edits a list of pricking iron groups held by pointer and previews the iron being edited. Row i
 * of the list stands for element i of FPrickingIronGroups, so adding, deleting and moving change
 * both together, at once and without waiting for OK. Selecting a row loads its group into the
 * fields; editing a field enables btnPTB_ApplyChange, and that enabled state is the only record of
 * unapplied edits, which Button1Click reads. Applying writes the fields back to the group. The
 * previews read the fields directly, so they show edits before they are applied, and FIsUpdated
 * notes that the groups were changed.
 */
#include "widgets/pricking_iron_toolbox.h"

#include "i18n/messages.h"
#include "io/vek_options.h"
#include "model/vek_path.h"
#include "tools/prompts.h"
#include "widgets/global_edit.h"
#include "widgets/named_widgets.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>


namespace {

// A box the dialog paints one of its previews into, from its state only.
class TPreviewBox : public QWidget {
public:
    TPreviewBox(const TfrmChangeStitchingHoleType* dialog, QWidget* parent, const char* name, TIronPreviewKind kind)
        : QWidget(parent), FDialog(dialog), FKind(kind) {
        setObjectName(QString::fromLatin1(name));
        // Tells Qt not to erase the background first; this relies on paintPreview filling the
        // whole box each time, even with no group selected.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        FDialog->paintPreview(painter, FKind, size());
    }
    void mouseReleaseEvent(QMouseEvent*) override { update(); }

private:
    const TfrmChangeStitchingHoleType* FDialog;
    TIronPreviewKind FKind;
};

// Scales each point first and then shifts it: with scale 10 and offset 50, x = 2 lands on pixel
// 70.
QPainterPath toPixels(const TPathData& data, float scale, TPointF offset) {
    QPainterPath path;
    const QList<TPathPoint>& pts = data.points();
    auto map = [&](TPointF p) { return QPointF(double(p.x) * scale + offset.x, double(p.y) * scale + offset.y); };
    for (qsizetype i = 0; i < pts.size(); ++i) {
        switch (pts[i].kind) {
        case TPathPointKind::MoveTo: path.moveTo(map(pts[i].point)); break;
        case TPathPointKind::LineTo: path.lineTo(map(pts[i].point)); break;
        case TPathPointKind::CurveTo:
            // A curve takes three entries, two control points and the end point. Starting at index
            // 3 it uses 3, 4 and 5, and the loop goes on at 6. A curve cut short by the end of the
            // list is left out rather than read past it.
            if (i + 2 < pts.size()) {
                path.cubicTo(map(pts[i].point), map(pts[i + 1].point), map(pts[i + 2].point));
                i += 2;
            }
            break;
        case TPathPointKind::Close: path.closeSubpath(); break;
        }
    }
    return path;
}

}  // namespace

// Builds all widgets first and connects their signals last, so giving them their starting contents
// does not run the handlers.
TfrmChangeStitchingHoleType::TfrmChangeStitchingHoleType(Prompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
    setObjectName(QStringLiteral("frmChangeStitchingHoleType"));
    setWindowTitle(i18n::text(QStringLiteral("lblPTB_Title")));

    auto* left = new QWidget(this);
    auto* leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    auto* listButtons = new QHBoxLayout;
    btnCreateNewGroup = button(left, "btnCreateNewGroup", QStringLiteral("Add New"));
    btnDeletePrickingIronGroup = button(left, "btnDeletePrickingIronGroup", QStringLiteral("Delete"));
    // Enabled by lbPrickingIronGroupsChange once a group that may be deleted is selected;
    // pnlProperties below waits for a selection in the same way.
    btnDeletePrickingIronGroup->setEnabled(false);
    btnUp = button(left, "btnUp", QStringLiteral(u"△"));
    btnDown = button(left, "btnDown", QStringLiteral(u"▽"));
    for (QPushButton* b : {btnUp, btnDown})
        b->setMaximumWidth(32);
    for (QPushButton* b : {btnCreateNewGroup, btnDeletePrickingIronGroup, btnUp, btnDown})
        listButtons->addWidget(b);
    leftColumn->addLayout(listButtons);
    lbPrickingIronGroups = new QListWidget(left);
    lbPrickingIronGroups->setObjectName(QStringLiteral("lbPrickingIronGroups"));
    leftColumn->addWidget(lbPrickingIronGroups, 1);

    pnlProperties = new QWidget(this);
    pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
    pnlProperties->setEnabled(false);
    auto* form = new QFormLayout(pnlProperties);
    // Adds a labelled line to the form. The label gets an object name because the form is
    // translated by name, and the buddy ties it to its field.
    auto row = [&](const char* labelName, const QString& text, QWidget* field) {
        auto* label = new QLabel(text, pnlProperties);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setBuddy(field);
        form->addRow(label, field);
    };
    edPrickingIronName = new QLineEdit(pnlProperties);
    edPrickingIronName->setObjectName(QStringLiteral("edPrickingIronName"));
    edPrickingIronName->setMaxLength(kMaxIronNameLength);
    row("lblPTB_Name", QStringLiteral("Name:"), edPrickingIronName);
    cmbStitchingHoleType = new QComboBox(pnlProperties);
    cmbStitchingHoleType->setObjectName(QStringLiteral("cmbStitchingHoleType"));
    // The order matters: readIronProperties and lbPrickingIronGroupsChange convert between this
    // index and the blade type, so a new entry must agree with indexToStitchType and
    // stitchTypeToIndex.
    for (const char* key : {"HoleTypeDiamond", "HoleTypeFrench", "HoleTypeFlat", "HoleTypeRound"})
        cmbStitchingHoleType->addItem(i18n::text(QString::fromLatin1(key)));
    row("lblPTB_Kind", QStringLiteral("Kind:"), cmbStitchingHoleType);
    nbWidth1 = TNumberBox::create(pnlProperties, "nbWidth1", 2, 0, 10, 1);
    nbWidth1->setStep(0.1);
    row("lblPTB_Width", QStringLiteral("Width:"), nbWidth1);
    nbHeight1 = TNumberBox::create(pnlProperties, "nbHeight1", 2, 0.1, 10, 2);
    nbHeight1->setStep(0.1);
    row("lblPTB_Height", QStringLiteral("Height:"), nbHeight1);
    nbAngle = TNumberBox::create(pnlProperties, "nbAngle", 1, -45, 45, 0);
    nbAngle->setStep(0.1);
    row("lblPTB_Rotation", QStringLiteral("Rotation:"), nbAngle);
    nbPitch1 = TNumberBox::create(pnlProperties, "nbPitch1", 2, 0.1, 1000, 4);
    nbPitch1->setStep(0.05);
    row("lblPTB_Pitch", QStringLiteral("Pitch:"), nbPitch1);
    edNumOfBlades = new QLineEdit(pnlProperties);
    edNumOfBlades->setObjectName(QStringLiteral("edNumOfBlades"));
    edNumOfBlades->setAttribute(Qt::WA_InputMethodEnabled, false);
    row("lblPTB_NumBlades", QStringLiteral("Blades:"), edNumOfBlades);
    chkShow5mm = new QCheckBox(QStringLiteral("Show Axis"), pnlProperties);
    chkShow5mm->setObjectName(QStringLiteral("chkShow5mm"));
    form->addRow(chkShow5mm);

    // The first argument is the dialog whose state is painted, the second the parent widget; here
    // they are the same object, so the boxes are destroyed with the dialog.
    pbMag = new TPreviewBox(this, this, "pbMag", TIronPreviewKind::Magnified);
    pbMag->setFixedSize(105, 105);
    pbHorizontal = new TPreviewBox(this, this, "pbHorizontal", TIronPreviewKind::Row);
    pbHorizontal->setFixedHeight(40);
    pbVertical = new TPreviewBox(this, this, "pbVertical", TIronPreviewKind::Column);
    pbVertical->setFixedWidth(40);

    auto* middle = new QVBoxLayout;
    middle->addWidget(pnlProperties);
    middle->addWidget(pbMag, 0, Qt::AlignHCenter);
    middle->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(left, 1);
    top->addLayout(middle);
    top->addWidget(pbVertical);

    chkPTB_Invert = new QCheckBox(QStringLiteral("Reverse Blade"), this);
    chkPTB_Invert->setObjectName(QStringLiteral("chkPTB_Invert"));
    btnPTB_ApplyChange = button(this, "btnPTB_ApplyChange", QStringLiteral("Apply Changes Made"));
    btnPTB_ApplyChange->setEnabled(false);
    // Named by the table's keys for dialog buttons: the form is translated by name.
    Button1 = button(this, "btnDialog_OK", QStringLiteral("OK"));
    Button2 = button(this, "btnDialog_Cancel", QStringLiteral("Cancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkPTB_Invert);
    bottom->addStretch(1);
    for (QPushButton* b : {btnPTB_ApplyChange, Button1, Button2})
        bottom->addWidget(b);

    auto* all = new QVBoxLayout(this);
    all->addLayout(top, 1);
    all->addWidget(pbHorizontal);
    all->addLayout(bottom);
    resize(620, 460);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Redraws the previews ten times a second in addition to the redraw on each edit, so a change
    // that reaches no handler still shows up within about 100 ms.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfrmChangeStitchingHoleType::repaintPreviews);
    Timer1->start();

    // Wraps a handler so that it runs through guarded with this dialog's prompts. The work is
    // captured by value, because the connection outlives this constructor.
    auto guard = [this](auto work) { return [this, work] { guarded(FPrompts, work); }; };
    // The selection, not the current row: a click moves the current row
    // before it selects.
    connect(lbPrickingIronGroups, &QListWidget::itemSelectionChanged, this,
            guard([this] { lbPrickingIronGroupsChange(); }));
    connect(btnCreateNewGroup, &QPushButton::clicked, this, guard([this] { btnCreateNewGroupClick(); }));
    connect(btnDeletePrickingIronGroup, &QPushButton::clicked, this,
            guard([this] { btnDeletePrickingIronGroupClick(); }));
    connect(btnUp, &QPushButton::clicked, this, guard([this] { moveSelectedGroup(-1); }));
    connect(btnDown, &QPushButton::clicked, this, guard([this] { moveSelectedGroup(1); }));
    connect(btnPTB_ApplyChange, &QPushButton::clicked, this, guard([this] { btnPTB_ApplyChangeClick(); }));
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    // Cancel closes without asking about pending edits; groups added, removed, moved or applied
    // before it are not restored here.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    // Each connection passes its own widget, which lets nbWidth1Change tell the check boxes that
    // only affect the preview from real edits.
    for (QLineEdit* edit : {edPrickingIronName, edNumOfBlades})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { nbWidth1Change(edit); });
    connect(cmbStitchingHoleType, &QComboBox::currentIndexChanged, this,
            [this] { nbWidth1Change(cmbStitchingHoleType); });
    for (TNumberBox* box : {nbWidth1, nbHeight1, nbAngle, nbPitch1}) {
        connect(box, &TNumberBox::valueChanged, this, [this, box] { nbWidth1Change(box); });
        // Fires while the user types, so Apply becomes available before the number is committed;
        // text set by code does not trigger it.
        connect(box, &QLineEdit::textEdited, this, [this, box] { nbWidth1Change(box); });
        // Routes the box's key and mouse-enter events through eventFilter below.
        box->installEventFilter(this);
    }
    for (QCheckBox* box : {chkShow5mm, chkPTB_Invert})
        connect(box, &QCheckBox::toggled, this, [this, box] { nbWidth1Change(box); });
}

// The boxes that hold lengths and therefore follow the unit setting. The angle is left out because
// it has no length unit.
QList<TNumberBox*> TfrmChangeStitchingHoleType::lengthBoxes() const { return {nbWidth1, nbHeight1, nbPitch1}; }

// Keeps a pointer to the options, which must therefore stay alive as long as the dialog may read
// them. Calling it again with the same unit converts nothing.
void TfrmChangeStitchingHoleType::setUnitMode(const TVek_Options& options) {
    FOptions = &options;
    attachGlobalEditToNumberBoxes(lengthBoxes());
    if (options.UnitMode() != FCurrentUnitMode) {
        TLengthFormatSettings settings = options.LengthFormatSettings();
        settings.UnitMode = options.UnitMode();
        switchNumberBoxesUnit(lengthBoxes(), settings);
        // Updated only after the boxes have been converted, so that this field names the unit
        // their numbers are in; readIronProperties depends on that to get back to millimetres.
        FCurrentUnitMode = options.UnitMode();
    }
}

void TfrmChangeStitchingHoleType::fillList() {
    lbPrickingIronGroups->clear();
    if (!FPrickingIronGroups)
        return;
    // Rows are added in the order of the groups, which is what lets getSelectedGroup use a row
    // number as an index.
    for (const TPrickingIronGroupRef& group : *FPrickingIronGroups)
        lbPrickingIronGroups->addItem(group->PrickingIron().Name());
    lbPrickingIronGroups->setCurrentRow(-1);
}

// Returns null when nothing is selected, no groups are set or the row has no matching group. A
// non-null result therefore also means that selectedItems is not empty, which the callers rely on
// when they take its front.
TPrickingIronGroupRef TfrmChangeStitchingHoleType::getSelectedGroup() const {
    const QList<QListWidgetItem*> selected = lbPrickingIronGroups->selectedItems();
    const int row = selected.isEmpty() ? -1 : lbPrickingIronGroups->row(selected.front());
    if (!FPrickingIronGroups || row < 0 || row >= int(FPrickingIronGroups->size()))
        return nullptr;
    return (*FPrickingIronGroups)[std::size_t(row)];
}

bool TfrmChangeStitchingHoleType::invertBlade() const { return chkPTB_Invert->isChecked(); }

// Copies the fields into the given iron, with lengths converted from the displayed unit to
// millimetres and the angle taken as it is. Applying passes the group's own iron, painting a
// temporary copy. Blade counts belong to the group and are not handled here.
void TfrmChangeStitchingHoleType::readIronProperties(TPrickingIron& iron) const {
    iron.setName(edPrickingIronName->text());
    iron.setBladeType(indexToStitchType(cmbStitchingHoleType->currentIndex()));
    iron.setWidth(float(getNumberBoxValueInMm(*nbWidth1, FCurrentUnitMode)));
    iron.setHeight(float(getNumberBoxValueInMm(*nbHeight1, FCurrentUnitMode)));
    iron.setPitch(float(getNumberBoxValueInMm(*nbPitch1, FCurrentUnitMode)));
    iron.setAngle(float(nbAngle->value()));
}

// Brings the panel in line with the selection. The methods that change the list with signals
// blocked call it themselves afterwards.
void TfrmChangeStitchingHoleType::lbPrickingIronGroupsChange() {
    const TPrickingIronGroupRef group = getSelectedGroup();
    FSelectedPrickingIronGroup = group;
    if (!group) {
        btnDeletePrickingIronGroup->setEnabled(false);
        pnlProperties->setEnabled(false);
        return;
    }
    // A system group can be edited but not deleted.
    btnDeletePrickingIronGroup->setEnabled(!group->IsSystemGroup());
    pnlProperties->setEnabled(true);
    const TPrickingIron& iron = group->PrickingIron();
    // The setters below fire the same signals as user edits; this flag keeps nbWidth1Change from
    // treating the loading as a change.
    FLoading = true;
    edPrickingIronName->setText(iron.Name());
    // Before setUnitMode has been called there are no options, so default settings serve. The unit
    // always comes from FCurrentUnitMode, the one readIronProperties converts from.
    TLengthFormatSettings settings = FOptions ? FOptions->LengthFormatSettings() : TLengthFormatSettings{};
    settings.UnitMode = FCurrentUnitMode;
    setNumberBoxValueFromMm(iron.Width(), nbWidth1, settings);
    setNumberBoxValueFromMm(iron.Height(), nbHeight1, settings);
    setNumberBoxValueFromMm(iron.Pitch(), nbPitch1, settings);
    nbAngle->setValue(iron.Angle());
    cmbStitchingHoleType->setCurrentIndex(stitchTypeToIndex(iron.BladeType()));
    edNumOfBlades->setText(bladeCountsText(*group));
    FLoading = false;
    repaintPreviews();
    // The fields now match the stored group, so nothing is pending. Edits to the previously
    // selected group that were not applied are gone at this point.
    btnPTB_ApplyChange->setEnabled(false);
}

// Shared by all fields, whatever its name says. Reversing the blade and showing the axis change
// only the preview, so they leave Apply alone, as do loading and having no selected group.
void TfrmChangeStitchingHoleType::nbWidth1Change(QObject* sender) {
    repaintPreviews();
    if (!FLoading && sender != chkPTB_Invert && sender != chkShow5mm && FSelectedPrickingIronGroup)
        btnPTB_ApplyChange->setEnabled(true);
}

void TfrmChangeStitchingHoleType::repaintPreviews() {
    // update only schedules painting, so several calls in a row end in a single repaint per box.
    for (QWidget* box : {pbMag, pbHorizontal, pbVertical})
        box->update();
}

// Returns false only when the blade counts are refused; having no selected group counts as
// success, since there is nothing to write.
bool TfrmChangeStitchingHoleType::btnPTB_ApplyChangeClick() {
    const TPrickingIronGroupRef group = getSelectedGroup();
    if (!group)
        return true;
    // Parsed before anything is written, so a refused entry leaves the group exactly as it was.
    const TBladeCounts counts = parseBladeCounts(edNumOfBlades->text());
    if (!counts.accepted()) {
        const QString message = i18n::text(counts.errorKey);
        // Not every message has a place for the limit, and arg on a text without a place marker
        // would make Qt print a warning.
        FPrompts.showError(message.contains(QLatin1String("%1")) ? message.arg(kMaxIronBladeCount) : message);
        return false;
    }
    setBladeCounts(*group, counts.counts);
    readIronProperties(group->editPrickingIron());
    btnPTB_ApplyChange->setEnabled(false);
    // The name is read back from the iron, so the row shows what the group now holds.
    lbPrickingIronGroups->selectedItems().front()->setText(group->PrickingIron().Name());
    FIsUpdated = true;
    return true;
}

void TfrmChangeStitchingHoleType::btnCreateNewGroupClick() {
    if (!FPrickingIronGroups)
        return;
    auto group = std::make_shared<TPrickingIronGroup>(false);
    // The group has to be in the vector, and its row in the list, before the row is selected
    // below: selecting runs lbPrickingIronGroupsChange, which looks the group up by row.
    FPrickingIronGroups->push_back(group);
    lbPrickingIronGroups->addItem(group->PrickingIron().Name());
    FIsUpdated = true;
    lbPrickingIronGroups->setCurrentRow(lbPrickingIronGroups->count() - 1);
}

void TfrmChangeStitchingHoleType::btnDeletePrickingIronGroupClick() {
    const TPrickingIronGroupRef group = getSelectedGroup();
    if (!group)
        return;
    // The button is already disabled for system groups; this check keeps the rule when the method
    // is called another way.
    if (group->IsSystemGroup()) {
        FPrompts.showError(i18n::text(QStringLiteral("CannotDeleteSystePrickingIrons")));
        return;
    }
    const QString name = group->PrickingIron().Name();
    // Japanese puts the name in front of the question text; other languages put it after the text
    // and add a question mark, as in text + "A" + "?".
    const QString question = FLangID == QLatin1String("ja")
                                 ? name + i18n::text(QStringLiteral("OK2DeletePrickingIron"))
                                 : i18n::text(QStringLiteral("OK2DeletePrickingIron")) + name + QLatin1Char('?');
    if (FPrompts.ask(Prompts::Kind::Confirmation, question, {Prompts::Answer::Yes, Prompts::Answer::Cancel}) !=
        Prompts::Answer::Yes)
        return;
    // Holes made with its iron and the stitch tool's choice share the iron,
    // which outlives the group's place in the list.
    const int row = lbPrickingIronGroups->row(lbPrickingIronGroups->selectedItems().front());
    {
        // The list and the groups change together; nothing is selected after.
        const QSignalBlocker quiet(lbPrickingIronGroups);
        FPrickingIronGroups->erase(FPrickingIronGroups->begin() + row);
        // takeItem hands the item over to the caller, so it has to be deleted here.
        delete lbPrickingIronGroups->takeItem(row);
        lbPrickingIronGroups->clearSelection();
        lbPrickingIronGroups->setCurrentRow(-1);
    }
    FIsUpdated = true;
    // The signals were blocked, so the handler is called by hand. With nothing selected it
    // releases the held group and disables Delete and the panel.
    lbPrickingIronGroupsChange();
}

// Takes -1 for up and 1 for down. Moving row 0 up gives -1, which is out of range, so nothing
// happens; the last row moved down stops the same way.
void TfrmChangeStitchingHoleType::moveSelectedGroup(int direction) {
    if (!getSelectedGroup())
        return;
    const int from = lbPrickingIronGroups->row(lbPrickingIronGroups->selectedItems().front());
    const int to = from + direction;
    if (to < 0 || to >= lbPrickingIronGroups->count())
        return;
    FIsUpdated = true;
    {
        // The list and the groups move together before the moved one loads.
        const QSignalBlocker quiet(lbPrickingIronGroups);
        QListWidgetItem* item = lbPrickingIronGroups->takeItem(from);
        lbPrickingIronGroups->insertItem(to, item);
        // Swapping equals moving only because the two places are neighbours; a longer step would
        // need a rotation to keep the other groups in order.
        std::swap((*FPrickingIronGroups)[std::size_t(from)], (*FPrickingIronGroups)[std::size_t(to)]);
        // Taking the item out ended its selection, so it is selected again at its new row.
        lbPrickingIronGroups->setCurrentRow(to);
    }
    lbPrickingIronGroupsChange();
}

// A disabled Apply button means no pending edits, and the dialog is accepted straight away.
// Otherwise Yes applies and accepts, No rejects the dialog and drops the edits, and Cancel leaves
// it open.
void TfrmChangeStitchingHoleType::Button1Click() {
    if (!btnPTB_ApplyChange->isEnabled()) {
        accept();
        return;
    }
    switch (FPrompts.ask(Prompts::Kind::Confirmation, i18n::text(QStringLiteral("applychanges")),
                         {Prompts::Answer::Yes, Prompts::Answer::No, Prompts::Answer::Cancel})) {
    case Prompts::Answer::Yes:
        // Refused blade counts keep the dialog open with the edits, so
        // nothing is rebuilt from values that were never applied.
        if (btnPTB_ApplyChangeClick())
            accept();
        break;
    case Prompts::Answer::No: reject(); break;
    default: break;
    }
}

// Draws the iron as the fields describe it now, working on a copy so that painting never alters
// the stored group. Without a selected group or without any hole to place, the box stays black.
void TfrmChangeStitchingHoleType::paintPreview(QPainter& painter, TIronPreviewKind kind, QSize box) const {
    painter.fillRect(QRect(QPoint(0, 0), box), QColor(0, 0, 0));
    if (!FSelectedPrickingIronGroup)
        return;
    TPrickingIron edited = FSelectedPrickingIronGroup->PrickingIron();
    readIronProperties(edited);
    const TIronPreview preview = ironPreview(kind, edited, FSelectedPrickingIronGroup->PrickingIron().Pitch(),
                                             float(box.width()), float(box.height()), chkShow5mm->isChecked());
    if (preview.centres.empty())
        return;
    // One constant iron is shared by every hole instead of being copied for each.
    const auto iron = std::make_shared<const TPrickingIron>(edited);
    // Serves as a scratch path: only its Data is read, and the loop adds each outline to outlines
    // before the next centre replaces it.
    TVek_Path hole(-1, 0xFFFFFFFF, 1.0f, TStrokeDash::Solid, -1);
    QPainterPath outlines;
    for (TPointF centre : preview.centres) {
        hole.createStichPath(centre, chkPTB_Invert->isChecked(), iron, preview.rotation, preview.rulerLen);
        outlines.addPath(toPixels(hole.Data(), preview.scale, preview.offset));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // The outlines are already in pixels and the painter has no scaling, so lines stay one pixel
    // wide at every preview scale.
    painter.setPen(QPen(QColor(255, 255, 255), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outlines);
}

// Handles only the number boxes that the constructor registered; any other watched object goes
// straight to the base class.
bool TfrmChangeStitchingHoleType::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<TNumberBox*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Commits the typed number and swallows the key. Passed on, it could reach the dialog and
        // press its default button. Key_Enter is the one on the numeric keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            guarded(FPrompts, [&] {
                box->setValue(box->typedValue());
            });
            return true;
        }
    } else if (event->type() == QEvent::Enter && box != nbAngle && FOptions) {
        // QEvent::Enter is the mouse moving onto the box, not the key. The angle is excluded
        // because it has no second unit to show, and the event still continues to the base class.
        TLengthFormatSettings settings = FOptions->LengthFormatSettings();
        settings.UnitMode = FCurrentUnitMode;
        showLengthInBothUnits(*box, settings);
    }
    return QDialog::eventFilter(watched, event);
}
