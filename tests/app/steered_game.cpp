/*
 * Steers a child process through a Unix stream socket, one command line out and the answer's lines
 * back until "end". The constructor listens first, then starts the program and accepts its
 * connection; after that Ask, Input, Picture, Frames and Window all pass through Command, which
 * sends and then collects lines from ReadLine. Ask hands its lines to ReadState, which splits each
 * with Tokens and picks values by key through Fields into a GameState. The connection's state is
 * m_socket: once it is -1, Command sends nothing and returns false. m_frame follows the frame
 * number of the last Ask or Frames answer that gave one.
 */
#include "tests/app/steered_game.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The words of an answer's line: plain words, and texts in double quotes
// with \" \\ and \n inside (the quotes dropped).
std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ') {
            ++i;
            continue;
        }
        std::string token;
        if (line[i] == '"') {
            // Example: the line text "Say \"hi\"" window 3 4 gives the five tokens text, Say "hi",
            // window, 3 and 4, so spaces inside quotes do not split.
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    // Only n is translated, to a line break; any other character after a backslash
                    // stands for itself, which covers \" and \\.
                    token += line[i] == 'n' ? '\n' : line[i];
                } else {
                    token += line[i];
                }
            }
            // Steps over the closing quote. When the line ends before one, i merely passes the end
            // and the outer loop stops.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ') token += line[i++];
        }
        // An empty quoted text is pushed too, so that the tokens behind it keep their positions
        // for Word.
        tokens.push_back(token);
    }
    return tokens;
}

// The tokens of a line read by key: the tokens after a key's own.
class Fields {
public:
    explicit Fields(std::vector<std::string> tokens) : m_tokens(std::move(tokens)) {}
    const std::string& Word(std::size_t i) const {
        // A static string, because the result is a reference and must outlive the call when the
        // index is past the end.
        static const std::string none;
        return i < m_tokens.size() ? m_tokens[i] : none;
    }
    // The n-th token after the first token equal to key.
    const std::string& After(const std::string& key, std::size_t n = 1) const {
        // Starts at 1, so the line's kind is never taken for a key.
        for (std::size_t i = 1; i < m_tokens.size(); ++i)
            if (m_tokens[i] == key) return Word(i + n);
        // A missing key is noted here and the empty word returned, by asking for an index past the
        // end. Callers need not check each value; ReadState asks Ok once per line.
        m_ok = false;
        return Word(m_tokens.size());
    }
    double Number(const std::string& key, std::size_t n = 1) const {
        const std::string& word = After(key, n);
        std::istringstream in(word);
        // The classic locale reads "0.5" with a point whatever the test's global locale is.
        in.imbue(std::locale::classic());
        double v = 0.0;
        if (!(in >> v)) m_ok = false;
        return v;
    }
    // Only the word 1 is true. Another word gives false without making the line count as unread; a
    // missing key does, through After.
    bool Flag(const std::string& key) const { return After(key) == "1"; }
    Point3 At(const std::string& key) const { return {Number(key, 1), Number(key, 2), Number(key, 3)}; }
    Pixel Window(const std::string& key = "window") const { return {Number(key, 1), Number(key, 2)}; }
    bool Ok() const { return m_ok; }

private:
    std::vector<std::string> m_tokens;
    // Mutable since the const readers record a failure in it. It never returns to true, so one bad
    // value marks the whole line.
    mutable bool m_ok = true;
};

bool HoldsPart(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "at PX PY", or none ("behind").
std::optional<Pixel> ReadPixel(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string word;
    Pixel p;
    // The line "behind" has no numbers after its word, so the extraction fails and the result is
    // none.
    if (!(in >> word >> p.x >> p.y) || word != "at") return std::nullopt;
    return p;
}

} // namespace

// A living character returns at once; the first dead one is kept only as a fallback. With a dead
// "guard" listed before a living one, the living one is returned. The pointer leads into
// characters, so it holds only while this state and that list stay unchanged.
const GameCharacter* GameState::Find(const std::string& name) const {
    const GameCharacter* dead = nullptr;
    for (const GameCharacter& c : characters) {
        if (c.name != name) continue;
        if (!c.dead) return &c;
        if (!dead) dead = &c;
    }
    return dead;
}

const GameAnswer* GameState::AnswerHolding(const std::string& part) const {
    for (const GameAnswer& a : answers)
        if (HoldsPart(a.text, part)) return &a;
    return nullptr;
}

bool GameState::ShowsText(const std::string& part) const {
    for (const GameText& t : texts)
        if (HoldsPart(t.text, part)) return true;
    return false;
}

const GameButton* GameState::Button(const std::string& label) const {
    for (const GameButton& b : buttons)
        if (b.label == label) return &b;
    return nullptr;
}

const GameMarker* GameState::Marker(const std::string& name) const {
    for (const GameMarker& m : markers)
        if (m.name == name) return &m;
    return nullptr;
}

GameState ReadState(const std::vector<std::string>& lines) {
    GameState s;
    for (const std::string& line : lines) {
        const Fields f(Tokens(line));
        const std::string& kind = f.Word(0);
        if (kind == "frame") {
            s.frame = std::stoll(f.Word(1));
        } else if (kind == "mode") {
            // Taken from the raw line, not the tokens, so a mode of several words stays whole: 5
            // is the length of "mode" and its space.
            s.mode = line.size() > 5 ? line.substr(5) : std::string();
        } else if (kind == "button") {
            s.buttons.push_back({f.Word(1), f.Window()});
        } else if (kind == "game") {
            s.inGame = true;
            s.game = f.Word(1);
        } else if (kind == "hud") {
            s.hudShown = f.Flag("shown");
            s.health = f.Number("health");
            s.paint = f.Number("paint");
            s.money = static_cast<int>(f.Number("money"));
            s.skill = f.After("skill");
        } else if (kind == "camera") {
            s.eye = f.At("eye");
            s.look = f.At("look");
            s.follows = f.After("follows");
        } else if (kind == "character") {
            GameCharacter c;
            c.name = f.Word(1);
            c.at = f.At("at");
            c.height = f.Number("height");
            c.health = f.Number("health");
            c.hurt = f.Number("hurt");
            c.dead = f.Flag("dead");
            c.awake = f.Flag("awake");
            c.control = f.After("control");
            c.view = f.Flag("view");
            c.shows = f.Flag("shows");
            c.window = f.Window();
            s.characters.push_back(c);
        } else if (kind == "damage") {
            GameDamage d;
            d.name = f.Word(1);
            d.amount = f.Number("amount");
            d.from = f.At("from");
            d.marked = f.Flag("marked");
            d.view = f.Flag("view");
            s.damage.push_back(d);
        } else if (kind == "dialogue") {
            s.dialogue = true;
            s.speaker = f.Word(1);
            s.prompt = f.Word(2);
        } else if (kind == "answer") {
            s.answers.push_back({f.Word(1), f.Window(), f.Flag("panel")});
        } else if (kind == "text") {
            s.texts.push_back({f.Word(1), f.Window()});
        } else if (kind == "marker") {
            s.markers.push_back({f.Word(1), f.After("on"), f.At("at"), f.Flag("view"), f.Window()});
        } else if (kind == "thing") {
            s.things.push_back({f.Word(1), f.At("at"), f.Number("height"), f.Number("radius"), f.Flag("spent")});
        } else {
            s.unread.push_back(line);
            continue;
        }
        // The entry already stored stays, with zero or empty values where a key was missing; the
        // line is listed as unread besides, so a test can see that the state is incomplete.
        if (!f.Ok()) s.unread.push_back(line);
    }
    return s;
}

SteeredGame::SteeredGame(const TempDir& dir, const std::vector<std::string>& settings, const std::string& folder,
                         const std::string& errorName) {
    m_socketPath = dir.File("control.sock");
    // bind fails on a path that already exists, so a socket file left there must go first.
    unlink(m_socketPath.c_str());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The >= keeps one byte for the terminating zero, which the copy below includes by its + 1.
    // This and the next early return leave m_socket at -1, so Steering is false.
    if (m_socketPath.size() >= sizeof address.sun_path) {
        ADD_FAILURE() << "the socket's path is too long: " << m_socketPath;
        return;
    }
    std::memcpy(address.sun_path, m_socketPath.c_str(), m_socketPath.size() + 1);
    // SOCK_CLOEXEC keeps the descriptor out of programs the test starts by exec; the accepted
    // connection gets the same flag.
    m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listener, 1) != 0) {
        ADD_FAILURE() << "no socket at " << m_socketPath << ": " << std::strerror(errno);
        return;
    }
    std::vector<std::string> all = settings;
    all.push_back("KEST_CONTROL=" + m_socketPath);
    m_process = StartGame(all, dir, errorName, false, folder);
    // The program connects at start-up; it may end first (a failed start).
    while (!GameEnded(m_process)) {
        pollfd p{m_listener, POLLIN, 0};
        // The wait is cut into 200 ms pieces so that GameEnded is asked again between them;
        // otherwise a program that ends before connecting would leave the test waiting.
        if (poll(&p, 1, 200) > 0) {
            m_socket = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            break;
        }
    }
}

SteeredGame::~SteeredGame() {
    if (m_process.pid > 0 && !m_process.ended) Finish();
    if (m_listener >= 0) close(m_listener);
    if (!m_socketPath.empty()) unlink(m_socketPath.c_str());
}

bool SteeredGame::ReadLine(std::string& line) {
    for (;;) {
        // A read may bring part of a line or several lines, so the rest waits in m_pending. With
        // "frame 3\nen" pending, this returns "frame 3" and keeps "en"; once "d\n" is read, the
        // next line is "end".
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        if (m_socket < 0) return false;
        char buffer[65536];
        const ssize_t n = read(m_socket, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // Zero means that the other side closed, below zero an error. Both end the connection for
        // good, and a last line without its line break is not returned.
        if (n <= 0) {
            close(m_socket);
            m_socket = -1;
            return false;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
    }
}

// The closing "end" is not put in the answer, so success with no lines is possible and differs
// from failure. On false, answer may hold the lines that came before the connection went.
bool SteeredGame::Command(const std::string& line, std::vector<std::string>& answer) {
    answer.clear();
    if (m_socket < 0) return false;
    const std::string text = line + "\n";
    // Without MSG_NOSIGNAL, sending to a program that has gone would raise SIGPIPE and by default
    // kill the test; here send fails instead.
    if (send(m_socket, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size())) return false;
    for (std::string got; ReadLine(got);) {
        if (got == "end") return true;
        answer.push_back(got);
    }
    return false;
}

GameState SteeredGame::Ask() {
    std::vector<std::string> lines;
    if (!Command("ask", lines)) return GameState();
    GameState state = ReadState(lines);
    // A state without a frame line keeps its -1 and must not overwrite the last known count.
    if (state.frame >= 0) m_frame = state.frame;
    return state;
}

bool SteeredGame::Input(const std::string& event) {
    std::vector<std::string> lines;
    // An accepted event is answered by "end" alone; any line before it counts as a refusal.
    return Command("input " + event, lines) && lines.empty();
}

bool SteeredGame::Picture(const std::string& path) {
    std::vector<std::string> lines;
    return Command("picture " + path, lines) && lines.empty();
}

bool SteeredGame::Frames(int n) {
    std::vector<std::string> lines;
    if (!Command("frames " + std::to_string(n), lines) || lines.empty()) return false;
    std::istringstream in(lines[0]);
    std::string word;
    in >> word >> m_frame;
    return word == "frame";
}

std::optional<Pixel> SteeredGame::Window(double x, double y) {
    std::ostringstream line;
    // Keeps the decimal point a point and large numbers free of grouping marks, which would break
    // the command's words.
    line.imbue(std::locale::classic());
    line << "window " << x << " " << y;
    std::vector<std::string> lines;
    if (!Command(line.str(), lines) || lines.empty()) return std::nullopt;
    return ReadPixel(lines[0]);
}

std::optional<Pixel> SteeredGame::Window(const Point3& p) {
    std::ostringstream line;
    line.imbue(std::locale::classic());
    line << "window " << p.x << " " << p.y << " " << p.z;
    std::vector<std::string> lines;
    if (!Command(line.str(), lines) || lines.empty()) return std::nullopt;
    return ReadPixel(lines[0]);
}

GameRun SteeredGame::Finish() {
    // The connection is closed before the wait, since its closing is what tells the program to
    // end. Setting -1 afterwards keeps a later call from closing a descriptor number that may by
    // then belong to something else.
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    return FinishGame(m_process);
}
