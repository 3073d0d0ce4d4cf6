/*
 * Checks the platform layer against a live window: the GL context's buffer bits, what becomes of
 * GL objects when the window is recreated, the translation of SDL events and fed input into
 * Win32-style messages and key states, the quit message and the cursor count. Input tests push or
 * feed events, drain them with PlatformPeekMessage until it returns false, then read the key
 * states. The message queue, key states and cursor count outlive a single test, so tests empty or
 * release what they depend on first, or measure from the value they find.
 */
#include "platform/gl.h"
#include "platform/internal/link_probe.h"
#include "platform/keys.h"
#include "platform/window.h"
#include "tests/common/gl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

TEST(LinkProbe, RegistrarThatNobodyReferencesRan) { EXPECT_TRUE(LinkProbeMarked()); }

class WindowTest : public GLTest {};

TEST_F(WindowTest, ClearsToAColourWithAlphaAndStencilBits) {
    GLint alpha = 0, stencil = 0, depth = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alpha);
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    glGetIntegerv(GL_DEPTH_BITS, &depth);
    EXPECT_EQ(alpha, 8);
    EXPECT_EQ(stencil, 8);
    // Depth may be deeper than 24 bits, but alpha and stencil must be exactly 8.
    EXPECT_GE(depth, 24);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // GL reads alpha back as 1.0 from a buffer without alpha bits, so the 255 below would not
    // reveal a missing alpha plane; the bit count above does.
    auto px = testgl::ReadPixel(400, 300);
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[2], 0);
    EXPECT_EQ(px[3], 255);
}

TEST_F(WindowTest, GLObjectsDoNotSurviveRecreation) {
    GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glEndList();
    ASSERT_TRUE(glIsList(list));
    ASSERT_TRUE(testgl::RecreateWindow());
    // The old name is looked up in the new context, so false means display lists are not carried
    // over and must be built again after a recreation.
    EXPECT_FALSE(glIsList(list));
}

TEST_F(WindowTest, PushedEventsBecomeWindowMessagesAndKeyStates) {
    // A key still held from an earlier test would satisfy the non-zero checks below by itself.
    PlatformReleaseAllKeys();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_F11;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so the same struct can be changed and pushed again. Left
    // shift is checked below through the general VK_SHIFT.
    e.key.keysym.scancode = SDL_SCANCODE_LSHIFT;
    SDL_PushEvent(&e);
    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = -3;
    m.motion.y = 17;
    SDL_PushEvent(&m);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.clicks = 2;
    SDL_PushEvent(&b);

    bool sawF11 = false, sawMove = false, sawDouble = false;
    PlatformMessage msg;
    while (PlatformPeekMessage(msg)) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F11) sawF11 = true;
        // -3 is stored as 0xFFFD in the low word, so it must be read as a signed 16-bit number to
        // compare equal.
        if (msg.message == WM_MOUSEMOVE && static_cast<std::int16_t>(LoWord(msg.lParam)) == -3 &&
            HiWord(msg.lParam) == 17)
            sawMove = true;
        if (msg.message == WM_LBUTTONDBLCLK) sawDouble = true;
    }
    EXPECT_TRUE(sawF11);
    EXPECT_TRUE(sawMove);
    EXPECT_TRUE(sawDouble);
    // 0xFF80 is -128 as a signed 16-bit value: the sign bit says the key is down and the low bit
    // is clear. The exact value is fixed here, while the checks below ask only for non-zero.
    EXPECT_EQ(PlatformGetKeyState(VK_F11), static_cast<std::int16_t>(0xFF80));
    EXPECT_NE(PlatformGetKeyState(VK_SHIFT), 0);
    EXPECT_NE(PlatformGetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(PlatformGetKeyState('A'), 0);
    PlatformReleaseAllKeys();
}

// Scripted input gives the key and button states and the messages the
// window system's own events would, a button at the last position fed;
// while input is scripted the window system's keys, pointer, buttons and
// focus changes are dropped.
TEST_F(WindowTest, FedInputActsAsTheWindowsOwnAndScriptedInputShutsOutTheRest) {
    PlatformMessage msg;
    while (PlatformPeekMessage(msg)) {}
    PlatformReleaseAllKeys();
    // Another window on the display may have taken the focus before now.
    PlatformSetFocus(true);
    PlatformSetInputScripted(true);
    // The state field stays 0, so when this same event is pushed again at the end, its type alone
    // has to make it a press.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&key);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    // If this motion to (0, 0) got through, it would add a sixth input message and break the count
    // below.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    SDL_PushEvent(&motion);

    PlatformFeedKey(VK_SPACE, true);
    PlatformFeedPointer(60, 265);
    PlatformFeedButton(0, true);
    PlatformFeedButton(2, false);
    PlatformFeedButton(0, true, true); // the second press of a double click
    // Button 0 is the left and button 2 the right. Button messages carry the last fed point, (60,
    // 265), and the release of button 2 is reported though no press came before it.
    const PlatformMessage expected[] = {{WM_KEYDOWN, VK_SPACE, 0},
                                        {WM_MOUSEMOVE, 0, MakeLParam(60, 265)},
                                        {WM_LBUTTONDOWN, 0, MakeLParam(60, 265)},
                                        {WM_RBUTTONUP, 0, MakeLParam(60, 265)},
                                        {WM_LBUTTONDBLCLK, 0, MakeLParam(60, 265)}};
    // Window messages (moves, activation) may come between; input ones may not.
    std::vector<PlatformMessage> input;
    // In the Win32 numbering the range from WM_KEYDOWN (0x100) to WM_MBUTTONDBLCLK (0x209) also
    // holds WM_SYSCOMMAND (0x112), which has to be left out by name.
    while (PlatformPeekMessage(msg))
        if (msg.message >= WM_KEYDOWN && msg.message <= WM_MBUTTONDBLCLK && msg.message != WM_SYSCOMMAND)
            input.push_back(msg);
    // The sizes must match before the loop, which indexes both lists with one counter.
    ASSERT_EQ(input.size(), std::size(expected)) << "the window system's own input was dropped";
    for (std::size_t i = 0; i < input.size(); ++i) {
        EXPECT_EQ(input[i].message, expected[i].message) << i;
        EXPECT_EQ(input[i].wParam, expected[i].wParam) << i;
        EXPECT_EQ(input[i].lParam, expected[i].lParam) << i;
    }
    EXPECT_NE(PlatformGetKeyState(VK_SPACE), 0);
    EXPECT_NE(PlatformGetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(PlatformGetKeyState('A'), 0);
    EXPECT_TRUE(PlatformHasFocus());
    PlatformFeedKey(VK_SPACE, false);
    EXPECT_EQ(PlatformGetKeyState(VK_SPACE), 0);

    PlatformSetInputScripted(false);
    // The queue was emptied above, so an 'A' seen now comes from this second push.
    SDL_PushEvent(&key);
    bool sawA = false;
    while (PlatformPeekMessage(msg)) sawA = sawA || (msg.message == WM_KEYDOWN && msg.wParam == 'A');
    EXPECT_TRUE(sawA) << "unscripted again";
    PlatformReleaseAllKeys();
}

TEST_F(WindowTest, PostedQuitMessageComesBackWithItsCode) {
    PlatformMessage msg;
    // The quit message is expected from the very first peek below, so anything still waiting must
    // go first.
    while (PlatformPeekMessage(msg)) {}
    PlatformPostQuitMessage(3);
    ASSERT_TRUE(PlatformPeekMessage(msg));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

// Shows and hides nest: the cursor shows while its display count is 0 or
// more, so a hide answering a show leaves the cursor as an earlier screen
// left it, shown or hidden.
TEST_F(WindowTest, TheCursorShowsWhileItsDisplayCountIsNotBelowZero) {
    const int start = PlatformCursorDisplayCount();
    // Each count is an offset from start, since the display count may not be 0 on entry. The steps
    // add up to 0, which leaves the count as it was found.
    const struct {
        bool show;
        int count;
    } steps[] = {{true, 1}, {false, 0}, {false, -1}, {true, 0}, {false, -1}, {false, -2}, {true, -1}, {true, 0}};
    for (const auto& step : steps) {
        EXPECT_EQ(PlatformShowCursorNested(step.show), start + step.count);
        EXPECT_EQ(PlatformCursorDisplayCount(), start + step.count);
        // SDL_QUERY reads the cursor state without changing it. With start at 0, the show that
        // goes from -2 to -1 must still leave the cursor hidden.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE, start + step.count >= 0) << step.count;
    }
}
