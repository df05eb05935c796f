#pragma once

#include <string>
#include <vector>

// A directory of its own under the system's temporary directory, removed with
// everything in it when the object goes.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "/" + relative; }

    // Each creates what it names inside the tree; failures end the test.
    void File(const std::string& relative, const std::string& content = "");
    void Directory(const std::string& relative);
    void Link(const std::string& relative, const std::string& target);

    // The names in a directory of the tree, in byte order.
    std::vector<std::string> Names(const std::string& relative = ".") const;
    std::string Read(const std::string& relative) const;

private:
    std::string m_root;
};
