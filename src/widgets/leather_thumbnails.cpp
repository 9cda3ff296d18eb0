/*
 * Runs a first-in, first-out queue on one worker thread: ask appends a job and wakes run, which
 * takes the front job under FMutex, then decodes and reports it with the lock released.
 */
#include "widgets/leather_thumbnails.h"

#include "library/catalog_model.h"

TLeatherThumbnails::TLeatherThumbnails(std::function<void(TResult)> done)
    : FDone(std::move(done)), FThread([this] { run(); }) {}

TLeatherThumbnails::~TLeatherThumbnails() {
    {
        const std::lock_guard lock(FMutex);
        // Set under the lock, so the worker cannot test its wait condition just before and then
        // sleep through the wake-up.
        FStopping = true;
        FWaiting.clear();
    }
    FWake.notify_all();
    FThread.join();
}

void TLeatherThumbnails::ask(std::shared_ptr<const TStoredPicture> from, int height) {
    {
        const std::lock_guard lock(FMutex);
        FWaiting.push_back({std::move(from), height});
    }
    FWake.notify_one();
}

void TLeatherThumbnails::dropWaiting() {
    const std::lock_guard lock(FMutex);
    FWaiting.clear();
}

void TLeatherThumbnails::run() {
    for (;;) {
        TResult result;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
            if (FStopping)
                return;
            // Taken out under the lock, so ask and dropWaiting never have to wait for a decode.
            result.from = std::move(FWaiting.front().from);
            result.height = FWaiting.front().height;
            FWaiting.pop_front();
        }
        try {
            result.thumbnail = TVek_Catalog::decodeThumbnail(*result.from, result.height);
        } catch (...) {
            result.error = std::current_exception();
        }
        try {
            FDone(std::move(result));
        } catch (...) {
            // It could not be handed on (no memory left): that entry stays
            // without its picture, and the worker goes on.
        }
    }
}
