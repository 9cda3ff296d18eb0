#pragma once

// A main window whose leather page a test drives as a user does: the
// catalog arriving from its worker, the list's entries, "+" with the editor,
// "-" with its question; and the leathers a shop file holds.

#include "event_wait.h"
#include "main_window_fixture.h"

#include "core/json_read.h"
#include "widgets/catalog_dialogs.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

class LeatherPageTest : public MainWindowTest {
protected:
    template <typename T>
    T* find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    // The catalog comes from a worker thread: the page's commands are
    // enabled once it has come.
    bool catalogArrives() const {
        auto* shops = find<QComboBox>("cmbLeatherShop");
        return waitUntil([shops] { return shops->isEnabled(); }, 30000);
    }
    // A window shown at 1200 x 800, whose long work shows its progress
    // dialog at once, its catalog read.
    TfrmTesvano& startShownWithProgressAtOnce() {
        TestServices services = quietServices();
        services.steps.fileProgressDelay = [] { return std::chrono::milliseconds(0); };
        TfrmTesvano& w = start(std::move(services));
        w.resize(1200, 800);
        w.show();
        EXPECT_TRUE(catalogArrives());
        return w;
    }
    QStringList listed() const {
        QStringList names;
        auto* list = find<QListWidget>("lbLeatherItems");
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }
    // A click on the leather list's entry.
    void clickLeather(int row) {
        QCoreApplication::processEvents();  // the page laid out
        auto* list = find<QListWidget>("lbLeatherItems");
        const QPoint p = list->visualItemRect(list->item(row)).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(p), list->viewport()->mapToGlobal(QPointF(p)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(list->viewport(), &event);
        }
    }
    void chooseShop(const QString& name) {
        auto* shops = find<QComboBox>("cmbLeatherShop");
        const int at = shops->findText(name);
        ASSERT_GE(at, 0) << name.toStdString();
        shops->setCurrentIndex(at);
    }
    // "+" on the Leather row, the editor filled with the name and the photo
    // (a file the editor's import opens), OK.
    void addLeather(const QString& name, const QString& photo) {
        prompts.fileNames.push_back(photo);
        QTimer::singleShot(0, window.get(), [this, name] {
            auto* editor = window->findChild<TfrmCatalogItem*>();
            ASSERT_TRUE(editor && editor->isVisible());
            editor->edName->setText(name);
            editor->btnCatalogItemImportImage->click();
            editor->Button1->click();
            if (editor->isVisible())
                editor->Button2->click();  // refused: the test goes on to fail
        });
        auto* add = find<QAbstractButton>("sbLeather_addLeather");
        ASSERT_NE(add, nullptr);
        add->click();
        ASSERT_TRUE(listed().contains(name)) << listed().join(QLatin1Char(',')).toStdString();
    }
    // The entry chosen, "-" on the Leather row, Yes.
    void deleteLeather(const QString& name) {
        auto* list = find<QListWidget>("lbLeatherItems");
        const QList<QListWidgetItem*> items = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items.front());
        prompts.answers.push_back(Prompts::Answer::Yes);
        find<QAbstractButton>("sbLeather_deleteLeather")->click();
        ASSERT_FALSE(listed().contains(name));
    }
    // A small photograph of one colour, written into folder.
    static QString grainPhoto(const QString& folder) {
        const QString path = QDir(folder).filePath(QStringLiteral("grain.png"));
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(120, 80, 40));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // The leathers' names in a shop file, brand by brand.
    static QStringList leathersInFile(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList names;
        const QJsonArray brands = jsonread::parseObject(file.readAll())
                                      .value(QLatin1String("Shops")).toArray().at(0).toObject()
                                      .value(QLatin1String("Items")).toArray();
        for (const QJsonValue& brand : brands)
            for (const QJsonValue& leather : brand.toObject().value(QLatin1String("Items")).toArray())
                names.append(leather.toObject().value(QLatin1String("Name")).toString());
        return names;
    }
};
