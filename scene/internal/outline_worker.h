// The thread that makes the frame's model outlines while the window thread
// draws the passes before them. The scene draw queues every model instance
// it will outline (CModelInstance::PrepareOutline, on the window thread,
// with the eye and box the outline pass will hand it) and starts the
// worker; the worker makes each queued instance's strokes in queue order,
// and the outline pass waits for an instance's job before it draws that
// instance's strokes. Making them ahead changes nothing in them: the
// instance's outline cache keeps what each job made from, and a draw whose
// eye, box, weight or vertices differ from that makes its strokes anew.
//
// The queue holds no instance beyond the frame: Finish (the end of the
// outline pass) waits for every job and empties it. While a job is queued
// or running the window thread leaves that instance's outline cache alone;
// the vertices, the description and the outline weight stand still while a
// frame is drawn. The worker owns its thread; the process's one worker
// stops it at exit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

class CModelInstance;

class COutlineWorker {
public:
    COutlineWorker() = default;
    ~COutlineWorker(); // stops the thread, after the jobs it was given
    COutlineWorker(const COutlineWorker&) = delete;
    COutlineWorker& operator=(const COutlineWorker&) = delete;

    // Adds a job before Start; returns its place in the queue.
    std::int32_t Queue(CModelInstance* instance);
    // Hands the queued jobs to the thread (made on first use).
    void Start();
    // Until job number job is done.
    void WaitFor(std::int32_t job);
    // Until every job is done; then the queue is emptied and each queued
    // instance forgets its job.
    void Finish();

private:
    void Run();

    std::vector<CModelInstance*> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_started = 0; // jobs handed to the thread
    std::size_t m_done = 0;    // jobs finished, in queue order
    bool m_stop = false;
    std::thread m_thread;
};

// The process's worker (window thread only).
COutlineWorker& OutlineWorker();
