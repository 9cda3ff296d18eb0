// Two windows of the program on one data folder: each reads the iron file
// at start and writes its set when it closes. Whichever closes first, the
// file ends the same: what either window added or changed stays, a deletion
// counts only for an iron the other window left as it was, and changes to
// different values of one iron are both kept. Where both changed one value
// the window closing last keeps its own and is told the other's, which stays
// in a copy of the other window's file.
#include "core/atomic_file.h"
#include "model/pricking_iron_group.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

// One window's iron set and file, as read at its start.
struct Window {
    explicit Window(const QString& folder) : file(folder) {
        file.load(groups);
        file.noteStarted(groups);
    }
    TPrickingIronGroupRef named(const char* name) const {
        const auto it = std::find_if(groups.begin(), groups.end(), [&](const TPrickingIronGroupRef& g) {
            return g->PrickingIron().Name() == QLatin1String(name);
        });
        return it == groups.end() ? nullptr : *it;
    }
    void setPitch(const char* name, float pitch) { named(name)->editPrickingIron().setPitch(pitch); }
    void add(const char* name) {
        auto group = std::make_shared<TPrickingIronGroup>(false);
        group->editPrickingIron().setName(QString::fromLatin1(name));
        groups.push_back(std::move(group));
    }
    void remove(const char* name) { groups.erase(std::find(groups.begin(), groups.end(), named(name))); }
    void rename(const char* name, const char* to) { named(name)->editPrickingIron().setName(QString::fromLatin1(to)); }
    void setWidth(const char* name, float width) { named(name)->editPrickingIron().setWidth(width); }

    TPrickingIronFile file;
    TPrickingIronGroups groups;
};

// The set as "name pitch, ...".
QString described(const TPrickingIronGroups& groups) {
    QStringList items;
    for (const TPrickingIronGroupRef& group : groups)
        items << group->PrickingIron().Name() + QLatin1Char(' ') + QString::number(group->PrickingIron().Pitch());
    return items.join(QStringLiteral(", "));
}

class PrickingIronSharedFile : public ::testing::Test {
protected:
    // Irons One (3 mm), Two (4 mm) and Three (5 mm), nothing else; without
    // ids, the file is one an older version of the program wrote.
    void writeThreeIrons(bool withIds = true) {
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        TPrickingIronGroups groups;
        for (const auto& [name, pitch] : {std::pair{"One", 3.0f}, {"Two", 4.0f}, {"Three", 5.0f}}) {
            groups.push_back(std::make_shared<TPrickingIronGroup>(false));
            groups.back()->editPrickingIron().setName(QString::fromLatin1(name));
            groups.back()->editPrickingIron().setPitch(pitch);
        }
        QByteArray bytes = prickingIronFileBytes(groups);
        if (!withIds)
            bytes = QString::fromUtf8(bytes).remove(QRegularExpression(QStringLiteral(R"(,"id":"[^"]*")"))).toUtf8();
        ASSERT_EQ(bytes.contains("\"id\""), withIds);
        writeFileAtomically(prickingIronFilePath(dir.path()), bytes);
    }
    QString reread() const { return described(Window(dir.path()).groups); }

    QTemporaryDir dir;
};

using Change = std::function<void(Window&)>;

// Windows a and b read the file, make their changes, and close in the order
// given: what the one closing last was told, and the file the first wrote.
std::pair<QString, QByteArray> closeInOrder(const QString& folder, const Change& a, const Change& b,
                                            bool aClosesFirst) {
    Window first(folder);
    Window last(folder);
    (aClosesFirst ? a : b)(first);
    (aClosesFirst ? b : a)(last);
    EXPECT_TRUE(first.file.save(first.groups).isEmpty());
    QByteArray firstWrote = readWholeFile(prickingIronFilePath(folder));
    return {last.file.save(last.groups), std::move(firstWrote)};
}

TEST_F(PrickingIronSharedFile, EitherCloseOrderLeavesTheSameFile) {
    const struct {
        const char* name;
        Change a;
        Change b;
        const char* expected;
        // What a window closing last is told when it is the one named here
        // ('a' or 'b'); the other is told nothing, as is every window of a
        // case without such a note.
        char toldWindow;
        const char* told;
    } cases[] = {
        {"nothing changed", [](Window&) {}, [](Window&) {}, "One 3, Two 4, Three 5"},
        {"one adds, the other edits", [](Window& w) { w.add("Four"); }, [](Window& w) { w.setPitch("Two", 3.5f); },
         "One 3, Two 3.5, Three 5, Four 4"},
        {"both add, at different places", [](Window& w) { w.add("Four"); },
         [](Window& w) {
             w.add("Five");
             std::rotate(w.groups.begin(), w.groups.end() - 1, w.groups.end());
         },
         "Five 4, One 3, Two 4, Three 5, Four 4"},
        {"one renames, the other edits another iron", [](Window& w) { w.rename("Two", "Deux"); },
         [](Window& w) { w.setPitch("Three", 6.0f); }, "One 3, Deux 4, Three 6"},
        {"one renames an iron, the other sets its pitch", [](Window& w) { w.rename("Two", "Deux"); },
         [](Window& w) { w.setPitch("Two", 3.5f); }, "One 3, Deux 3.5, Three 5"},
        {"one renames and edits an iron, the other sets its pitch",
         [](Window& w) {
             w.rename("Two", "Deux");
             w.setWidth("Deux", 1.5f);
         },
         [](Window& w) { w.setPitch("Two", 3.5f); }, "One 3, Deux 3.5, Three 5"},
        {"one renames an iron and adds one of its old name, the other sets its pitch",
         [](Window& w) {
             w.rename("Two", "Deux");
             w.add("Two");
         },
         [](Window& w) { w.setPitch("Two", 3.5f); }, "One 3, Deux 3.5, Three 5, Two 4"},
        {"one reorders, the other edits",
         [](Window& w) { std::rotate(w.groups.begin(), w.groups.begin() + 2, w.groups.end()); },
         [](Window& w) { w.setPitch("One", 2.0f); }, "Three 5, One 2, Two 4"},
        {"both set one value alike", [](Window& w) { w.setPitch("Two", 3.5f); },
         [](Window& w) { w.setPitch("Two", 3.5f); }, "One 3, Two 3.5, Three 5"},
        {"one deletes an iron, the other edits another", [](Window& w) { w.remove("Two"); },
         [](Window& w) { w.setPitch("One", 2.5f); }, "One 2.5, Three 5"},
        {"both delete one iron", [](Window& w) { w.remove("Two"); }, [](Window& w) { w.remove("Two"); },
         "One 3, Three 5"},
        {"one deletes an iron the other edited", [](Window& w) { w.remove("Three"); },
         [](Window& w) { w.setPitch("Three", 6.0f); }, "One 3, Two 4, Three 6", 'a',
         "\"Three\" that this window deleted was changed in another window"},
        {"one deletes an iron the other renamed", [](Window& w) { w.remove("Two"); },
         [](Window& w) { w.rename("Two", "Deux"); }, "One 3, Deux 4, Three 5", 'a',
         "\"Deux\" that this window deleted was changed in another window"},
        {"one deletes, the other adds", [](Window& w) { w.remove("Two"); }, [](Window& w) { w.add("Six"); },
         "One 3, Three 5, Six 4"},
    };
    for (const auto& c : cases)
        for (const bool withIds : {true, false})
            for (const bool aClosesFirst : {true, false}) {
            const std::string name = std::string(c.name) + (aClosesFirst ? ", a closes first" : ", b closes first") +
                                     (withIds ? "" : ", older file");
            writeThreeIrons(withIds);
            const QString told = closeInOrder(dir.path(), c.a, c.b, aClosesFirst).first;
            EXPECT_EQ(reread().toStdString(), c.expected) << name;
            const char lastWindow = aClosesFirst ? 'b' : 'a';
            if (c.told && c.toldWindow == lastWindow)
                EXPECT_TRUE(told.contains(QString::fromUtf8(c.told))) << name << ": " << told.toStdString();
            else
                EXPECT_TRUE(told.isEmpty()) << name << ": " << told.toStdString();
        }
}

// One value changed in both windows to different values: the window that
// closes last keeps its own, is told the other window's value, and finds the
// other window's file in a copy.
TEST_F(PrickingIronSharedFile, OneValueChangedInBothKeepsTheLastClosersAndTellsTheOther) {
    const QString copy = QDir(dir.path()).filePath(QStringLiteral("prickingirons_kept.vekcp"));
    const struct {
        const char* name;
        Change a;
        Change b;
        const char* aClosesLast;  // the file then
        const char* bClosesLast;
        const char* toldA;        // what a is told of b's value when a closes last
        const char* toldB;
    } cases[] = {
        {"both rename one iron", [](Window& w) { w.rename("Two", "Deux"); }, [](Window& w) { w.rename("Two", "Dos"); },
         "One 3, Deux 4, Three 5", "One 3, Dos 4, Three 5", "name \"Dos\"", "name \"Deux\""},
        {"both set one pitch", [](Window& w) { w.setPitch("Two", 3.5f); }, [](Window& w) { w.setPitch("Two", 3.0f); },
         "One 3, Two 3.5, Three 5", "One 3, Two 3, Three 5", "pitch 3 mm", "pitch 3.5 mm"},
    };
    for (const auto& c : cases)
        for (const bool aClosesFirst : {true, false}) {
            const std::string name = std::string(c.name) + (aClosesFirst ? ", a closes first" : ", b closes first");
            writeThreeIrons();
            const auto [told, firstWrote] = closeInOrder(dir.path(), c.a, c.b, aClosesFirst);
            EXPECT_EQ(reread().toStdString(), aClosesFirst ? c.bClosesLast : c.aClosesLast) << name;
            EXPECT_TRUE(told.contains(QString::fromUtf8(aClosesFirst ? c.toldB : c.toldA))) << name << ": "
                                                                                             << told.toStdString();
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(copy))) << name << ": " << told.toStdString();
            EXPECT_EQ(readWholeFile(copy), firstWrote) << name;
            QFile::remove(copy);
        }
}

// Two windows that started without an iron file each made the built-in set:
// one set is written, with what either added.
TEST_F(PrickingIronSharedFile, TwoFreshStartsKeepOneBuiltInSet) {
    const auto start = [&] {
        auto w = std::make_unique<Window>(dir.path());
        addSystemPrickingIrons(w->groups, false);
        w->file.noteStarted(w->groups);
        return w;
    };
    const auto other = start();
    const auto self = start();
    other->add("Other's");
    other->file.save(other->groups);
    self->add("Mine");
    self->file.save(self->groups);
    TPrickingIronGroups expected;
    addSystemPrickingIrons(expected, false);
    EXPECT_EQ(reread().toStdString(), (described(expected) + QStringLiteral(", Mine 4, Other's 4")).toStdString());
}

// An iron file the other window left that cannot be read, wholly or in part,
// is kept aside; the groups that read are merged, and the user is told.
TEST_F(PrickingIronSharedFile, AnUnreadableFileOfTheOtherWindowIsKeptAsideAndReported) {
    const QString path = prickingIronFilePath(dir.path());
    const QString aside = QDir(dir.path()).filePath(QStringLiteral("prickingirons_unreadable.vekcp"));
    const QByteArray good = R"({"iron":{"nm":"Four","bt":"D","p":"3","w":"1","h":"2","a":"0"}})";
    const struct {
        const char* name;
        QByteArray written;
        const char* expected;
    } cases[] = {
        {"not JSON", "{\"pricking_iron_groups\":[", "One 3, Two 3.5, Three 5"},
        {"one group malformed",
         R"({"pricking_iron_groups":[{"iron":{"nm":"bad"}},)" + good + "]}", "One 3, Two 3.5, Three 5, Four 3"},
    };
    for (const auto& c : cases) {
        writeThreeIrons();
        Window self(dir.path());
        self.setPitch("Two", 3.5f);
        writeFileAtomically(path, c.written);
        const QString message = self.file.save(self.groups);
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(aside))) << c.name << ": " << message.toStdString();
        EXPECT_EQ(readWholeFile(aside), c.written) << c.name;
        EXPECT_EQ(reread().toStdString(), c.expected) << c.name;
    }
}

}  // namespace
