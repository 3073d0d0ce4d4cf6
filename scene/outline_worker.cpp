/*
 * Runs outline and shadow volume jobs on one background thread, in the order queued. The caller
 * fills the list with Queue, publishes it with Start, may wait for single jobs, and ends the round
 * with Finish. The counters m_started and m_done, guarded by the mutex, carry the progress, and
 * one condition variable wakes both sides.
 */
#include "scene/internal/outline_worker.h"

#include "scene/model_instance.h"

COutlineWorker::~COutlineWorker() {
    if (!m_thread.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

// Takes no lock, so call it only while the worker has no job left to take: before Start or after
// Finish.
std::int32_t COutlineWorker::Queue(CModelInstance* instance, std::int32_t volume) {
    m_jobs.push_back({instance, volume});
    return static_cast<std::int32_t>(m_jobs.size() - 1);
}

void COutlineWorker::Start() {
    if (m_jobs.empty()) return;
    if (!m_thread.joinable()) m_thread = std::thread([this] { Run(); });
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_started = m_jobs.size();
    }
    m_changed.notify_all();
}

void COutlineWorker::WaitFor(std::int32_t job) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // Jobs finish in order, so job 2 is done once m_done reaches 3. A job that Start has not
    // published would be waited for without end.
    m_changed.wait(lock, [&] { return m_done > static_cast<std::size_t>(job); });
}

void COutlineWorker::Finish() {
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_done == m_started; });
        m_started = m_done = 0;
    }
    for (const Job& job : m_jobs) job.instance->ForgetQueuedJobs();
    m_jobs.clear();
}

void COutlineWorker::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [&] { return m_stop || m_done < m_started; });
        // A stop request is obeyed only here, so the destructor's join waits for every started
        // job.
        if (m_done == m_started) return; // stopping with nothing left
        // The queue does not change while jobs are handed out.
        const Job job = m_jobs[m_done];
        lock.unlock();
        if (job.volume < 0) job.instance->MakeQueuedOutline();
        else job.instance->MakeQueuedShadowVolume(job.volume);
        lock.lock();
        // Counted only after the job has run, and under the lock, so a woken waiter sees its
        // results.
        ++m_done;
        m_changed.notify_all();
    }
}

COutlineWorker& OutlineWorker() {
    static COutlineWorker worker;
    return worker;
}
