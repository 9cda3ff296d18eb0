#include "widgets/leather_panel.h"

#include "core/errors.h"
#include "i18n/error_messages.h"
#include "library/catalog_editor.h"
#include "library/catalog_files.h"
#include "library/catalog_model.h"
#include "tools/prompts.h"
#include "widgets/catalog_dialogs.h"
#include "widgets/leather_thumbnails.h"
#include "widgets/long_work.h"
#include "widgets/number_box.h"
#include "widgets/prompts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kLeatherRole = Qt::UserRole;
constexpr int kNameHeight = 18;

TVek_Catalog* leatherOf(const QModelIndex& index) {
    return static_cast<TVek_Catalog*>(index.data(kLeatherRole).value<void*>());
}

// The height of a list entry's picture: the "-" entry's is lower.
int entryPictureHeight(const TVek_Catalog& leather) { return isPlaceholderLeather(leather) ? 50 : 60; }

// Where a thumbnail is still being made: a dashed square with three dots in
// the ink at half strength, so that an entry scrolled to says its picture
// is coming, in no language in particular.
void paintThumbnailComing(QPainter& p, const QRect& area, QColor ink) {
    const int side = std::min(area.width(), area.height());
    if (side < 8)
        return;
    ink.setAlphaF(0.5f);
    const QRectF frame(area.left() + 0.5, area.top() + 0.5, side - 1, side - 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(frame);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    const qreal radius = std::max(1.5, side / 20.0);
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(frame.center() + QPointF(3 * radius * i, 0), radius, radius);
}

}  // namespace

std::chrono::milliseconds TLeatherPanelHost::longWorkDelay() const { return TProgressGate::kDelay; }

// A list entry: the name along the very top, the picture filling the rest
// (margins 2, 2 and 5 below); 96 high with a 60-high picture, the "-" entry
// 70 with 50. The thumbnail is asked for when the entry is first painted, so
// a brand of many leathers decodes only the pictures shown: one from a
// stored picture is decoded by the panel's thumbnail worker, the entry
// showing that it is coming until it comes; one of pixels of this session
// is scaled at once.
class TLeatherEntryDelegate : public QStyledItemDelegate {
public:
    explicit TLeatherEntryDelegate(TLeatherPanel& panel) : QStyledItemDelegate(&panel), FPanel(panel) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        (void)option;
        const TVek_Catalog* leather = leatherOf(index);
        return QSize(60, leather && isPlaceholderLeather(*leather) ? 70 : 96);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem base = option;
        base.text.clear();
        QStyledItemDelegate::paint(p, base, QModelIndex());  // background and selection
        const QRect r = option.rect;
        p->save();
        p->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                              : QPalette::Text));
        p->drawText(QRect(r.left() + 2, r.top(), r.width() - 4, kNameHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    index.data(Qt::DisplayRole).toString());
        if (const TVek_Catalog* leather = leatherOf(index)) {
            const int height = entryPictureHeight(*leather);
            const QRect area(r.left() + 2, r.top() + kNameHeight, r.width() - 4,
                             std::min(height, r.height() - kNameHeight - 5));
            if (!leather->hasThumbnail(height) && leather->storedForm()) {
                FPanel.askThumbnail(*leather, height);
                paintThumbnailComing(*p, area, p->pen().color());
                p->restore();
                return;
            }
            const QImage& picture = leather->thumbnail(height);
            // A thumbnail that came says the picture reads: only one that did
            // not is asked why, which would decode a picture not yet tried.
            if (picture.isNull() && !leather->PictureRefusal().isEmpty())
                FPanel.pictureFaultShown(*leather);
            if (!picture.isNull() && area.width() > 0 && area.height() > 0) {
                const QSize fit = picture.size().scaled(area.size(), Qt::KeepAspectRatio);
                p->drawImage(QRect(area.topLeft(), fit), picture);
            }
        }
        p->restore();
    }

private:
    TLeatherPanel& FPanel;
};

namespace {

QToolButton* headButton(QWidget* parent, const char* name, const char* text, const char* hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromLatin1(text));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);  // speed buttons: a click, never the keyboard
    return b;
}

QLabel* linkLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setCursor(Qt::PointingHandCursor);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(false);
    return label;
}

template <typename T>
T* itemObject(const QComboBox* combo, int i) {
    return i < 0 ? nullptr : static_cast<T*>(combo->itemData(i).value<void*>());
}

// A deleted entry's place goes to the entry after it, or the one before
// when it was the last; the caller refills what follows the combo.
void removeEntry(QComboBox* combo, int at) {
    const QSignalBlocker block(combo);
    combo->removeItem(at);
    combo->setCurrentIndex(entryAfterDelete(at, combo->count()));
}

QString nameOrDefault(const QString& typed) {
    const QString name = typed.trimmed();
    return name.isEmpty() ? QStringLiteral("No name") : name;
}

// A shop's or brand's combo: each entry its name and the object itself; the
// first chosen, or none without entries. The caller refills what follows.
template <typename Entry>
void fillCombo(QComboBox* combo, int count, Entry entry) {
    const QSignalBlocker block(combo);
    combo->clear();
    for (int i = 0; i < count; ++i) {
        auto& e = entry(i);
        combo->addItem(e.Name, QVariant::fromValue<void*>(&e));
    }
    combo->setCurrentIndex(count > 0 ? 0 : -1);
}

// A new shop or brand as its dialog names it.
template <typename Node>
std::unique_ptr<Node> newFromDialog(const TCatalogNameDialog& d) {
    auto node = std::make_unique<Node>();
    node->Name = nameOrDefault(d.edName->text());
    node->URL = d.edURL->text().trimmed();
    node->Memo = d.memoMemo->toPlainText();
    return node;
}

// A new entry at the end of its combo, chosen (which refills what follows).
template <typename Node>
void chooseNewEntry(QComboBox* combo, Node& node) {
    combo->addItem(node.Name, QVariant::fromValue<void*>(&node));
    combo->setCurrentIndex(combo->count() - 1);
}

// The chosen entry's new name.
void renameChosen(QComboBox* combo, const QString& name) {
    const QSignalBlocker block(combo);
    combo->setItemText(combo->currentIndex(), name);
}

// The leather editor's boxes into a new or edited leather. The editor works
// in the stored picture's pixels, so its resolution box is the leather's.
void takeLeatherTexts(const TfrmCatalogItem& d, TVek_Catalog& leather) {
    leather.Name = nameOrDefault(d.edName->text());
    leather.URL = d.edURL->text().trimmed();
    leather.Memo = d.memoMemo->toPlainText();
    leather.UnitPrice = float(d.nbCatalogItemUnitPrice->value());
    leather.UnitStr = d.edCatalogItemUnit->text().trimmed();
    leather.Category = d.cmbCatalogItemCategory->currentData().toString();
    leather.ImageDPI = float(d.nbCatalogItemDPI->value());
}

// The picture cut out in the leather editor, given to the leather. With a
// catalogs folder it is stored there at once, in a spool file of the
// program's own, on a worker thread while a progress dialog says so (once a
// second has passed): the leather then keeps no pixels but its list
// thumbnail, and the shut-down and an export copy the text made here. A
// picture that cannot be stored is said at once, with the reason, and kept
// as pixels for the shut-down to store; so is every picture of a page that
// has no catalogs folder.
void giveAcceptedPicture(TVek_Catalog& leather, const QImage& picture, const QString& folder, QWidget* parent,
                         const TLeatherPanelHost& host, Prompts& prompts) {
    if (folder.isEmpty()) {
        leather.setPicture(picture);
        return;
    }
    struct TStored {
        std::shared_ptr<const TStoredPicture> form;
        QImage thumbnail;
    };
    const int height = entryPictureHeight(leather);
    try {
        QDir().mkpath(folder);
        TLongWork work(parent, host.translate(QStringLiteral("LeatherPhotoStoring")), host.longWorkDelay());
        // The worker reads its own copies of the pixels and the folder's name.
        const TStored stored = work.runOnWorker([picture, folder, height](TLongWork::WorkerProgress& progress) {
            TStored out;
            out.form = TVek_Catalog::storePicture(picture, folder,
                                                  [&](qint64 done, qint64 total) { progress.report(done, total); });
            out.thumbnail = TVek_Catalog::thumbnailOf(picture, height);
            return out;
        });
        leather.setStoredPicture(stored.form, picture.size(), stored.thumbnail, height);
    } catch (const std::exception& e) {
        leather.setPicture(picture);
        prompts.showError(host.translate(QStringLiteral("LeatherPhotoNotStored")) + QLatin1Char('\n') +
                          i18n::messageOf(e));
    }
}

// The one-line boxes of the dialogs take no more than the catalog keeps.
void limitLines(std::initializer_list<std::pair<QLineEdit*, const char*>> boxes) {
    for (const auto& [box, key] : boxes)
        box->setMaxLength(cataloglimits::maxChars(QString::fromLatin1(key)));
}

}  // namespace

TLeatherPanel::TLeatherPanel(QWidget* parent, Prompts& prompts, TLeatherPanelHost& host)
    : QWidget(parent), FPrompts(prompts), FHost(host) {
    setObjectName(QStringLiteral("tabTop_Leather"));
    // Each thumbnail comes back to this panel on the window's thread; none
    // comes once the panel's destructor has stopped the worker.
    FThumbnails = std::make_unique<TLeatherThumbnails>([this](TLeatherThumbnails::TResult r) {
        QMetaObject::invokeMethod(
            this, [this, r] { thumbnailDecoded(r.from, r.height, r.thumbnail, r.error); }, Qt::QueuedConnection);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    chkFillOn = new QCheckBox(QStringLiteral("Show filled shapes"), this);
    chkFillOn->setObjectName(QStringLiteral("chkFillOn"));
    chkFillOn->setChecked(true);
    chkSimulatorOn = new QCheckBox(QStringLiteral("Show leather simulation"), this);
    chkSimulatorOn->setObjectName(QStringLiteral("chkSimulatorOn"));
    chkSimulatorOn->setChecked(true);
    layout->addWidget(chkFillOn);
    layout->addWidget(chkSimulatorOn);

    // A heading with its edit, add and delete buttons, then its combo.
    const auto headRow = [&](const char* label, const char* text, const char* edit, const char* add, const char* del,
                             void (TLeatherPanel::*onEdit)(), void (TLeatherPanel::*onAdd)(),
                             void (TLeatherPanel::*onDelete)()) {
        auto* row = new QHBoxLayout;
        auto* heading = new QLabel(QString::fromLatin1(text), this);
        heading->setObjectName(QString::fromLatin1(label));
        row->addWidget(heading, 1);
        for (const auto& [name, glyph, hint, handler] :
             {std::tuple{edit, "...", "Edit", onEdit}, std::tuple{add, "+", "Add", onAdd},
              std::tuple{del, "-", "Delete", onDelete}}) {
            QToolButton* b = headButton(this, name, glyph, hint);
            connect(b, &QToolButton::clicked, this, [this, handler = handler] { runCommand(handler); });
            row->addWidget(b);
        }
        layout->addLayout(row);
        return heading;
    };
    using P = TLeatherPanel;
    lblLeatherShop = headRow("lblLeatherShop", "Shop:", "sbLeather_editShop", "sbLeather_addShop", "sbLeather_deleteShop",
            &P::sbLeather_editShopClick, &P::sbLeather_addShopClick, &P::sbLeather_deleteShopClick);
    cmbLeatherShop = new QComboBox(this);
    cmbLeatherShop->setObjectName(QStringLiteral("cmbLeatherShop"));
    cmbLeatherShop->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(cmbLeatherShop);
    headRow("lblLeatherBrand", "Brand:", "sbLeather_editBrand", "sbLeather_addBrand", "sbLeather_deleteBrand",
            &P::sbLeather_editBrandClick, &P::sbLeather_addBrandClick, &P::sbLeather_deleteBrandClick);
    cmbLeatherBrand = new QComboBox(this);
    cmbLeatherBrand->setObjectName(QStringLiteral("cmbLeatherBrand"));
    cmbLeatherBrand->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(cmbLeatherBrand);
    headRow("lblLeatherItem", "Leather:", "sbLeather_editLeather", "sbLeather_addLeather", "sbLeather_deleteLeather",
            &P::sbLeather_editLeatherClick, &P::sbLeather_addLeatherClick, &P::sbLeather_deleteLeatherClick);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    lbLeatherItems = new QListWidget(splitter);
    lbLeatherItems->setObjectName(QStringLiteral("lbLeatherItems"));
    lbLeatherItems->setFocusPolicy(Qt::NoFocus);
    lbLeatherItems->setMinimumHeight(20);
    lbLeatherItems->setItemDelegate(new TLeatherEntryDelegate(*this));
    lbLeatherItems->setUniformItemSizes(false);
    lbLeatherItems->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lbLeatherItems->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* pnlProperties = new QWidget(splitter);
    pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
    pnlProperties->setMinimumHeight(120);
    auto* props = new QGridLayout(pnlProperties);
    props->setContentsMargins(0, 0, 0, 0);
    props->setVerticalSpacing(1);
    const auto propRow = [&](int row, const char* headingName, const char* text, QLabel* value) {
        auto* heading = new QLabel(QString::fromLatin1(text), pnlProperties);
        heading->setObjectName(QString::fromLatin1(headingName));
        props->addWidget(heading, row, 0);
        props->addWidget(value, row, 1);
    };
    lblShopURL = linkLabel(pnlProperties, "lblShopURL");
    lblBrandURL = linkLabel(pnlProperties, "lblBrandURL");
    lblLeatherPrice = linkLabel(pnlProperties, "lblLeatherPrice");
    propRow(0, "lblShopURLHeading", "Shop URL:", lblShopURL);
    propRow(1, "lblBrandURLHeading", "Brand URL:", lblBrandURL);
    propRow(2, "lblCatalogItemUnitPrice", "Price:", lblLeatherPrice);
    props->setColumnStretch(1, 1);
    memoLeatherDescription = new QPlainTextEdit(pnlProperties);
    memoLeatherDescription->setObjectName(QStringLiteral("memoLeatherDescription"));
    memoLeatherDescription->setReadOnly(true);
    memoLeatherDescription->setFocusPolicy(Qt::NoFocus);  // shown, not edited
    props->addWidget(memoLeatherDescription, 3, 0, 1, 2);
    splitter->addWidget(lbLeatherItems);
    splitter->addWidget(pnlProperties);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({400, 120});
    layout->addWidget(splitter, 1);

    // A click on a link label opens its address; an empty one does nothing.
    for (QLabel* label : {lblShopURL, lblBrandURL, lblLeatherPrice}) {
        label->installEventFilter(this);
        label->setAttribute(Qt::WA_Hover);
    }

    pmLeatherItems = new QMenu(this);
    pmLeatherItems->setObjectName(QStringLiteral("pmLeatherItems"));
    const auto menuItem = [&](const char* name, const char* text, void (TLeatherPanel::*handler)()) {
        QAction* a = pmLeatherItems->addAction(QString::fromLatin1(text));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { runCommand(handler); });
        return a;
    };
    miLeather_MoveUp = menuItem("miLeather_MoveUp", "Move up", &P::miLeather_MoveUpClick);
    miLeather_MoveDown = menuItem("miLeather_MoveDown", "Move down", &P::miLeather_MoveDownClick);
    miLeather_Edit = menuItem("miLeather_Edit", "Edit leather information", &P::sbLeather_editLeatherClick);
    miLeather_Delete = menuItem("miLeather_Delete", "Delete leather", &P::sbLeather_deleteLeatherClick);
    connect(pmLeatherItems, &QMenu::aboutToShow, this, [this] { pmLeatherItemsPopup(); });
    connect(lbLeatherItems, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmLeatherItems->popup(lbLeatherItems->viewport()->mapToGlobal(at)); });

    connect(cmbLeatherShop, &QComboBox::currentIndexChanged, this,
            [this] { guarded(FPrompts, [this] { cmbLeatherShopChange(); }); });
    connect(cmbLeatherBrand, &QComboBox::currentIndexChanged, this,
            [this] { guarded(FPrompts, [this] { cmbLeatherBrandChange(); }); });
    connect(lbLeatherItems, &QListWidget::currentRowChanged, this,
            [this] { guarded(FPrompts, [this] { lbLeatherItemsChange(); }); });
    connect(lbLeatherItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* entry) {
        guarded(FPrompts, [&] {
            if (const TVek_Catalog* leather = leatherAt(lbLeatherItems->row(entry)))
                FHost.listItemLeatherClick(*leather);
        });
    });

    frmCatalogShop = new TfrmCatalogShop(this);
    frmCatalogGroup = new TfrmCatalogGroup(this);
    frmCatalogItem = new TfrmCatalogItem(this, FPrompts);
    for (TCatalogNameDialog* d : std::initializer_list<TCatalogNameDialog*>{frmCatalogShop, frmCatalogGroup})
        limitLines({{d->edName, "Name"}, {d->edURL, "URL"}});
    limitLines({{frmCatalogItem->edName, "Name"},
                {frmCatalogItem->edURL, "URL"},
                {frmCatalogItem->edCatalogItemUnit, "UnitStr"}});
    resetLeatherItemList();
}

TLeatherPanel::~TLeatherPanel() {
    // The picture under way is waited for; its message is dropped with the
    // panel's other events.
    FThumbnails.reset();
}

template <typename Work>
void TLeatherPanel::runCommand(Work work) {
    ++FCommandDepth;
    guarded(FPrompts, [&] { (this->*work)(); });
    if (--FCommandDepth == 0)
        FRetired.clear();
}

template <typename Entry>
void TLeatherPanel::retire(std::unique_ptr<Entry> entry) {
    if (entry && FCommandDepth > 0)
        FRetired.push_back(std::shared_ptr<Entry>(std::move(entry)));
}

void TLeatherPanel::retireShop(std::unique_ptr<TVek_CatalogShop> shop) { retire(std::move(shop)); }

bool TLeatherPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease)
        if (auto* label = qobject_cast<QLabel*>(watched)) {
            const QString address = label->property("Tag").toString();
            if (!address.isEmpty())
                FHost.openAddress(address);
            return true;
        }
    return QWidget::eventFilter(watched, event);
}

void TLeatherPanel::translateTexts(TFunctionRef<QString(const QString& key)> lookup) {
    for (QAction* a : {miLeather_MoveUp, miLeather_MoveDown, miLeather_Edit, miLeather_Delete}) {
        const QString text = lookup(a->objectName());
        if (!text.isEmpty())
            a->setText(text);
    }
    // The shop, brand and leather rows' buttons share the table's plain
    // words for editing, adding and deleting.
    static const std::pair<const char*, const char*> hints[] = {
        {"sbLeather_edit", "btnLS_EditFont"}, {"sbLeather_add", "btnLS_AddFont"}, {"sbLeather_delete", "btnLS_DeleteFont"}};
    for (QToolButton* b : findChildren<QToolButton*>())
        for (const auto& [prefix, key] : hints)
            if (b->objectName().startsWith(QLatin1String(prefix))) {
                const QString text = lookup(QString::fromLatin1(key));
                if (!text.isEmpty())
                    b->setToolTip(text);
            }
}

void TLeatherPanel::readCatalog(const QString& catalogFolder, const QString& appDataFolder) {
    FCatalogFolder = catalogFolder;
    setCatalogCommandsEnabled(false);
    FReading = std::make_unique<TCatalogReading>(catalogFolder, appDataFolder);
    connect(FReading.get(), &TCatalogReading::finished, this, [this] { takeCatalog(); }, Qt::QueuedConnection);
}

void TLeatherPanel::waitForCatalog() { takeCatalog(); }

void TLeatherPanel::endCatalogReading() {
    if (FReading)
        FReading->stop();
    takeCatalog();
}

void TLeatherPanel::takeCatalog() {
    // The worker's message may come after a wait took the catalog already.
    if (!FReading)
        return;
    std::optional<TCatalogReading::Result> read = FReading->take();
    FReading.reset();
    // A catalog that failed to read as a whole stays closed: nothing can be
    // added to it that the shut-down would write over the files unread.
    setCatalogCommandsEnabled(!read || read->catalog);
    if (!read)
        return;
    if (read->catalog) {
        FReadCatalog = read->catalog;
        showCatalog(FReadCatalog.get(), FCatalogFolder);
        FHost.catalogArrived(FReadCatalog);
        // Shapes drawn plain while their leathers were on the way show them now.
        if (FReadCatalog->count() > 0)
            FHost.refreshCanvas();
    }
    // Whatever did not read is said once; the rest of the catalog is there.
    // The reading may end during long work (a shut-down begun at start-up):
    // said after it.
    if (!read->problems.isEmpty())
        TLongWork::afterWork(this, [this, text = FHost.translate(QStringLiteral("LeatherCatalogNotRead")) +
                                                 QLatin1Char('\n') + read->problems.join(QLatin1Char('\n'))] {
            FPrompts.showMessage(Prompts::Kind::Warning, text);
        });
}

void TLeatherPanel::setCatalogCommandsEnabled(bool enabled) {
    for (QToolButton* b : findChildren<QToolButton*>())
        b->setEnabled(enabled);
    for (QWidget* w : std::initializer_list<QWidget*>{cmbLeatherShop, cmbLeatherBrand, lbLeatherItems})
        w->setEnabled(enabled);
}

void TLeatherPanel::showCatalog(TVek_CatalogDict* catalog, const QString& catalogFolder) {
    FCatalog = catalog;
    FCatalogFolder = catalogFolder;
    fillShops();
}

void TLeatherPanel::fillShops() {
    fillCombo(cmbLeatherShop, FCatalog ? FCatalog->count() : 0, [this](int i) -> auto& { return FCatalog->shop(i); });
    cmbLeatherShopChange();
}

void TLeatherPanel::showWrittenCatalog(TCatalogTakenOut takenOut) {
    // What was chosen is only compared with what is listed now: nothing taken
    // out is freed before the end.
    const TVek_CatalogShop* shop = chosenShop();
    const TVek_CatalogGroup* brand = chosenBrand();
    const TVek_Catalog* leather = chosenEntry() > 0 ? leatherAt(chosenEntry()) : nullptr;
    const auto chooseAgain = [](QComboBox* combo, int at) {
        const QSignalBlocker block(combo);
        if (at >= 0)
            combo->setCurrentIndex(at);
    };
    fillCombo(cmbLeatherShop, FCatalog ? FCatalog->count() : 0, [this](int i) -> auto& { return FCatalog->shop(i); });
    chooseAgain(cmbLeatherShop, FCatalog ? FCatalog->indexOf(shop) : -1);
    TVek_CatalogShop* shown = chosenShop();
    fillCombo(cmbLeatherBrand, shown ? shown->count() : 0, [shown](int i) -> auto& { return shown->at(i); });
    chooseAgain(cmbLeatherBrand, shown ? shown->indexOf(brand) : -1);
    cmbLeatherBrandChange();
    if (const TVek_CatalogGroup* listedBrand = chosenBrand(); listedBrand && leather)
        if (const int at = listedBrand->indexOf(leather); at >= 0)
            lbLeatherItems->setCurrentRow(at + 1);
    for (std::unique_ptr<TVek_CatalogShop>& taken : takenOut.shops)
        retire(std::move(taken));
    for (std::unique_ptr<TVek_CatalogGroup>& group : takenOut.groups)
        retire(std::move(group));
}

QString TLeatherPanel::shopHeading() const { return lblLeatherShop->text(); }

TVek_CatalogShop* TLeatherPanel::chosenShop() const {
    return itemObject<TVek_CatalogShop>(cmbLeatherShop, cmbLeatherShop->currentIndex());
}

TVek_CatalogGroup* TLeatherPanel::chosenBrand() const {
    return itemObject<TVek_CatalogGroup>(cmbLeatherBrand, cmbLeatherBrand->currentIndex());
}

TVek_Catalog* TLeatherPanel::leatherAt(int i) const {
    const QListWidgetItem* entry = lbLeatherItems->item(i);
    return entry ? static_cast<TVek_Catalog*>(entry->data(kLeatherRole).value<void*>()) : nullptr;
}

int TLeatherPanel::chosenEntry() const { return lbLeatherItems->currentRow(); }

// ---- Filling ----------------------------------------------------------------

void TLeatherPanel::resetLeatherItemList() {
    // The entries go: their thumbnails not yet begun are not made.
    FThumbnails->dropWaiting();
    FThumbnailsAsked.clear();
    const QSignalBlocker block(lbLeatherItems);
    lbLeatherItems->clear();
    FPlaceholder = std::make_unique<TVek_Catalog>();
    FPlaceholder->Name = QStringLiteral("-");
    FPlaceholder->GUID = QUuid();
    FPlaceholder->setPicture(placeholderLeatherPicture());
    addLeatherListItem(*FPlaceholder);
}

void TLeatherPanel::addLeatherListItem(TVek_Catalog& leather) {
    auto* entry = new QListWidgetItem;
    entry->setData(kLeatherRole, QVariant::fromValue<void*>(&leather));
    showLeatherEntry(entry, leather);
    lbLeatherItems->addItem(entry);
}

void TLeatherPanel::showLeatherEntry(QListWidgetItem* entry, const TVek_Catalog& leather) {
    entry->setText(leather.Name);
    // A new picture under the same name is painted again too.
    lbLeatherItems->viewport()->update();
}

void TLeatherPanel::cmbLeatherShopChange() {
    TVek_CatalogShop* shop = chosenShop();
    fillCombo(cmbLeatherBrand, shop ? shop->count() : 0, [shop](int i) -> auto& { return shop->at(i); });
    cmbLeatherBrandChange();
}

void TLeatherPanel::cmbLeatherBrandChange() {
    resetLeatherItemList();
    TVek_CatalogGroup* brand = chosenBrand();
    if (brand) {
        const QSignalBlocker block(lbLeatherItems);
        for (int i = 0; i < brand->count(); ++i)
            addLeatherListItem(brand->at(i));
    }
    lbLeatherItems->setCurrentRow(0);
    lbLeatherItemsChange();
}

void TLeatherPanel::askThumbnail(const TVek_Catalog& leather, int height) {
    std::shared_ptr<const TStoredPicture> from = leather.storedForm();
    if (from && FThumbnailsAsked.emplace(from, height).second)
        FThumbnails->ask(std::move(from), height);
}

void TLeatherPanel::thumbnailDecoded(const std::shared_ptr<const TStoredPicture>& from, int height,
                                     const QImage& thumbnail, const std::exception_ptr& error) {
    FThumbnailsAsked.erase({from, height});
    QString refusal;
    if (error) {
        try {
            std::rethrow_exception(error);
        } catch (...) {
            refusal = i18n::messageOfCurrentException();
        }
    }
    // The leather may have been deleted, or given another picture, while its
    // thumbnail was made: it is looked for again among the entries, by the
    // stored form it was made from, which the result holds alive.
    bool taken = false;
    for (int i = 0; i < lbLeatherItems->count(); ++i) {
        TVek_Catalog* leather = leatherAt(i);
        if (leather && !leather->hasThumbnail(height) && leather->storedForm() == from) {
            leather->takeThumbnail(height, from, thumbnail, refusal);
            taken = true;
        }
    }
    // Painted again, a picture that did not read is reported as before.
    if (taken)
        lbLeatherItems->viewport()->update();
}

void TLeatherPanel::pictureFaultShown(const TVek_Catalog& leather) {
    if (FReportedPictures.contains(leather.GUID))
        return;
    FReportedPictures.insert(leather.GUID);
    FPictureFaults.append(leather.Name + QStringLiteral(": ") + leather.PictureRefusal());
    // Said after the painting, once for all the entries it found; a
    // thumbnail that comes during long work (the shut-down writing the
    // shops under their lock) is said after it.
    if (FPictureFaults.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { TLongWork::afterWork(this, [this] { reportPictureFaults(); }); }, Qt::QueuedConnection);
}

void TLeatherPanel::reportPictureFaults() {
    const QStringList faults = std::exchange(FPictureFaults, {});
    if (!faults.isEmpty())
        FPrompts.showMessage(Prompts::Kind::Warning,
                             FHost.translate(QStringLiteral("LeatherPictureNotLoaded")) + QStringLiteral("\n") +
                                 faults.join(QLatin1Char('\n')));
}

void TLeatherPanel::lbLeatherItemsChange() {
    const TVek_Catalog* leather = leatherAt(chosenEntry());
    const TVek_CatalogShop* shop = chosenShop();
    const TVek_CatalogGroup* brand = chosenBrand();
    const auto link = [](QLabel* label, const QString& text, const QString& address) {
        label->setText(text);
        label->setProperty("Tag", address);
        QFont font = label->font();
        font.setUnderline(!address.isEmpty());
        label->setFont(font);
    };
    if (!leather || !shop || !brand) {
        // Nothing to show (the last shop or brand deleted): nothing shown
        // before stays, and no link opens.
        for (QLabel* label : {lblShopURL, lblBrandURL, lblLeatherPrice}) {
            link(label, QString(), QString());
            label->setToolTip(QString());
        }
        memoLeatherDescription->clear();
        return;
    }
    link(lblShopURL, shop->URL, shop->URL);
    lblShopURL->setToolTip(shop->Memo);
    link(lblBrandURL, brand->URL, brand->URL);
    lblBrandURL->setToolTip(brand->Memo);
    link(lblLeatherPrice, leatherPriceText(*leather), leather->URL);
    memoLeatherDescription->setPlainText(leatherDescription(*leather, *brand, *shop));
}

// ---- Commands -----------------------------------------------------------------

bool TLeatherPanel::execNameDialog(TCatalogNameDialog* d) {
    for (;;) {
        if (FHost.execDialog(d) != 1)
            return false;
        // The one-line boxes hold no more than the catalog keeps; the memo is
        // told and shown again.
        const QString refusal = cataloglimits::textRefusal(QStringLiteral("Memo"), d->memoMemo->toPlainText());
        if (refusal.isEmpty())
            return true;
        FPrompts.showError(refusal);
    }
}

std::optional<QImage> TLeatherPanel::execLeatherEditor() {
    TfrmCatalogItem& d = *frmCatalogItem;
    for (;;) {
        d.resetModalResult();
        FHost.execDialog(&d);
        if (d.pressedButton() != 1)
            return std::nullopt;
        QImage cutOut = d.cutOut();
        QString refusal = cataloglimits::textRefusal(QStringLiteral("Memo"), d.memoMemo->toPlainText());
        if (refusal.isEmpty())
            refusal = cataloglimits::pictureRefusal(cutOut.size());
        if (refusal.isEmpty())
            return cutOut;
        FPrompts.showError(refusal);
    }
}

void TLeatherPanel::sbLeather_addShopClick() {
    if (!FCatalog || !execNameDialog(frmCatalogShop))
        return;
    auto shop = newFromDialog<TVek_CatalogShop>(*frmCatalogShop);
    shop->IsModified = true;
    chooseNewEntry(cmbLeatherShop, FCatalog->addShop(std::move(shop)));
}

void TLeatherPanel::sbLeather_addBrandClick() {
    TVek_CatalogShop* shop = chosenShop();
    if (!shop || !execNameDialog(frmCatalogGroup) || chosenShop() != shop)
        return;
    shop->IsModified = true;
    chooseNewEntry(cmbLeatherBrand, shop->append(newFromDialog<TVek_CatalogGroup>(*frmCatalogGroup)));
}

void TLeatherPanel::sbLeather_addLeatherClick() {
    TVek_CatalogShop* shop = chosenShop();
    if (!shop) {
        FPrompts.showError(FHost.translate(QStringLiteral("MakeShopFirst")));
        return;
    }
    TVek_CatalogGroup* brand = chosenBrand();
    if (!brand) {
        FPrompts.showError(FHost.translate(QStringLiteral("MakeBrandFirst")));
        return;
    }
    auto leather = std::make_unique<TVek_Catalog>();
    QImage picture;
    {
        frmCatalogItem->setImage(nullptr, TVek_Catalog::kDefaultDpi);
        frmCatalogItem->edName->clear();
        // The editor keeps no photograph once it is done.
        const auto release = qScopeGuard([this] { frmCatalogItem->setImage(nullptr, TVek_Catalog::kDefaultDpi); });
        std::optional<QImage> cutOut = execLeatherEditor();
        if (!cutOut || chosenBrand() != brand)
            return;
        takeLeatherTexts(*frmCatalogItem, *leather);
        picture = std::move(*cutOut);
    }
    // Stored once the editor has let go of the photograph, before the
    // leather is listed.
    giveAcceptedPicture(*leather, picture, FCatalogFolder, this, FHost, FPrompts);
    picture = QImage();
    TVek_Catalog& added = brand->append(std::move(leather));
    addLeatherListItem(added);
    FCatalog->addShop(*shop);
    shop->IsModified = true;
}

bool TLeatherPanel::editInDialog(TCatalogNameDialog* d, QString& name, QString& url, QString& memo) {
    d->edName->setText(name);
    d->edURL->setText(url);
    d->memoMemo->setPlainText(memo);
    if (!execNameDialog(d))
        return false;
    // Stored as typed: an empty name stays empty.
    name = d->edName->text();
    url = d->edURL->text();
    memo = d->memoMemo->toPlainText();
    return true;
}

void TLeatherPanel::sbLeather_editShopClick() {
    TVek_CatalogShop* shop = chosenShop();
    if (!shop || !editInDialog(frmCatalogShop, shop->Name, shop->URL, shop->Memo) || chosenShop() != shop)
        return;
    shop->IsModified = true;
    renameChosen(cmbLeatherShop, shop->Name);
    lbLeatherItemsChange();
}

void TLeatherPanel::sbLeather_editBrandClick() {
    TVek_CatalogShop* shop = chosenShop();
    TVek_CatalogGroup* brand = chosenBrand();
    if (!shop || !brand || !editInDialog(frmCatalogGroup, brand->Name, brand->URL, brand->Memo) ||
        chosenBrand() != brand)
        return;
    shop->IsModified = true;
    renameChosen(cmbLeatherBrand, brand->Name);
    lbLeatherItemsChange();
}

void TLeatherPanel::sbLeather_editLeatherClick() {
    const int entry = chosenEntry();
    TVek_Catalog* leather = leatherAt(entry);
    if (!leather)
        return;
    TfrmCatalogItem& d = *frmCatalogItem;
    d.edName->setText(leather->Name);
    d.edURL->setText(leather->URL);
    d.memoMemo->setPlainText(leather->Memo);
    d.nbCatalogItemUnitPrice->setValue(leather->UnitPrice);
    d.edCatalogItemUnit->setText(leather->UnitStr);
    d.cmbCatalogItemCategory->setCurrentIndex(std::max(0, d.cmbCatalogItemCategory->findData(leather->Category)));
    // The editor cuts from the stored picture at its own resolution. One that
    // does not read is told, and the editor opens without it: a photograph
    // may replace it.
    QImage picture;
    try {
        picture = leather->storedPicture();
    } catch (const UserError& e) {
        FPrompts.showError(i18n::messageOf(e));
    }
    d.setImage(picture.isNull() ? nullptr : &picture, leather->ImageDPI);
    d.setSelection(QRectF(QPointF(0, 0), QSizeF(picture.size())));
    picture = QImage();  // the editor's copy alone, freed by a photograph imported
    // The picture the editor was given and left as it was stays stored byte
    // for byte; another is stored once the editor has let go of it.
    std::optional<QImage> newPicture;
    {
        const auto release = qScopeGuard([&d] { d.setImage(nullptr, TVek_Catalog::kDefaultDpi); });
        std::optional<QImage> cutOut = execLeatherEditor();
        // An import while the dialog was open may have shown another shop.
        if (!cutOut || leatherAt(entry) != leather)
            return;
        takeLeatherTexts(d, *leather);
        if (!d.keepsGivenPicture())
            newPicture = std::move(*cutOut);
    }
    if (newPicture) {
        giveAcceptedPicture(*leather, *newPicture, FCatalogFolder, this, FHost, FPrompts);
        newPicture.reset();
    }
    showLeatherEntry(lbLeatherItems->item(entry), *leather);
    if (FCatalog)
        if (TVek_CatalogShop* shop = FCatalog->findShopByCatalogItem(leather))
            shop->IsModified = true;
    lbLeatherItemsChange();
    FHost.refreshCanvas();
}

bool TLeatherPanel::confirmDelete(const char* key, const QString& name) {
    const QString text = FHost.translate(QString::fromLatin1(key)) + QStringLiteral("\r\n") + name;
    return FPrompts.ask(Prompts::Kind::Confirmation, text, {Prompts::Answer::Yes, Prompts::Answer::No}) !=
           Prompts::Answer::No;
}

void TLeatherPanel::sbLeather_deleteShopClick() {
    TVek_CatalogShop* shop = chosenShop();
    if (!shop || !FCatalog || !confirmDelete("deleteCatalog", shop->Name) || chosenShop() != shop)
        return;
    const int at = cmbLeatherShop->currentIndex();
    std::unique_ptr<TVek_CatalogShop> taken = FCatalog->deleteShop(*shop);
    // Its file goes at shut-down, once it is known that another window
    // added nothing to it meanwhile. Two listed shops with one GUID share a
    // file: the other keeps it.
    if (taken && !catalogfiles::shopFileSharedWithOthers(*FCatalog, *taken))
        FCatalog->deleteShopFileAtShutDown(std::move(taken));
    removeEntry(cmbLeatherShop, at);
    cmbLeatherShopChange();
    FHost.refreshCanvas();
}

void TLeatherPanel::sbLeather_deleteBrandClick() {
    TVek_CatalogShop* shop = chosenShop();
    TVek_CatalogGroup* brand = chosenBrand();
    if (!shop || !brand || !FCatalog || !confirmDelete("deleteCatalog", brand->Name) || chosenBrand() != brand)
        return;
    const int at = cmbLeatherBrand->currentIndex();
    std::unique_ptr<TVek_CatalogGroup> taken = shop->take(shop->indexOf(brand));
    shop->IsModified = true;
    FCatalog->deleteGroup(*taken);
    removeEntry(cmbLeatherBrand, at);
    cmbLeatherBrandChange();
    FHost.refreshCanvas();
}

void TLeatherPanel::sbLeather_deleteLeatherClick() {
    TVek_CatalogShop* shop = chosenShop();
    TVek_CatalogGroup* brand = chosenBrand();
    const int entry = chosenEntry();
    TVek_Catalog* leather = leatherAt(entry);
    if (!shop || !brand || !FCatalog || entry <= 0 || !leather || !confirmDelete("deleteLeather", leather->Name) ||
        leatherAt(entry) != leather)
        return;
    delete lbLeatherItems->takeItem(entry);
    FCatalog->deleteCatalog(brand->take(brand->indexOf(leather)));
    shop->IsModified = true;
    lbLeatherItems->setCurrentRow(entryAfterDelete(entry, lbLeatherItems->count()));
    lbLeatherItemsChange();
    FHost.refreshCanvas();
}

void TLeatherPanel::pmLeatherItemsPopup() {
    const TLeatherMenuState state = leatherMenuState(chosenEntry(), lbLeatherItems->count());
    miLeather_MoveUp->setEnabled(state.moveUp);
    miLeather_MoveDown->setEnabled(state.moveDown);
    miLeather_Edit->setEnabled(state.edit);
    miLeather_Delete->setEnabled(state.remove);
}

void TLeatherPanel::miLeather_MoveUpClick() { moveLeather(-1); }

void TLeatherPanel::miLeather_MoveDownClick() { moveLeather(1); }

void TLeatherPanel::moveLeather(int step) {
    const int i = chosenEntry();
    TVek_CatalogShop* shop = chosenShop();
    TVek_CatalogGroup* brand = chosenBrand();
    const TLeatherMenuState menu = leatherMenuState(i, lbLeatherItems->count());
    if (!(step < 0 ? menu.moveUp : menu.moveDown) || !shop || !brand)
        return;
    // List entry i is brand position i - 1.
    brand->exchange(i - 1, i - 1 + step);
    const QSignalBlocker block(lbLeatherItems);
    lbLeatherItems->insertItem(i + step, lbLeatherItems->takeItem(i));
    lbLeatherItems->setCurrentRow(i + step);
    shop->IsModified = true;
}
