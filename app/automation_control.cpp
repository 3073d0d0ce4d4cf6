/*
 * Lets an outside run drive the program in lock step with the frame loop. Serve works between
 * frames: it first pays the answer owed for finished frames, then hands each line it reads to
 * Answer until a request for frames sets m_until and gives control back to the loop. Once the
 * channel can no longer be read or written, Serve asks for the program's quit.
 */
#include "app/automation_control.h"

#include "app/application.h"
#include "app/automation_answers.h"
#include "app/program.h"
#include "modes/play_report.h"
#include "platform/automation.h"
#include "platform/msgbox.h"
#include "shell/mode_stack.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

// The words of a line, split at blanks.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(" \t", at)) != std::string::npos) {
        // At the last word end is npos: substr takes the rest, and the next search finds nothing
        // and ends the loop.
        const std::size_t end = line.find_first_of(" \t", at);
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The whole word has to be a number: "12" reads, "12x" does not.
bool ReadNumber(const std::string& word, float& out) {
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

} // namespace

bool CAutomationControl::Start(const std::string& path) {
    std::string why;
    if (m_channel.Connect(path, &why)) return true;
    ShowMessageBox("The run to steer the program at " + path + " cannot be reached: " + why + ".", "KEST_CONTROL",
                   MB_OK);
    return false;
}

bool CAutomationControl::Answer(const std::string& line, long long framesMade, std::string& answer) {
    const std::vector<std::string> words = Words(line);
    const std::string command = words.empty() ? std::string() : words[0];
    if (command == "ask" && words.size() == 1) {
        answer = StateAnswer(framesMade, TheApplication());
    } else if (command == "input") {
        const std::size_t event = line.find("input") + 5;
        AutomationSettings::InputEvent e;
        if (ParseInputEvent(line.substr(event), e)) FeedInputEvent(e);
        else answer = "error the event does not read: " + line.substr(event) + "\n";
    } else if (command == "window" && (words.size() == 3 || words.size() == 4)) {
        float p[3] = {};
        bool read = true;
        for (std::size_t i = 1; i < words.size(); ++i) read = read && ReadNumber(words[i], p[i - 1]);
        Vec2 at;
        if (!read) answer = "error the point does not read: " + line + "\n";
        else if (PlayWindowPoint(p[0], p[1], words.size() == 4 ? &p[2] : nullptr, at))
            answer = "at " + FormatNumber(at.x) + " " + FormatNumber(at.y) + "\n";
        else answer = "behind\n";
    } else if (command == "picture" && words.size() >= 2) {
        // Cut from the line, not from the split words, so a file name keeps the blanks inside it.
        m_picture = line.substr(line.find(words[1]));
    } else if (command == "frames" && words.size() == 2) {
        long long n = -1;
        const auto [end, ec] = std::from_chars(words[1].data(), words[1].data() + words[1].size(), n);
        if (ec != std::errc() || end != words[1].data() + words[1].size() || n < 0) {
            answer = "error the frame count does not read: " + words[1] + "\n";
        } else if (n > 0) {
            // Asked at frame 10, "frames 5" sets m_until to 15 and FrameDue holds until 15 frames
            // are made. "frames 0" has nothing to wait for and is answered at once below.
            m_until = framesMade + n;
            m_framesAsked = true;
            return false;
        } else {
            answer = "frame " + std::to_string(framesMade) + "\n";
        }
    } else {
        answer = "error no such command: " + line + "\n";
    }
    return true;
}

std::string CAutomationControl::TakePicturePath() {
    std::string path;
    // The swap empties m_picture, so one request covers one frame.
    path.swap(m_picture);
    return path;
}

void CAutomationControl::Serve(long long framesMade) {
    // Relies on FrameDue having held Serve back until the count was reached; nothing here compares
    // it with m_until.
    if (m_framesAsked) {
        m_framesAsked = false;
        m_channel.Write("frame " + std::to_string(framesMade) + "\nend\n");
    }
    std::string line;
    while (m_channel.ReadLine(line)) {
        std::string answer;
        // Returning here passes by the RequestQuit below, which is only for a failed read or
        // write.
        if (!Answer(line, framesMade, answer)) return;
        if (!m_channel.Write(answer + "end\n")) break;
    }
    RequestQuit();
}
