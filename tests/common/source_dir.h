// Puts a test in the repository root while the object lives, and back where
// it was afterwards: the bundled data names its textures by Data/ paths
// relative to the root, where the game runs, while ctest runs each test in
// the build folder.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

class InSourceDir {
public:
    InSourceDir() {
        if (char* cwd = getcwd(nullptr, 0)) {
            m_old = cwd;
            std::free(cwd);
        }
        m_ok = !m_old.empty() && chdir(KEST_SOURCE_DIR) == 0;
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
