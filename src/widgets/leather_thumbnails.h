#pragma once

#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class TStoredPicture;

// The leather list's thumbnails decoded on a thread of their own, one picture
// at a time, so that the window keeps answering while a shop of photographs
// is shown and no more than one picture's pixels are held at once. Each
// result goes to done on the worker's thread; done hands it on to the
// window's thread. No exception leaves the worker: why a picture did not
// read comes with its result.
class TLeatherThumbnails {
public:
    struct TResult {
        std::shared_ptr<const TStoredPicture> from;
        int height = 0;
        QImage thumbnail;
        std::exception_ptr error;  // why it did not read; null when it did
    };

    explicit TLeatherThumbnails(std::function<void(TResult)> done);
    // Drops what waits and waits for the picture under way.
    ~TLeatherThumbnails();
    TLeatherThumbnails(const TLeatherThumbnails&) = delete;
    TLeatherThumbnails& operator=(const TLeatherThumbnails&) = delete;

    // The thumbnail of from at that height, after those asked before.
    void ask(std::shared_ptr<const TStoredPicture> from, int height);
    // Forgets what has not begun; the picture under way still comes.
    void dropWaiting();

private:
    struct TJob {
        std::shared_ptr<const TStoredPicture> from;
        int height = 0;
    };
    void run();

    std::function<void(TResult)> FDone;
    std::mutex FMutex;
    std::condition_variable FWake;
    std::deque<TJob> FWaiting;
    bool FStopping = false;
    std::thread FThread;  // started last, once the rest is there
};
