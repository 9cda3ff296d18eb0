#include "io/project_file.h"
#include "io/project_file_pieces.h"
#include "io/shape_text_limits.h"

#include "i18n/messages.h"
#include "io/export_progress.h"
#include "core/atomic_file.h"
#include "core/mapped_file.h"
#include "model/draw_pallet.h"
#include "geometry/geometry_routines.h"
#include "model/intersection_upkeep.h"
#include "core/json_read.h"
#include "model/shape_ids.h"
#include "model/vek_path_json.h"
#include "model/vek_path_stream.h"
#include "core/json_stream.h"
#include "core/version.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this many shapes one thread writes them all.
constexpr int kShapesPerThread = 256;
// Below twice this many shapes handed on at once, no reading thread is started.
constexpr int kShapesPerReadingThread = 64;
// Shapes the reading threads take at a time: a thread the system keeps
// waiting leaves the rest of the batch to the others.
constexpr qsizetype kShapesPerTake = 16;

}  // namespace

// ---- Writing ------------------------------------------------------------------------

JsonObject projectToJsonObject(const TShapeList& doc, const TBackdropList& backdrops) {
    JsonObject meta;
    meta.insert(QStringLiteral("file_type"), kProjectFileType);
    meta.insert(QStringLiteral("version"), tesvano::kProgramVersion);
    meta.insert(QStringLiteral("memo"), doc.Memo());

    JsonArray layers;
    layers.reserve(doc.Layers().size());
    for (int id : doc.Layers()) {
        JsonObject layer;
        layer.insert(QStringLiteral("id"), id);
        layer.insert(QStringLiteral("chk"), boolText(doc.GetlayerVisible(id)));
        layer.insert(QStringLiteral("nam"), doc.GetLayerName(id));
        layer.insert(QStringLiteral("indp"), boolText(doc.GetIsIndependentLayer(id)));
        layers.append(std::move(layer));
    }

    JsonArray shapes;
    shapes.reserve(std::size_t(doc.count()));
    for (const TVek_Path& shape : doc)
        shapes.append(toJsonObject(shape));

    JsonArray images;
    for (const std::shared_ptr<TBackdrop>& image : backdrops)
        if (image)
            images.append(image->ToJson());

    JsonArray pages;
    for (const TPrintPage& page : doc.printPages()) {
        JsonObject p;
        p.insert(QStringLiteral("offset"), pointFToJson(page.offset));
        p.insert(QStringLiteral("target"), page.target);
        p.insert(QStringLiteral("scalepos"), page.scalePos);
        pages.append(std::move(p));
    }

    JsonObject root;
    root.insert(QStringLiteral("meta"), std::move(meta));
    root.insert(QStringLiteral("layers"), std::move(layers));
    root.insert(QStringLiteral("shapes"), std::move(shapes));
    root.insert(QStringLiteral("backdrops"), std::move(images));
    root.insert(QStringLiteral("printareas"), std::move(pages));
    return root;
}

namespace {

// Shapes per piece of the shapes' text when several threads write it: small
// enough that the pieces written while the first ones go to the file stay
// a small part of it.
constexpr int kShapesPerPiece = 1024;
// Pieces per writing thread that may be made ahead of the one going to the
// file: enough to keep the threads busy, never the whole text.
constexpr int kPiecesAhead = 2;

// Hands the shapes' objects as text to put, in consecutive pieces in
// document order, the pieces separated by commas: each shape's text depends
// on that shape alone, so the pieces in order give the bytes of the whole
// array written in one go. With many shapes the pieces are written on
// several threads while earlier ones are handed on, and no more than a few
// pieces per thread are made ahead of the one put (a slow disk holds the
// threads back). An error of any piece (a value without JSON
// form) is thrown before put sees that piece.
void writeShapesText(const TShapeList& doc, TFunctionRef<void(QByteArrayView)> put, TProgressReport* progress) {
    const int n = doc.count();
    auto writeRange = [&doc](int from, int to) {
        JsonTextBlocks text;
        for (int i = from; i < to; ++i) {
            if (i > from)
                text.append(QByteArrayView(","));
            text.append(toJsonObject(doc.at(i)));
        }
        return text;
    };
    auto hand = [&put](const JsonTextBlocks& text) {
        for (QByteArrayView block : text.blocks())
            put(block);
    };
    const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    if (threads <= 1 || n < 2 * kShapesPerThread) {
        hand(writeRange(0, n));
        return;
    }
    const int perPiece = std::clamp(n / threads, kShapesPerThread, kShapesPerPiece);
    const int pieces = (n + perPiece - 1) / perPiece;
    int handed = 0;
    makePiecesInOrder<JsonTextBlocks>(
        pieces, threads, kPiecesAhead * threads,
        [&](int p) { return writeRange(p * perPiece, std::min(n, (p + 1) * perPiece)); },
        [&](const JsonTextBlocks& text) {
            if (handed > 0)
                put(QByteArrayView(","));
            hand(text);
            if (progress)
                progress->report(double(++handed) / double(pieces));
            else
                ++handed;
        });
}

// The file's bytes in order: the file around an empty shape array, which
// receives the shapes' text. The key cannot occur earlier: quotation marks
// inside texts are written with a backslash.
void writeProjectText(const TShapeList& doc, const TBackdropList& backdrops, TFunctionRef<void(QByteArrayView)> put,
                      TProgressReport* progress = nullptr) {
    TShapeList frame;
    frame.copyLayersFrom(doc);
    frame.setMemo(doc.Memo());
    frame.printPages() = doc.printPages();
    const QByteArray around = toJsonFileBytes(projectToJsonObject(frame, backdrops));
    static const QByteArray kEmptyShapes = QByteArrayLiteral("\"shapes\":[]");
    const qsizetype at = around.indexOf(kEmptyShapes);
    Q_ASSERT(at >= 0);
    const qsizetype cut = at + kEmptyShapes.size() - 1;
    put(QByteArrayView(around).first(cut));
    writeShapesText(doc, put, progress);
    put(QByteArrayView(around).sliced(cut));
}

}  // namespace

QByteArray projectFileBytes(const TShapeList& doc, const TBackdropList& backdrops) {
    JsonTextBlocks text;
    writeProjectText(doc, backdrops, [&text](QByteArrayView piece) { text.append(piece); });
    return text.toByteArray();
}

void saveProject(const QString& path, const TShapeList& doc, const TBackdropList& backdrops,
                 TProgressReport* progress) {
    // What killed saves left beside the project goes first.
    removeStaleTemporaryFilesBeside(path);
    // The bytes go to the temporary file as they are made; the target is
    // replaced only once all of them were written.
    writeFileAtomicallyInPieces(path,
                                [&](const FilePieceWriter& write) { writeProjectText(doc, backdrops, write, progress); });
}

// ---- Reading ------------------------------------------------------------------------

TProjectReadError::TProjectReadError(const QString& detail)
    : FormatError(i18n::text(QStringLiteral("NotVekCFile"))), detail_(detail) {}

namespace {

// The parts of a file other than shapes and tracing images are a memo,
// layers and print pages: their text is kept for Qt's parser, so one that
// could only hold an overlong text is refused before it is copied.
constexpr qsizetype kMaxSmallPartBytes = qsizetype(32) << 20;

// The message keys of texts beyond the length, by what holds the text.
constexpr const char* kMemo = "ProjectMemoTooLong";
constexpr const char* kLayerName = "ProjectLayerNameTooLong";
constexpr const char* kShapeText = "ProjectShapeTextTooLong";
constexpr const char* kShapeName = "ProjectShapeNameTooLong";
constexpr const char* kFontName = "ProjectFontNameTooLong";
constexpr const char* kPrintPage = "ProjectPrintPageTooLong";

[[noreturn]] void refuseLongText(const char* messageKey) {
    throw TProjectTooLargeError(i18n::text(QLatin1String(messageKey)).arg(kMaxProjectTextLength));
}

void checkTextLength(const QString& text, const char* messageKey) {
    if (text.size() > kMaxProjectTextLength)
        refuseLongText(messageKey);
}

}  // namespace

void refuseOverlongShapeTexts(const TVek_Path& shape) {
    checkTextLength(shape.Text(), kShapeText);
    checkTextLength(shape.Name(), kShapeName);
    checkTextLength(shape.FontFamily(), kFontName);
}

namespace {

void checkFileSize(qint64 bytes) {
    if (bytes > kMaxProjectFileBytes)
        throw TProjectTooLargeError(i18n::text(QStringLiteral("ProjectFileTooLarge"))
                                        .arg((bytes + (1 << 20) - 1) >> 20)
                                        .arg(kMaxProjectFileBytes >> 20));
}

// The memo, layers and print pages judged by the length of their text
// before the stream parser indexes the file (an index four times as large
// as the text): the part that could only hold an overlong text is refused
// up front. A file's shapes are passed over only where shapesToo.
void refuseOversizedParts(QByteArrayView bytes, bool shapesToo) {
    jsonstream::topLevelValueSizes(std::string_view(bytes.data(), std::size_t(bytes.size())),
                                   shapesToo ? std::string_view() : std::string_view("shapes"),
                                   [](std::string_view key, std::size_t size) {
                                       if (qsizetype(size) <= kMaxSmallPartBytes)
                                           return;
                                       if (key == "meta")
                                           refuseLongText(kMemo);
                                       if (key == "layers")
                                           refuseLongText(kLayerName);
                                       if (key == "printareas")
                                           refuseLongText(kPrintPage);
                                   });
}

// Every element of the four arrays must be an object.
QJsonObject elementObject(const QJsonValue& value, const char* array, qsizetype index) {
    if (!value.isObject())
        throw FormatError(QStringLiteral("Element %1 of \"%2\" is not an object").arg(index).arg(QLatin1String(array)));
    return value.toObject();
}

// The array under key, or nothing when the key is missing or holds something else.
std::optional<QJsonArray> optionalArray(const QJsonObject& root, const char* key) {
    const QJsonValue v = jsonread::valueOf(root, QLatin1String(key));
    if (!v.isArray())
        return std::nullopt;
    return v.toArray();
}

void readLayers(const QJsonObject& root, TShapeList& doc) {
    if (const std::optional<QJsonArray> layers = optionalArray(root, "layers")) {
        for (qsizetype i = 0; i < layers->size(); ++i) {
            const QJsonObject jo = elementObject(layers->at(i), "layers", i);
            const int id = jsonread::integer(jo, "id");
            const QString name = jsonread::string(jo, "nam");
            checkTextLength(name, kLayerName);
            const bool visible = jsonread::boolean(jo, "chk");
            const int added = doc.addLayer(id, name, visible);
            if (jo.contains(QLatin1String("indp")))
                doc.SetIsIndependentLayer(added, jsonread::boolean(jo, "indp"));
        }
    }
    if (doc.Layers().empty())
        doc.addLayer(-1);
}

// A hole far outside any drawing (a damaged file) is brought back as a
// 10 mm square at the origin, where the user can find and delete it.
void repairLostHole(TVek_Path& hole) {
    if (!(hole.StoredCenter().x > 1000000.0f))
        return;
    hole.setCenter(TPointF(0.0f, 0.0f));
    TPathData square;
    square.moveTo(TPointF(0.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 0.0f));
    square.lineTo(TPointF(10.0f, 10.0f));
    square.lineTo(TPointF(0.0f, 10.0f));
    square.closePath();
    hole.setData(square);
}

bool isUnevenEllipse(const TVek_Path& s) {
    return s.ShapeType() == shape_kind::Ellipse && std::fabs(double(s.Width()) - double(s.Height())) > 0.01;
}

// The lists between the stream and the document hold read shapes by
// pointer: a large file's shapes are made once, where they are read, and
// neither moved from list to list nor into the document.
using ShapePtr = std::unique_ptr<TVek_Path>;

struct ReadShape {
    ShapePtr shape;
    bool needsNewID = false;
};

// The shapes as the file holds them, read straight from the stream, and the
// first element in file order that could not be read.
struct StreamedShapes {
    std::vector<ShapePtr> shapes;
    std::exception_ptr error;
};

// The part of a read's progress that streaming the shapes takes; the rest is
// putting the document together, its intersections the most of it.
constexpr double kShareOfStreaming = 0.8;

// Shapes whose texts are taken before they are read, on several threads:
// only their texts and read shapes are held, so a batch may be large, and
// the threads wait for one another once a batch.
constexpr qsizetype kShapesPerBatch = 1024;
// Read while later texts are found, a batch is smaller: the threads start on
// it sooner.
constexpr qsizetype kShapesPerPipelinedBatch = 256;
// Batches per reading thread that may be on their way before the thread
// that finds the texts waits: enough to keep the threads busy, never more
// than some megabytes of the file.
constexpr qsizetype kBatchesAhead = 4;

// The file's bytes that a read has gone past and needs no more: their
// memory is handed back while the rest is read, so a large file and its
// shapes are not held whole at the same time.
class ReadPast {
public:
    ReadPast() = default;
    ReadPast(const char* begin, const char* end) : from_(begin), end_(end) {}
    void upTo(const char* here) {
        if (!from_ || here <= from_ || here > end_)
            return;
        // Whole large pages, which the file's memory may be made of: a
        // release that cuts into one splits it.
        const std::uintptr_t page = std::max(std::uintptr_t(sysconf(_SC_PAGESIZE)), kLargePage);
        const std::uintptr_t first = (std::uintptr_t(from_) + page - 1) / page * page;
        // A margin: the parser may look at the bytes just before where it stands.
        const std::uintptr_t last = (std::uintptr_t(here) - 4096) / page * page;
        // In steps of some megabytes: each release is a system call that
        // every reading thread's processor takes part in.
        if (std::uintptr_t(here) < 4096 || last <= first || last - first < kReleaseStep)
            return;
        madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
        from_ = reinterpret_cast<const char*>(last);
    }
private:
    static constexpr std::uintptr_t kReleaseStep = std::uintptr_t(4) << 20;
    static constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    const char* from_ = nullptr;
    const char* end_ = nullptr;
};

// The read has taken every value before here in bytes into shapes.
void passed(const char* here, QByteArrayView bytes, ReadPast& readPast, const TProjectReadContext& context) {
    readPast.upTo(here);
    if (context.progress && here >= bytes.data() && here <= bytes.data() + bytes.size())
        context.progress->report(kShareOfStreaming * double(here - bytes.data()) / double(bytes.size()));
}

// Reads the texts of the "shapes" array's elements as they are handed in,
// in batches on several threads, each text into its own shape, every value
// checked as the stream checks it. The irons are resolved on those threads
// through one resolver, taken in turns: it gives the same iron for a
// reference whatever the order. Text of any element of a batch that the
// stream parser cannot follow is thrown on as NotJson on the handing
// thread, so that Qt decides for the whole file. After the first element
// that fails the rest is only checked.
//
// The threads stay for the whole read and take a few texts at a time from
// the oldest batch that has texts left, so a thread the system keeps
// waiting leaves the rest to the others. Batches are handed back in the
// order they came. Pipelined, the handing thread goes on finding texts
// while earlier batches are read, and takes part only when too many
// batches are on their way; otherwise each batch is read (the handing
// thread taking part) before add() says so, for a caller that hands back
// the bytes it went past.
class ShapeBatches {
public:
    enum class Mode { Pipelined, BatchByBatch };

    ShapeBatches(const TProjectReadContext& context, StreamedShapes& out, Mode mode = Mode::BatchByBatch)
        : out_(out), irons_(context.irons ? *context.irons : noIrons()), style_(context.style), mode_(mode),
          perBatch_(mode == Mode::Pipelined ? kShapesPerPipelinedBatch : kShapesPerBatch) {
        out_ = {};
        current_ = freshBatch();
    }
    ~ShapeBatches() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& w : workers_)
            w.join();
    }
    ShapeBatches(const ShapeBatches&) = delete;
    ShapeBatches& operator=(const ShapeBatches&) = delete;

    // Whether an element has failed: later ones need only be checked.
    bool failed() const { return bool(out_.error); }

    // The bytes the texts handed in from now on lie in: kept until those
    // texts were read, so the caller may read on into other bytes.
    void hold(std::shared_ptr<const std::vector<char>> bytes) {
        held_ = std::move(bytes);
        current_->bytes = held_;
    }

    // The text of the next element, whose bytes must stay until it is read;
    // true when the batch it completed was handed on (batch by batch: read,
    // with every text handed in so far).
    bool add(const jsonstream::ObjectText& text) {
        current_->texts.push_back(text);
        if (qsizetype(current_->texts.size()) < perBatch_)
            return false;
        submit();
        return true;
    }

    // The next element failed with error, unless an earlier one did.
    void fail(std::exception_ptr error) {
        current_->after = std::move(error);
        submit();
    }

    // Hands on what is pending now (batch by batch: reads it).
    void submit() {
        if (current_->texts.empty() && !current_->after)
            return;
        const std::size_t n = current_->texts.size();
        current_->read.resize(n);
        current_->errors.resize(n);
        current_->notJson.assign(n, 0);
        if (workers_.empty() && qsizetype(n) >= 2 * kShapesPerReadingThread)
            startWorkers();
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(current_));
        }
        wake_.notify_all();
        current_ = freshBatch();
        if (mode_ == Mode::BatchByBatch || workers_.empty()) {
            drain();
            return;
        }
        // Handed back as soon as they are read; waited for only when too
        // many are on their way.
        while (!queue_.empty() && (frontDone() || qsizetype(queue_.size()) > kBatchesAhead * qsizetype(workers_.size())))
            handBackFront();
    }

    // Reads everything handed in and waits for it.
    void finish() {
        submit();
        drain();
    }

private:
    struct Batch {
        std::vector<jsonstream::ObjectText> texts;
        std::vector<ShapePtr> read;
        std::vector<std::exception_ptr> errors;
        std::vector<char> notJson;
        std::exception_ptr after;  // of the element after the batch's texts
        std::shared_ptr<const std::vector<char>> bytes;
        std::size_t taken = 0, done = 0;  // texts taken by a thread, and read; under mutex_
    };

    std::unique_ptr<Batch> freshBatch() const {
        auto batch = std::make_unique<Batch>();
        batch->texts.reserve(std::size_t(perBatch_));
        batch->bytes = held_;
        return batch;
    }

    void startWorkers() {
        const int threads = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
        // Pipelined, the handing thread is busy finding texts.
        const int workers = mode_ == Mode::Pipelined ? threads : threads - 1;
        for (int t = 0; t < workers; ++t)
            workers_.emplace_back([this] { serve(); });
    }

    // Under the lock: the next few texts of the oldest batch that has texts left.
    bool take(Batch*& batch, std::size_t& from, std::size_t& to) {
        for (; firstOpen_ < queue_.size(); ++firstOpen_) {
            Batch& b = *queue_[firstOpen_];
            if (b.taken < b.texts.size()) {
                batch = &b;
                from = b.taken;
                to = std::min(b.texts.size(), from + std::size_t(kShapesPerTake));
                b.taken = to;
                return true;
            }
        }
        return false;
    }

    // Reads texts [from, to) of batch outside the lock, then counts them read.
    void readTaken(std::unique_lock<std::mutex>& lock, Batch& batch, std::size_t from, std::size_t to) {
        lock.unlock();
        readRange(batch, from, to);
        lock.lock();
        batch.done += to - from;
        if (batch.done == batch.texts.size())
            done_.notify_all();
    }

    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            Batch* batch = nullptr;
            std::size_t from = 0, to = 0;
            wake_.wait(lock, [&] { return stop_ || take(batch, from, to); });
            if (stop_)
                return;
            readTaken(lock, *batch, from, to);
        }
    }

    bool frontDone() {
        std::lock_guard lock(mutex_);
        return queue_.front()->done == queue_.front()->texts.size();
    }

    // Waits for the oldest batch, reading texts meanwhile, and hands it back.
    void handBackFront() {
        std::unique_ptr<Batch> front;
        {
            std::unique_lock lock(mutex_);
            Batch& first = *queue_.front();
            while (first.done < first.texts.size()) {
                Batch* batch = nullptr;
                std::size_t from = 0, to = 0;
                if (take(batch, from, to))
                    readTaken(lock, *batch, from, to);
                else
                    done_.wait(lock);
            }
            front = std::move(queue_.front());
            queue_.pop_front();
            if (firstOpen_ > 0)
                --firstOpen_;
        }
        handBack(*front);
    }

    void drain() {
        while (!queue_.empty())
            handBackFront();
    }

    void handBack(Batch& batch) {
        if (std::any_of(batch.notJson.begin(), batch.notJson.end(), [](char c) { return c != 0; }))
            throw jsonstream::NotJson{};
        for (std::size_t i = 0; i < batch.texts.size(); ++i) {
            if (batch.errors[i] && !out_.error)
                out_.error = batch.errors[i];
            if (!out_.error)
                out_.shapes.push_back(std::move(batch.read[i]));
        }
        if (batch.after && !out_.error)
            out_.error = batch.after;
    }

    void readRange(Batch& batch, std::size_t from, std::size_t to) {
        TShapeFields fields;
        for (std::size_t i = from; i < to; ++i) {
            try {
                readShape(batch, i, fields);
            } catch (const jsonstream::NotJson&) {
                batch.notJson[i] = 1;
            } catch (...) {
                batch.errors[i] = std::current_exception();
            }
        }
    }

    void readShape(Batch& batch, std::size_t i, TShapeFields& fields) {
        jsonstream::readObjectText(batch.texts[i], [&](jsonstream::od::value object) {
            readShapeFields(object, 3, fields);
            // Caught here, so that the rest of the text is still checked.
            try {
                TPrickingIronRef iron;
                if (!std::as_const(fields)[TShapeFields::Key::Pr].isUndefined()) {
                    std::lock_guard lock(ironsInUse_);
                    iron = resolvePrickingIron(fields, irons_);
                }
                auto shape = std::make_unique<TVek_Path>(-1, style_.color, style_.thickness, style_.dash, -1);
                loadJson(*shape, fields, std::move(iron));
                batch.read[i] = std::move(shape);
            } catch (...) {
                batch.errors[i] = std::current_exception();
            }
        });
    }

    static const TPrickingIronGroups& noIrons() {
        static const TPrickingIronGroups none;
        return none;
    }

    StreamedShapes& out_;
    TPrickingIronResolver irons_;
    std::mutex ironsInUse_;
    const TShapeStyle style_;
    const Mode mode_;
    const qsizetype perBatch_;
    std::shared_ptr<const std::vector<char>> held_;
    std::unique_ptr<Batch> current_;
    // Handed on, oldest first; firstOpen_ is the first with texts no thread took.
    std::deque<std::unique_ptr<Batch>> queue_;
    std::size_t firstOpen_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

// Reads the "shapes" array from the stream: the main thread only takes each
// element's text, which ShapeBatches reads.
void streamShapes(jsonstream::od::value array, const TProjectReadContext& context, StreamedShapes& out,
                  ReadPast& readPast, QByteArrayView bytes) {
    if (!jsonstream::isArray(array)) {
        out = {};
        jsonstream::skip(array, 2);
        return;
    }
    ShapeBatches batches(context, out);
    jsonstream::forEachItem(array, 2, [&](qsizetype index, jsonstream::od::value element) {
        if (batches.failed()) {
            jsonstream::skip(element, 3);
            return;
        }
        if (!jsonstream::isObject(element)) {
            jsonstream::skip(element, 3);
            batches.fail(std::make_exception_ptr(FormatError(
                QStringLiteral("Element %1 of \"%2\" is not an object").arg(index).arg(QLatin1String("shapes")))));
            return;
        }
        if (!batches.add(jsonstream::objectText(element, 3)))
            return;
        // Every value read so far has been taken into shapes.
        const char* here = nullptr;
        if (element.current_location().get(here) == simdjson::SUCCESS)
            passed(here, bytes, readPast, context);
    });
    batches.finish();
}

// Everything of a project file but its shapes is small: those values are
// kept as text for Qt's parser and read as before.
struct StreamedProject {
    QByteArray rest;  // a JSON object of "meta", "layers", "backdrops" and "printareas"
    StreamedShapes shapes;
};

// Streams the project's text; read first, the shapes of its first "shapes"
// key are taken from split instead of from the stream.
void streamProjectText(const QByteArray& bytes, std::size_t readableAfter, const TProjectReadContext& context,
                       ReadPast& readPast, StreamedShapes* split, StreamedProject& project,
                       jsonstream::QtDecides qtDecides) {
    refuseOversizedParts(bytes, split != nullptr);
    jsonstream::readDocument(bytes, readableAfter, [&](jsonstream::od::value root) {
        project = {};
        bool splitTaken = false;
        // The last of repeated keys counts, as for Qt.
        std::map<std::string, QByteArray, std::less<>> parts;
        jsonstream::forEachField(root, 1, [&](std::string_view key, jsonstream::od::value value) {
            if (key == "shapes" && split && !splitTaken) {
                jsonstream::skip(value, 2);  // the empty array left in its place
                project.shapes = std::move(*split);
                splitTaken = true;
            } else if (key == "shapes") {
                streamShapes(value, context, project.shapes, readPast, bytes);
            } else if (key == "meta" || key == "layers" || key == "backdrops" || key == "printareas") {
                const std::string_view json = jsonstream::rawJson(value, 2);
                if (key != "backdrops" && qsizetype(json.size()) > kMaxSmallPartBytes)
                    refuseLongText(key == "meta" ? kMemo : key == "layers" ? kLayerName : kPrintPage);
                parts[std::string(key)] = QByteArray(json.data(), qsizetype(json.size()));
            } else {
                jsonstream::skip(value, 2);
            }
        });
        QByteArray rest = "{";
        for (const auto& [key, json] : parts) {
            if (rest.size() > 1)
                rest += ',';
            rest += '"' + QByteArray::fromStdString(key) + "\":" + json;
        }
        project.rest = rest + '}';
    }, qtDecides);
}

// The project with its shapes array split outside the stream: its elements
// are found by their brackets and each is streamed on its own, then the
// rest of the file, the array left empty, is streamed as a whole. Nothing
// when the file is not written as the program writes it; NotStreamable when
// the stream parser cannot follow it, for the whole file to be streamed.
std::optional<StreamedProject> streamProjectSplit(const QByteArray& bytes, std::size_t readableAfter,
                                                  const TProjectReadContext& context, ReadPast& readPast) {
    const std::optional<std::size_t> open =
        jsonstream::topLevelArrayAt(std::string_view(bytes.constData(), std::size_t(bytes.size())), "shapes");
    if (!open)
        return std::nullopt;
    // Taken before the read goes past it and hands its memory back.
    QByteArray frame = bytes.left(qsizetype(*open)) + "[]";
    StreamedShapes shapes;
    const char* end = nullptr;
    try {
        ShapeBatches batches(context, shapes);
        jsonstream::ObjectItems items(3);
        end = items.scan(bytes.constData() + *open, bytes.constData() + bytes.size(),
                         bytes.constData() + bytes.size() + readableAfter,
                         [&](const jsonstream::ObjectText& text, const char* itemEnd) {
                             if (batches.add(text))
                                 passed(itemEnd, bytes, readPast, context);
                         });
        if (!items.done())
            throw jsonstream::NotJson{};
        batches.finish();
    } catch (const jsonstream::NotJson&) {
        throw jsonstream::NotStreamable();
    }
    const qsizetype after = qsizetype(end - bytes.constData());
    frame.reserve(frame.size() + (bytes.size() - after) + qsizetype(simdjson::SIMDJSON_PADDING));
    frame.append(QByteArrayView(bytes).sliced(after));
    // The frame is no part of the file's bytes: nothing of it to hand back.
    ReadPast none;
    StreamedProject project;
    streamProjectText(frame, 0, context, none, &shapes, project, jsonstream::QtDecides::No);
    return project;
}

// How a file is streamed: a large file's shapes split outside the stream
// first, or the whole file through the stream.
enum class Split { Try, No };

StreamedProject streamProject(const QByteArray& bytes, std::size_t readableAfter, const TProjectReadContext& context,
                              ReadPast* readPast = nullptr, Split split = Split::Try) {
    // Before the text ahead of the shapes is copied or indexed.
    refuseOversizedParts(bytes, false);
    ReadPast none;
    if (split == Split::Try) {
        try {
            if (std::optional<StreamedProject> project =
                    streamProjectSplit(bytes, readableAfter, context, readPast ? *readPast : none))
                return std::move(*project);
        } catch (const jsonstream::NotStreamable&) {
            // What the read went past is gone: the caller reads the file again.
            if (readPast)
                throw;
        }
    }
    StreamedProject project;
    streamProjectText(bytes, readableAfter, context, readPast ? *readPast : none, nullptr, project,
                      readPast ? jsonstream::QtDecides::No : jsonstream::QtDecides::Yes);
    return project;
}

// The shapes judged in file order as the program reads them.
std::vector<ReadShape> judgeShapes(std::vector<ShapePtr>&& read, const TProjectReadContext& context) {
    std::vector<ReadShape> kept;
    TReadIdentifiers identifiers;
    kept.reserve(read.size());
    for (ShapePtr& slot : read) {
        ShapePtr held = std::move(slot);
        TVek_Path& shape = *held;
        refuseOverlongShapeTexts(shape);
        if (context.pallet)
            shape.setPalletIndex(context.pallet->palletIndexForReadShape(shape));
        else if (shape.PalletIndex() < 0)
            shape.setPalletIndex(0);
        if (shape.ShapeType() == shape_kind::Hole) {
            shape.setPalletIndex(TPalletList::kStitchingHole);
            repairLostHole(shape);
        }
        // Judged before the shape is: a dropped shape still counts as seen.
        const bool needsNewID = identifiers.needsNewID(shape.ID());
        if (shape.ShapeType() == shape_kind::Line && isSamePoint(shape.StartPt(), shape.EndPt(), 0.0f))
            continue;
        if (context.convertEllipse && isUnevenEllipse(shape)) {
            // The pieces are new shapes: they take identifiers after the
            // counter has seen every identifier of the file, so no later
            // shape of the file can share one with them.
            for (TVek_Path& piece : context.convertEllipse(shape)) {
                piece.updateId(-1);
                piece.setLayerID(shape.LayerID());
                kept.push_back({std::make_unique<TVek_Path>(std::move(piece)), true});
            }
            continue;
        }
        roundLineCoordinates(shape);
        kept.push_back({std::move(held), needsNewID});
    }
    read.clear();
    return kept;
}

// The file name part of a stored path, whichever separator it was written with.
QString fileNamePart(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

TBackdropList readBackdrops(const QJsonObject& root, const QString& fileName, const TProjectReadContext& context) {
    TBackdropList images;
    const std::optional<QJsonArray> backdrops = optionalArray(root, "backdrops");
    if (!backdrops)
        return images;
    for (qsizetype i = 0; i < backdrops->size(); ++i) {
        const QJsonObject jo = elementObject(backdrops->at(i), "backdrops", i);
        if (!jo.contains(QLatin1String("fullpath")))
            continue;
        const QString storedPath = jsonread::string(jo, "fullpath");
        std::shared_ptr<TBackdrop> image;
        if (jo.contains(QLatin1String("zipbmp"))) {
            image = std::make_shared<TBackdrop>();
            image->setFullPath(fileNamePart(storedPath));
            image->loadJson(jo);
        } else if (context.loadBackdropImage) {
            image = context.loadBackdropImage(fileName, storedPath);
            if (!image)
                continue;
            // The file's placement replaces the one it was added with.
            image->loadJson(jo);
        } else {
            continue;
        }
        images.append(std::move(image));
    }
    return images;
}

void readPrintPages(const QJsonObject& root, TShapeList& doc) {
    const std::optional<QJsonArray> areas = optionalArray(root, "printareas");
    if (!areas)
        return;  // the default page stays
    std::vector<TPrintPage> pages;
    pages.reserve(std::size_t(areas->size()));
    for (qsizetype i = 0; i < areas->size(); ++i) {
        const QJsonObject jo = elementObject(areas->at(i), "printareas", i);
        TPrintPage page;
        page.offset = jsonread::pointF(jo, "offset");
        page.target = jsonread::boolean(jo, "target");
        page.scalePos = jsonread::integer(jo, "scalepos");
        pages.push_back(page);
    }
    if (pages.empty())
        doc.clearPrintPagesInfo();
    else
        doc.printPages() = std::move(pages);
}

TProject readProjectObject(const QJsonObject& root, StreamedShapes&& streamed, const QString& fileName,
                           const TProjectReadContext& context) {
    TProject project;
    TShapeList& doc = project.document;
    // No layer and one default page until the file says otherwise.
    for (int id : std::vector<int>(doc.Layers()))
        doc.deleteLayer(id);
    doc.clearPrintPagesInfo();

    const QJsonValue meta = jsonread::valueOf(root, "meta");
    if (meta.isObject() && meta.toObject().contains(QLatin1String("memo"))) {
        const QString memo = jsonread::string(meta.toObject(), "memo");
        checkTextLength(memo, kMemo);
        doc.setMemo(memo);
    }

    readLayers(root, doc);

    if (streamed.error)
        std::rethrow_exception(streamed.error);
    std::vector<ReadShape> shapes = judgeShapes(std::move(streamed.shapes), context);
    // The counter as updateLastID leaves it after the read: the largest
    // shape, group or mandala identifier of the file.
    TShapeIdCounter counter;
    for (const ReadShape& r : shapes)
        counter.setLastID(std::max({counter.lastID(), r.shape->ID(), r.shape->GroupID(), r.shape->MandalaID()}));
    for (ReadShape& r : shapes)
        if (r.needsNewID)
            r.shape->updateId(counter.newShapeID());
    project.lastID = counter.lastID();
    // Each shape meets the shapes read before it, as it would while reading;
    // identifiers are final, so every entry names its shapes rightly.
    doc.reserve(int(shapes.size()));
    for (ReadShape& r : shapes)
        doc.append(std::move(r.shape));
    shapes.clear();
    if (context.progress)
        context.progress->report(kShareOfStreaming);
    addIntersectionsInDocumentOrder(doc, project.intersections);
    if (context.progress)
        context.progress->report(1.0);

    project.backdrops = readBackdrops(root, fileName, context);
    readPrintPages(root, doc);

    if (context.repairStitchLinks)
        context.repairStitchLinks(doc);
    doc.restoreLayers();
    doc.countNumOfAlwaysShowStitchSimulator();
    doc.setIsChanged(false);
    doc.setLastChangeTime(QDateTime());
    doc.setLastSavedTime(QDateTime());
    doc.setLastOperatedTime(QDateTime());
    return project;
}

}  // namespace

namespace {

// Rethrows the exception being handled as the reader's own: a stream's
// findings as TProjectReadError, the size limit and anything else as they are.
[[noreturn]] void throwAsReadError() {
    try {
        throw;
    } catch (const TProjectTooLargeError&) {
        throw;
    } catch (const jsonstream::NotAnObject&) {
        throw TProjectReadError(QStringLiteral("The file's top level is not a JSON object"));
    } catch (const FormatError& e) {
        throw TProjectReadError(e.message());
    }
}

StreamedProject streamed(const QByteArray& bytes, const TProjectReadContext& context, ReadPast* readPast = nullptr,
                         std::size_t readableAfter = 0, Split split = Split::Try) {
    try {
        return streamProject(bytes, readableAfter, context, readPast, split);
    } catch (const jsonstream::NotStreamable&) {
        throw;
    } catch (...) {
        throwAsReadError();
    }
}

// Bytes of a file read at a time into the window its shapes are split in:
// each piece is split and read while it is still in the processor's
// caches, and a few windows' memory serves the whole file, where a copy of
// the file would take as much fresh memory as the file is large.
constexpr qsizetype kWindowBytes = qsizetype(1) << 20;

// A file read piece by piece into windows of memory. The next piece goes to
// a window whose texts were all read (or a new one), after the unused end of
// the piece before it, so the texts of earlier windows stay while they are
// read on other threads.
class FileWindow {
public:
    explicit FileWindow(const QString& path) : path_(path), file_(path) {}

    // False when the file cannot be read.
    bool open() {
        if (!file_.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        size_ = file_.size();
        buffer_ = freeWindow();
        return fill();
    }
    const char* data() const { return buffer_->data(); }
    const char* end() const { return buffer_->data() + filled_; }
    // Bytes after the text may be read (not used), as the stream parser does.
    const char* readableEnd() const { return buffer_->data() + buffer_->size(); }
    // The window's memory, for whoever reads its texts later to hold.
    std::shared_ptr<const std::vector<char>> bytes() const { return buffer_; }
    // How much of the file lies before the window's end.
    qint64 readUpTo() const { return read_; }
    qint64 size() const { return size_; }
    bool atEnd() const { return read_ >= size_; }

    // Keeps the text from keep on and reads the next piece after it, in a
    // window that nobody else holds; the windows grow when the kept text
    // fills one. False when the file cannot be read or ends early.
    bool next(const char* keep) {
        const qsizetype kept = qsizetype(end() - keep);
        if (kept == window_)
            window_ *= 2;
        std::shared_ptr<std::vector<char>> to = freeWindow();
        std::memcpy(to->data(), keep, std::size_t(kept));
        buffer_ = std::move(to);
        filled_ = kept;
        return fill();
    }

    // Appends the rest of the file after the window's text to out.
    bool readRest(QByteArray& out) {
        const qsizetype at = out.size();
        out.resize(at + qsizetype(size_ - read_));
        out.reserve(out.size() + qsizetype(simdjson::SIMDJSON_PADDING));
        if (!readInto(out.data() + at, size_ - read_))
            return false;
        // A byte past the size it had: it grew while it was read.
        char more = 0;
        if (file_.read(&more, 1) > 0)
            throw FileChangedError(path_);
        return true;
    }

private:
    // A window of the current size held by nobody but this list: its memory
    // is reused rather than taken fresh from the system for every piece.
    std::shared_ptr<std::vector<char>> freeWindow() {
        const std::size_t bytes = std::size_t(window_) + simdjson::SIMDJSON_PADDING;
        for (std::shared_ptr<std::vector<char>>& w : windows_)
            if (w.use_count() == 1 && w != buffer_ && w->size() == bytes)
                return w;
        std::erase_if(windows_, [&](const auto& w) { return w->size() != bytes && w.use_count() == 1; });
        return windows_.emplace_back(std::make_shared<std::vector<char>>(bytes));
    }
    bool fill() {
        return readInto(buffer_->data() + filled_, std::min<qint64>(window_ - filled_, size_ - read_), true);
    }
    bool readInto(char* to, qint64 bytes, bool intoWindow = false) {
        for (qint64 done = 0; done < bytes;) {
            const qint64 n = file_.read(to + done, bytes - done);
            if (n == 0)
                throw FileChangedError(path_);  // shortened while it was read
            if (n < 0)
                return false;
            done += n;
            read_ += n;
            if (intoWindow)
                filled_ += qsizetype(n);
        }
        return true;
    }

    QString path_;
    QFile file_;
    qint64 size_ = 0;
    qint64 read_ = 0;
    qsizetype window_ = kWindowBytes;
    std::vector<std::shared_ptr<std::vector<char>>> windows_;
    std::shared_ptr<std::vector<char>> buffer_;
    qsizetype filled_ = 0;
};

// The project file streamed as streamProjectSplit streams it, its shapes
// array split as it is read piece by piece. Nothing when the file cannot be
// read so or its shapes array starts beyond the first piece; NotStreamable
// when the stream parser cannot follow it.
std::optional<StreamedProject> streamFileInPieces(const QString& fileName, const TProjectReadContext& context) {
    FileWindow window(fileName);
    if (!window.open())
        return std::nullopt;
    const std::optional<std::size_t> open =
        jsonstream::topLevelArrayAt(std::string_view(window.data(), std::size_t(window.end() - window.data())), "shapes");
    if (!open)
        return std::nullopt;
    QByteArray frame = QByteArray(window.data(), qsizetype(*open)) + "[]";
    StreamedShapes shapes;
    const char* p = window.data() + *open;
    try {
        ShapeBatches batches(context, shapes, ShapeBatches::Mode::Pipelined);
        jsonstream::ObjectItems items(3);
        for (;;) {
            batches.hold(window.bytes());
            p = items.scan(p, window.end(), window.readableEnd(),
                           [&](const jsonstream::ObjectText& text, const char*) { batches.add(text); });
            if (items.done())
                break;
            if (window.atEnd())
                throw jsonstream::NotJson{};
            // The window's texts are read on other threads while the next
            // piece is split.
            batches.submit();
            if (context.progress)
                context.progress->report(kShareOfStreaming * double(window.readUpTo()) / double(window.size()));
            if (!window.next(p))
                return std::nullopt;
            p = window.data();
        }
        batches.finish();
    } catch (const jsonstream::NotJson&) {
        throw jsonstream::NotStreamable();
    }
    frame.append(p, qsizetype(window.end() - p));
    if (!window.readRest(frame))
        return std::nullopt;
    ReadPast none;
    StreamedProject project;
    streamProjectText(frame, 0, context, none, &shapes, project, jsonstream::QtDecides::No);
    return project;
}

// streamFileInPieces with the errors of streamed; split tells whether a
// read of the whole file may still split its shapes.
std::optional<StreamedProject> openedInPieces(const QString& fileName, const TProjectReadContext& context,
                                              Split& split) {
    try {
        return streamFileInPieces(fileName, context);
    } catch (const jsonstream::NotStreamable&) {
        split = Split::No;
        return std::nullopt;
    } catch (...) {
        throwAsReadError();
    }
}

TProject assembled(StreamedProject&& project, const QString& fileName, const TProjectReadContext& context) {
    try {
        const QJsonObject rest = jsonread::parseObject(project.rest);
        project.rest.clear();
        return readProjectObject(rest, std::move(project.shapes), fileName, context);
    } catch (const TProjectReadError&) {
        throw;
    } catch (const TProjectTooLargeError&) {
        throw;
    } catch (const UserError& e) {
        throw TProjectReadError(e.message());
    }
}

}  // namespace

TProject readProject(const QByteArray& bytes, const QString& fileName, const TProjectReadContext& context) {
    checkFileSize(bytes.size());
    return assembled(streamed(bytes, context), fileName, context);
}

namespace {

TProject loadProjectFileUnnamed(const QString& fileName, const TProjectReadContext& context) {
    removeStaleTemporaryFilesBeside(fileName);
    checkFileSize(QFileInfo(fileName).size());
    Split split = Split::Try;
    if (std::optional<StreamedProject> project = openedInPieces(fileName, context, split))
        return assembled(std::move(*project), fileName, context);
    StreamedProject project;
    {
        std::optional<TMappedFile> file(std::in_place, fileName, std::size_t(simdjson::SIMDJSON_PADDING));
        const QByteArray bytes = file->bytes();
        if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
            project = streamed(bytes, context);
        } else {
            try {
                ReadPast readPast(file->data(), file->data() + file->size());
                project = streamed(bytes, context, &readPast, file->padding(), split);
            } catch (const jsonstream::NotStreamable&) {
                // Text the stream parser does not take: Qt decides, on the
                // whole file again (what the read went past is gone).
                file.reset();
                file.emplace(fileName, std::size_t(simdjson::SIMDJSON_PADDING));
                project = streamed(file->bytes(), context, nullptr, file->padding(), Split::No);
            }
        }
        // The file's text is not needed while the document is put together.
        }
    return assembled(std::move(project), fileName, context);
}

}  // namespace

TProject loadProjectFile(const QString& fileName, const TProjectReadContext& context) {
    try {
        return loadProjectFileUnnamed(fileName, context);
    } catch (const TProjectTooLargeError& e) {
        // The refusal names the file it speaks of.
        throw TProjectTooLargeError(QStringLiteral("\"%1\": %2").arg(QDir::toNativeSeparators(fileName), e.message()));
    }
}
