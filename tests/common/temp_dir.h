// A fresh folder under the system's temporary folder, removed with its
// contents when the object goes.
#pragma once

#include <map>
#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in "/".
    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + name; }
    // Writes bytes into a file of the folder (folders on the way are made).
    std::string Write(const std::string& name, const std::string& bytes) const;
    static std::string Read(const std::string& path);
    // The files of a folder (not below it): name -> bytes.
    using Files = std::map<std::string, std::string>;
    static Files FilesIn(const std::string& folder);
    // Makes the folder hold exactly these files, whatever it held.
    static void PutFiles(const std::string& folder, const Files& files);

private:
    std::string m_path;
};
