// The stack of game modes. Modes never switch themselves: they file a
// request (change the top, push a new mode, pop the top), and the stack
// carries it out in its update, after the top mode's own update returned.
// The newest request of a frame replaces any earlier one not yet carried
// out. The stack owns every mode on it and the pending one. Popping the last
// mode sets the quit flag the frame loop polls, declared at the end.
#pragma once

#include <list>
#include <string>

class CApplication;
class CGameMode;

class CModeStack {
public:
    CModeStack();
    // Drops every mode left (see DropAllModes).
    virtual ~CModeStack();
    CModeStack(const CModeStack&) = delete;
    CModeStack& operator=(const CModeStack&) = delete;

    // The top mode's Draw; true for an empty stack.
    virtual bool Draw();
    // The top mode's Update, then every pending command. False when the top
    // mode's Update, a Leave or an Enter fails; the stack is then left as
    // far as the command got.
    virtual bool Update(float dt);

    // Offers a mode to replace the top. On an empty stack (or for no mode)
    // nothing happens and the caller keeps the mode.
    void RequestChange(CGameMode* mode);
    // Offers a mode to put over the top; the covered mode stays alive.
    void RequestPush(CGameMode* mode);
    // Drops the top; a pending mode is deleted. Nothing on an empty stack.
    void RequestPop();

    // Every mode still on the stack, top first, gets Leave (its result does
    // not matter) and is deleted; so is the pending mode.
    void DropAllModes();

    CGameMode* Top() const { return m_modes.empty() ? nullptr : m_modes.back(); }
    int Count() const { return static_cast<int>(m_modes.size()); }
    int PendingCommand() const { return m_pendingCommand; }
    CGameMode* PendingMode() const { return m_pendingMode; }

    enum : int { kNone = 0, kChange = 1, kPush = 2, kPop = 3 };

protected:
    // What each mode put on top gets as its owner (the application sets it).
    CApplication* application = nullptr;

private:
    friend CModeStack* ModeStackOf(const CApplication* application);

    bool CarryOut(int command);
    void Offer(CGameMode* mode, int command);

    std::list<CGameMode*> m_modes; // the last is the top
    int m_pendingCommand = kNone;
    CGameMode* m_pendingMode = nullptr;
};

// The stack that an application is. CApplication derives from CModeStack,
// but the layers below the program never see it, so modes and their buttons,
// which hold the application, file their requests through this. Null for
// null or for an application no live stack belongs to.
CModeStack* ModeStackOf(const CApplication* application);

// The frame loop runs until the quit flag is set: by the quit message that
// closing the window posts, by a failing frame step, or by the mode stack
// when its last mode is popped. The pass that sets it still finishes.
void RequestQuit();
bool QuitRequested();
// Only for a fresh frame loop (tests run several in one process).
void ClearQuitRequest();

// Why a frame step fails, for the frame loop's failure box: a mode whose
// Enter, Leave or Update is about to return false may say why, and the box
// shows it on the lines under the loop's own text. The loop takes it once.
void NoteStepFailure(const std::string& cause);
std::string TakeStepFailure();
