/*
 * Runs nested Qt event loops, either for a fixed time or until a condition holds, and queues work
 * for the main loop.
 */
#include "platform/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

void PumpEvents(unsigned ms) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(ms), &loop, &QEventLoop::quit);
    loop.exec();
}

bool PumpUntil(const std::function<bool()>& done, unsigned timeoutMs) {
    if (done()) return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() >= timeoutMs) loop.quit();
    });
    // The condition is polled every 2 ms, so the loop can run up to that long past the moment it
    // becomes true or times out.
    poll.start(2);
    loop.exec();
    return done();
}

void PostToLoop(std::function<void()> task) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}
