#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "TempTree.h"

namespace {

// The program itself, with its own streams, file system and clock; its
// journals go into the tree.
int RunProgram(const std::string& arguments, const TempTree& tree) {
    const std::string command = "XDG_STATE_HOME='" + tree.Path("state") + "' '" + KADRIX_CLI + "' " + arguments +
                                " </dev/null >'" + tree.Path("out") + "' 2>'" + tree.Path("err") + "'";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%d.%m.%Y", &local);
    return text;
}

TEST(CliProgram, RunsWithItsStreamsAndTheClockAndExitsWithTheStatus) {
    TempTree tree;
    tree.Directory("Urlaub");
    tree.File("Urlaub/a.jpg");
    const std::string before = Today();
    EXPECT_EQ(RunProgram("--log='" + tree.Path("log") + "' '" + tree.Path("Urlaub") + "'", tree), 0);
    const std::string after = Today();

    EXPECT_EQ(tree.Names("Urlaub"), std::vector<std::string>{"Urlaub00000.jpg"});
    EXPECT_EQ(tree.Read("err"), "SCAN COMPLETED!\n");
    const std::string out = tree.Read("out");
    EXPECT_NE(out.find("\t0000 - DONE:  a.jpg -> Urlaub00000.jpg\n"), std::string::npos) << out;
    const std::string log = tree.Read("log");
    const std::string start = "-------------------------------- START ";
    EXPECT_TRUE(log.rfind(start + before + ", ", 0) == 0 || log.rfind(start + after + ", ", 0) == 0) << log;

    EXPECT_EQ(RunProgram("--start=-1 '" + tree.Path("Urlaub") + "'", tree), 2);
    EXPECT_EQ(tree.Read("err"), "kadrix-cli: option '--start' takes a NUMBER from 0 to 2000000000, not '-1'\n");
    EXPECT_EQ(tree.Read("out"), "");

    EXPECT_EQ(RunProgram("--version", tree), 0);
    EXPECT_EQ(tree.Read("out"), "kadrix-cli 1.0.0.1\n");
}

}  // namespace
