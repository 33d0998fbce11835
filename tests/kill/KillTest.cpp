// A process killed (SIGKILL) at a random moment of a saved-game write, a settings write or a content
// extraction leaves every file old or new and readable, never damaged. The short form runs a few kills
// per write; ZORVA_KILL_LOOPS=200 runs the long form.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "KillVersions.h"
#include "core/Loop.h"
#include "rules/zorva/ZorvaGameCore.h"
#include "io/Files.h"
#include "io/Settings.h"
#include "io/ZipExtractor.h"

// POSIX leaves this declaration to the program. It is passed on so that the writer inherits the
// test's environment.
extern char** environ;
namespace fs = std::filesystem;

namespace {

// Unset gives 12 and "200" gives 200. atoi returns 0 for text that is no number, which is raised
// to 1 so that at least one kill happens.
int Loops() {
    const char* text = std::getenv("ZORVA_KILL_LOOPS");
    return text ? std::max(1, std::atoi(text)) : 12;
}

// Runs the writer, waits until it says it is writing, then kills it after a random delay.
class Writer {
public:
    // Starts the writer with its standard output connected to a pipe. The parent closes its own
    // copy of the write end afterwards; otherwise reading would never see the end of the output
    // once the writer is dead.
    Writer(const std::string& what, const fs::path& folder, bool once) {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // posix_spawn wants mutable char pointers, so the arguments live in local strings, which
        // need to last only until that call returns.
        std::string exe = ZORVA_KILL_WRITER, dir = folder.string(), mode = "once";
        std::vector<char*> argv{exe.data(), const_cast<char*>(what.c_str()), dir.data()};
        if (once) argv.push_back(mode.data());
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&pid_, exe.c_str(), &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    ~Writer() {
        // Wait and Kill reset pid_ to -1, so an ended writer is not reaped twice. The guard
        // matters, because kill with -1 would signal every process the user may signal.
        if (pid_ > 0) Kill();
        ::close(out_);
    }
    void WaitUntilWriting() { ReadLine(); }
    // The next line the writer printed (empty once it has ended).
    std::string ReadLine() {
        // Reads byte by byte, so nothing behind the newline is swallowed and the next call starts
        // exactly at the next line.
        std::string line;
        char c;
        while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // The exit code, or -1 when a signal ended the writer.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // SIGKILL cannot be caught, so the writer runs no destructor and no flush. Waiting for it
    // guarantees that it has stopped touching files before the checks begin.
    void Kill() {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
};

struct Scratch {
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path path = fs::temp_directory_path() / ("zorva-kill-" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(path); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

using Check = void (*)(const fs::path& folder);

// Compares the whole serialized game with both versions the writer may have saved, so a mixture of
// the two fails even if it can be read.
void CheckSavedGame(const fs::path& folder) {
    const auto file = Game::Zorva::ZorvaGameHistory::GetLastSavedGamePath(folder);
    std::shared_ptr<Game::Zorva::ZorvaGameHistory> read;
    ASSERT_NO_THROW(read = Game::Zorva::ZorvaGameHistory::Read(file));
    ASSERT_TRUE(read) << "the saved game is gone";
    const auto bytes = read->Serialize();
    EXPECT_TRUE(bytes == KillTest::SavedGame(0)->Serialize() || bytes == KillTest::SavedGame(1)->Serialize());
}

void CheckSettings(const fs::path& folder) {
    Io::JsonSettingsStore store(folder / "settings.json");
    const std::string version = store.GetString("version");
    // Must come before stoi, which throws on the empty text that a missing version yields.
    ASSERT_TRUE(version == "0" || version == "1") << "version '" << version << "'";
    // The payload must belong to the version read beside it, which shows that both values come
    // from the same write.
    EXPECT_EQ(store.GetString("payload"), KillTest::SettingsPayload(std::stoi(version)));
    EXPECT_FALSE(fs::exists(folder / "settings.json.corrupt"));
}

void CheckContent(const fs::path& folder) {
    const auto target = folder / "content" / "item";
    ASSERT_TRUE(fs::exists(target / "version.txt")) << "the content folder is gone or incomplete";
    const int version = std::stoi(Io::Files::ReadAllText(target / "version.txt"));
    ASSERT_TRUE(version == 0 || version == 1);
    std::set<std::string> expected, found;
    for (const auto& [name, text] : KillTest::ContentFiles(version)) {
        expected.insert(name);
        EXPECT_EQ(Io::Files::ReadAllText(target / name), text) << name;
    }
    // Comparing the full list of names also catches files left over from the other version, which
    // the loop over expected files would miss.
    for (const auto& e : fs::directory_iterator(target)) found.insert(e.path().filename().string());
    EXPECT_EQ(found, expected);
}

bool LeftWorkInProgress(const fs::path& folder) {
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.ends_with(".tmp") || name.ends_with(".partial")) return true;
    }
    return false;
}

// Every other kill is aimed: it waits until the write's temporary file or folder appears, so those land
// inside a write rather than anywhere in the writer's loop.
void KillRepeatedly(const std::string& what, Check check, const fs::path& workInProgress) {
    Scratch scratch;
    // One complete run comes first, so that even the first kill has an old version to fall back
    // on.
    ASSERT_EQ(Writer(what, scratch.path, true).Wait(), 0);
    check(scratch.path);
    std::mt19937 random(std::random_device{}());
    // Up to 40 ms for a blind kill. An aimed kill divides the value by 40 and so waits at most 1
    // ms after the temporary file or folder appears.
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    const int loops = Loops();
    int midWrite = 0;
    for (int i = 0; i < loops; ++i) {
        std::error_code ec;
        fs::remove_all(scratch.path / workInProgress, ec);  // what an earlier kill left is no signal
        Writer writer(what, scratch.path, false);
        writer.WaitUntilWriting();
        if (i % 2 == 1) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            // Polls without sleeping, because the temporary file may exist only briefly. The 2
            // second limit lets the round go on with a blind kill if it is never seen.
            while (!fs::exists(scratch.path / workInProgress, ec) && std::chrono::steady_clock::now() < until) {
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random) / 40));
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        }
        writer.Kill();
        // Counted before the check, since opening a settings store removes a leftover temporary
        // file.
        midWrite += LeftWorkInProgress(scratch.path);
        SCOPED_TRACE(what + " kill " + std::to_string(i));
        check(scratch.path);
        // A failed ASSERT inside check returns only from check, so the loop has to look for
        // failures itself.
        if (::testing::Test::HasFailure()) return;
    }
    // How many kills caught a write under way (its temporary file or folder left behind).
    std::printf("%s: %d kills, %d in the middle of a write\n", what.c_str(), loops, midWrite);
}

}  // namespace

TEST(KillTest, SavedGameIsOldOrNewAfterAKill) {
    // The path is relative to the scratch folder, so only the file name is taken before the suffix
    // is added.
    const auto file = Game::Zorva::ZorvaGameHistory::GetLastSavedGamePath("").filename().string() + ".tmp";
    KillRepeatedly("saved-game", CheckSavedGame, file);
}
TEST(KillTest, SettingsAreOldOrNewAfterAKill) {
    KillRepeatedly("settings", CheckSettings, Io::Files::TemporaryPathFor("settings.json"));
}
TEST(KillTest, ContentIsOldOrNewAfterAKill) {
    KillRepeatedly("content", CheckContent, Io::Zip::PartialFolderFor(fs::path("content") / "item"));
}

TEST(KillTest, AGameKilledMidPlayContinuesFromItsLastTrick) {
    Scratch scratch;
    for (int wanted : {1, 5}) {
        std::error_code ec;
        fs::remove_all(scratch.path, ec);
        int reported = 0;
        {
            Writer writer("game", scratch.path, false);
            // Ends at the wanted trick or at an empty line, which also comes when the writer has
            // exited. "tricks 5" gives 5, the digits after the 7-character prefix; other lines are
            // skipped.
            for (std::string line = writer.ReadLine(); !line.empty(); line = writer.ReadLine())
                if (line.rfind("tricks ", 0) == 0 && (reported = std::stoi(line.substr(7))) >= wanted) break;
            writer.Kill();
        }
        ASSERT_GE(reported, wanted) << "the game never reached its trick";
        // The next start finds the game and continues it with every ended trick in place.
        ASSERT_TRUE(Game::Zorva::ZorvaGameHistory::HasLastSavedGame(scratch.path));
        // Declared before the game, so the loop is current while it loads and outlives it.
        Core::Loop loop;
        Core::LoopScope scope(loop);
        std::unique_ptr<Game::Zorva::ZorvaGameCore> continued;
        ASSERT_NO_THROW(continued = Game::Zorva::ZorvaGameCore::LoadGame(
                            Game::Zorva::ZorvaGameHistory::ReadLastSavedGame(scratch.path), scratch.path));
        int plays = 0;
        // A trick is four cards, so 5 reported tricks need at least 20 plays. More are fine, since
        // the kill may come after cards of the next trick were saved.
        for (const auto& e : continued->gameHistory()->gameEvents)
            plays += e && e->Key() == Game::Zorva::ZorvaGameEventKey::PlayerPlayCard;
        EXPECT_GE(plays, 4 * reported) << "cards of ended tricks are missing";
        continued->CancelRecordGameHistory();
    }
}
