// Where the tests and benchmarks find the repository and the build: the
// bundled data under the repository's root, the built programs and the saves
// the build writes under the build folder. The two paths are compiled into
// source_dir.cpp alone, so that every other test file compiles the same in
// every checkout and a compiler cache shares it between them.
//
// InSourceDir puts a test in the repository root while the object lives, and
// back where it was afterwards: the bundled data names its textures by Data/
// paths relative to the root, where the game runs, while ctest runs each test
// in the build folder.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

// The repository's root and the build folder, neither ending in "/".
const char* SourceDir();
const char* BinaryDir();
// A path under the repository's root or the build folder: SourceDir() + "/" + relative.
std::string SourcePath(const std::string& relative);
std::string BinaryPath(const std::string& relative);

class InSourceDir {
public:
    InSourceDir() {
        if (char* cwd = getcwd(nullptr, 0)) {
            m_old = cwd;
            std::free(cwd);
        }
        m_ok = !m_old.empty() && chdir(SourceDir()) == 0;
    }
    ~InSourceDir() {
        if (m_ok) (void)chdir(m_old.c_str());
    }
    InSourceDir(const InSourceDir&) = delete;
    InSourceDir& operator=(const InSourceDir&) = delete;

    bool Ok() const { return m_ok; }

private:
    std::string m_old;
    bool m_ok = false;
};
