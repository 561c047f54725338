/*
 * Runs tools/install-packages on made-up machines and checks its exit status and messages. A
 * machine is a list of features, each put into scratch("bin") as a small shell script, and that
 * folder is the script's whole PATH. A program whose feature is left out is therefore missing, as
 * apt-get is for a bare "root".
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "tests/support/host.h"

namespace {

// The script runs with nothing on its PATH but stand-ins, of which apt-get and sudo only echo.
TEST(InstallPackages, InstallsWhatIsMissingOrSaysWhat) {
    // Feature, then the program's name and its script. For "has one", dpkg-query reports by its
    // third argument, the package asked about.
    const std::map<std::string, std::pair<std::string, std::string>> stand_ins = {
        {"root", {"id", "echo 0"}},
        {"user", {"id", "echo 1000"}},
        {"has all", {"dpkg-query", "echo installed"}},
        {"has one", {"dpkg-query", "[ $3 = one ] && echo installed || echo not-installed"}},
        {"apt", {"apt-get", "echo apt-get $*"}},
        {"sudo", {"sudo", "echo sudo $*"}},
    };
    const struct {
        Words machine;
        int status;
        std::string says;
    } cases[] = {
        {{"root", "has all", "apt"}, 0, "^$"},
        {{"root", "has one", "apt"}, 0, "packages: two\n.*\napt-get [^\n]*install[^\n]*s two\n$"},
        {{"user", "has one", "apt", "sudo"}, 0, "\nsudo [^\n]*install[^\n]*s two\n$"},
        {{"user", "has one", "apt"}, 1, "as root, run: apt-get install two\n$"},
        {{"root", "has one"}, 1, "no apt.*: two\n$"},
        {{"root"}, 0, "No apt.*: one two\n$"},
    };
    // A comment, a blank line and a download entry stand among the packages; the expected messages
    // name just one and two.
    const std::string list = write_file(scratch("list"), "# a list\none\n\ntwo\ndownload three\n");

    for (const auto& [machine, status, says] : cases) {
        SCOPED_TRACE(testing::PrintToString(machine));
        // Programs of the previous machine would otherwise stay and hide what this one lacks.
        std::filesystem::remove_all(scratch("bin"));
        const auto provide = [](const std::string& name, const std::string& script) {
            std::filesystem::permissions(
                write_file(scratch("bin/" + name), "#!/bin/sh\n" + script + "\n"),
                std::filesystem::perms::owner_all);
        };
        for (const std::string name : {"sed", "grep", "env"}) {
            // command -p searches the system's default path, since the PATH in force holds none of
            // the real programs.
            provide(name, "exec $(command -pv " + name + ") \"$@\"");
        }
        for (const std::string& feature : machine) {
            provide(stand_ins.at(feature).first, stand_ins.at(feature).second);
        }

        const Finished run =
            run_program({"env", "PATH=" + scratch("bin"), "tools/install-packages", list});
        EXPECT_EQ(run.status, status);
        EXPECT_THAT(run.out + run.err, testing::ContainsRegex(says));
    }
}

}  // namespace
