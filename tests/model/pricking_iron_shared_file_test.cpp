// Two windows of the program on one data folder: each reads the iron file
// at start and writes its set when it closes. A window that closes later
// keeps what the other wrote in the meantime: irons it added, edited,
// renamed or reordered; where both changed one iron its own change counts,
// and an iron either deleted stays deleted.
#include "core/atomic_file.h"
#include "model/pricking_iron_group.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>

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
    // Irons One (3 mm), Two (4 mm) and Three (5 mm), nothing else.
    void writeThreeIrons() {
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        TPrickingIronGroups groups;
        for (const auto& [name, pitch] : {std::pair{"One", 3.0f}, {"Two", 4.0f}, {"Three", 5.0f}}) {
            groups.push_back(std::make_shared<TPrickingIronGroup>(false));
            groups.back()->editPrickingIron().setName(QString::fromLatin1(name));
            groups.back()->editPrickingIron().setPitch(pitch);
        }
        savePrickingIronGroups(groups, dir.path());
    }
    QString reread() const { return described(Window(dir.path()).groups); }

    QTemporaryDir dir;
};

TEST_F(PrickingIronSharedFile, ALaterShutDownKeepsWhatTheOtherWindowWrote) {
    using Change = std::function<void(Window&)>;
    const struct {
        const char* name;
        Change other;  // the window that closes first
        Change self;   // the window that closes last
        const char* expected;
    } cases[] = {
        {"nothing changed", [](Window&) {}, [](Window&) {}, "One 3, Two 4, Three 5"},
        {"other adds, this edits", [](Window& w) { w.add("Four"); }, [](Window& w) { w.setPitch("Two", 3.5f); },
         "One 3, Two 3.5, Three 5, Four 4"},
        {"other edits, this adds", [](Window& w) { w.setPitch("One", 2.5f); }, [](Window& w) { w.add("Five"); },
         "One 2.5, Two 4, Three 5, Five 4"},
        {"both add", [](Window& w) { w.add("Four"); }, [](Window& w) { w.add("Five"); },
         "One 3, Two 4, Three 5, Five 4, Four 4"},
        {"other renames, this edits another",
         [](Window& w) { w.named("Two")->editPrickingIron().setName(QStringLiteral("Deux")); },
         [](Window& w) { w.setPitch("Three", 6.0f); }, "One 3, Deux 4, Three 6"},
        {"other reorders, this edits",
         [](Window& w) { std::rotate(w.groups.begin(), w.groups.begin() + 2, w.groups.end()); },
         [](Window& w) { w.setPitch("One", 2.0f); }, "Three 5, One 2, Two 4"},
        {"both edit one iron", [](Window& w) { w.setPitch("Two", 3.0f); }, [](Window& w) { w.setPitch("Two", 3.5f); },
         "One 3, Two 3.5, Three 5"},
        {"other deletes an iron this edited", [](Window& w) { w.remove("Three"); },
         [](Window& w) { w.setPitch("Three", 6.0f); }, "One 3, Two 4"},
        {"this deletes an iron the other edited", [](Window& w) { w.setPitch("One", 2.5f); },
         [](Window& w) { w.remove("One"); }, "Two 4, Three 5"},
        {"other deletes, this adds", [](Window& w) { w.remove("Two"); }, [](Window& w) { w.add("Six"); },
         "One 3, Three 5, Six 4"},
    };
    for (const auto& c : cases) {
        writeThreeIrons();
        {
            Window other(dir.path());
            Window self(dir.path());
            c.other(other);
            EXPECT_TRUE(other.file.save(other.groups).isEmpty()) << c.name;
            c.self(self);
            EXPECT_TRUE(self.file.save(self.groups).isEmpty()) << c.name;
        }
        EXPECT_EQ(reread().toStdString(), c.expected) << c.name;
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
