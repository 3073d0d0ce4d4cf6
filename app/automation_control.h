// A run steering the program from outside (KEST_CONTROL): the program
// connects to the socket the run listens on (platform/control_channel.h)
// and, between frames, does what the run's lines say, answering each with
// lines of its own and the line "end":
//   ask                    the state, as the player would see it (app/automation_answers.h)
//   input EVENT            one KEST_INPUT event without its frame number
//                          ("keydown W", "move 400 300", "buttondown right"),
//                          fed as the window's own event before the next
//                          frame's messages are read; an empty answer
//   window X Y [Z]         where the game's world point shows in the
//                          window of the frame drawn next, where a click
//                          fed now lands ("at PX PY", or "behind");
//                          without Z the ground's point there
//   frames N               N frames are made, then "frame COUNT" answers
//                          (COUNT frames made since the program started)
//   picture FILE           the next frame made is written to FILE as a PNG,
//                          as KEST_SCREENSHOTS writes one; an empty answer
// A line that does not read answers "error" and what was wrong. Until the
// run asks for frames the program waits for it: the two go in lock step,
// and with KEST_FIXED_DT every run of the same lines plays the same. When
// the run goes (the end of the channel), the program ends in order, as on
// a quit. The frame loop, its messages and its input path are those of an
// unsteered run; the window's own input is ignored, as under KEST_INPUT.
//
// Ownership: the program entry owns the one control (program.cpp) while
// the frame loop runs; it owns its channel. Window thread only.
#pragma once

#include "platform/control_channel.h"

#include <string>

class CAutomationControl {
public:
    // Connects to the run's socket; false, after a box naming it and why,
    // when there is none.
    bool Start(const std::string& path);
    // Whether the frame loop may make its next frame: the run's frames are
    // not all made, or the run has gone.
    bool FrameDue(long long framesMade) const { return !m_channel.Connected() || framesMade < m_until; }
    // Answers the frames asked for once they are made, then does what the
    // run's lines say until it asks for frames; asks for the program's quit
    // when the run has gone.
    void Serve(long long framesMade);
    // The file the frame being made is to be written to, once: empty when
    // the run asked for none.
    std::string TakePicturePath();

private:
    // The answer of one line; false for "frames", whose answer waits for
    // the frames.
    bool Answer(const std::string& line, long long framesMade, std::string& answer);

    CControlChannel m_channel;
    long long m_until = 0;     // the frame count the run asked to reach
    bool m_framesAsked = false; // their answer is owed
    std::string m_picture;      // the next frame's picture goes there
};
