// The thread that builds the frame's model shadow volumes and makes its
// model outlines while the window thread draws the passes before them. The
// scene draw queues every shadow volume of a model the light passes will
// build (CModelInstance::PrepareShadowVolume, for the light and caps mode
// the shadow pass will hand it), then every model instance it will outline
// (CModelInstance::PrepareOutline, with the eye and box the outline pass
// will hand it), and starts the worker; the worker does the jobs in queue
// order, and a shadow pass or the outline pass waits for an instance's job
// before it draws what the job made. Making them ahead changes nothing in
// them: a queued volume is the record the draw would have built and serves
// only a draw for its light and caps mode, and the instance's outline cache
// keeps what each job made from, and a draw whose eye, box, weight or
// vertices differ from that makes its strokes anew.
//
// The queue holds no instance beyond the frame: Finish (the end of the
// outline pass) waits for every job and empties it. While a job is queued
// or running the window thread leaves that instance's outline cache and
// the volume being built alone;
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

    // Adds a job before Start: the instance's queued outline, or its queued
    // shadow volume of that number (0 or more); returns its place in the
    // queue.
    std::int32_t Queue(CModelInstance* instance, std::int32_t volume = -1);
    // Hands the queued jobs to the thread (made on first use).
    void Start();
    // Until job number job is done.
    void WaitFor(std::int32_t job);
    // Until every job is done; then the queue is emptied and each queued
    // instance forgets its jobs.
    void Finish();

private:
    void Run();

    struct Job {
        CModelInstance* instance;
        std::int32_t volume; // below 0: the outline
    };
    std::vector<Job> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_started = 0; // jobs handed to the thread
    std::size_t m_done = 0;    // jobs finished, in queue order
    bool m_stop = false;
    std::thread m_thread;
};

// The process's worker (window thread only).
COutlineWorker& OutlineWorker();
