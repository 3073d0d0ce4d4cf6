// The line channel of a run that steers the program from outside
// (KEST_CONTROL): a Unix stream socket that the run listens on and the
// program connects to at start-up. Both sides write text lines ending in a
// line feed; what the lines say is the program's concern (app/), this layer
// only carries them. Reads block: the program waits for the run between
// frames, which keeps the two in lock step.
//
// Ownership: the channel owns its socket and closes it when it goes, which
// the run reads as the end of the channel. Window thread only.
#pragma once

#include <string>

class CControlChannel {
public:
    CControlChannel() = default;
    ~CControlChannel();
    CControlChannel(const CControlChannel&) = delete;
    CControlChannel& operator=(const CControlChannel&) = delete;

    // Connects to the socket at path; false (with the system's reason in
    // *error when given) when there is none or it refuses.
    bool Connect(const std::string& path, std::string* error = nullptr);
    bool Connected() const { return m_socket >= 0; }
    // The next line without its line feed (a carriage return before it is
    // dropped too); waits for it. False at the end of the channel or on a
    // failed read, after which the channel is closed.
    bool ReadLine(std::string& line);
    // Writes the whole text; false (the channel closed) when the run has
    // gone. A run that went never stops the program with a signal.
    bool Write(const std::string& text);
    void Close();

private:
    int m_socket = -1;
    std::string m_pending; // read past the last line handed out
};
