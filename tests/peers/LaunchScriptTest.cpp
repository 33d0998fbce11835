// The play command's launcher keeps the peers' logs (the analytics log holds e-mail addresses) and the
// accounts in folders of this user only, also when an earlier run left them open to others.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

unsigned Mode(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

}  // namespace

TEST(LaunchScript, PeersLogFolderIsForThisUserOnly) {
    const fs::path home = fs::temp_directory_path() / ("zorva-launch-" + std::to_string(::getpid()));
    fs::remove_all(home);
    const fs::path emptyBuild = home / "build";
    fs::create_directories(emptyBuild);
    for (const bool existing : {false, true}) {
        const fs::path state = home / (existing ? "state-old" : "state-new"), data = home / (existing ? "data-old" : "data-new");
        if (existing) {
            fs::create_directories(state / "zorva" / "peers");
            fs::permissions(state / "zorva", fs::perms(0755));
            fs::permissions(state / "zorva" / "peers", fs::perms(0755));
        }
        // The build holds none of the programs, so the script stops after preparing its folders.
        const std::string command = "XDG_STATE_HOME='" + state.string() + "' XDG_DATA_HOME='" + data.string() +
                                    "' bash '" ZORVA_SOURCE_DIR "/scripts/launch.sh' '" + emptyBuild.string() +
                                    "' >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        EXPECT_EQ(WEXITSTATUS(status), 2) << "a missing program";
        EXPECT_EQ(Mode(state / "zorva" / "peers"), 0700u) << existing;
        EXPECT_EQ(Mode(state / "zorva"), 0700u) << existing;
        EXPECT_EQ(Mode(data / "zorva"), 0700u) << existing;
    }
    fs::remove_all(home);
}
