/*
 * Lets the user pick an image by running an installed desktop file chooser as a child process and
 * reading the chosen path from its standard output. A reader thread waits for the child and posts
 * the result to the loop that was current when the pick began, so the callback runs there. One
 * chooser can be open at a time.
 */
#include "kit/DesktopImagePicker.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "core/Log.h"

// POSIX leaves this declaration to the program. It is passed on so the chooser inherits the
// environment, including its display settings.
extern char** environ;

namespace Kit {

namespace {
bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string all = path;
    std::size_t start = 0;
    // Empty segments are skipped: "/usr/bin::/bin" checks two folders.
    while (start <= all.size()) {
        const std::size_t end = all.find(':', start);
        const std::string dir = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

// The extensions of a "image/*" style type, for the chooser's filter.
std::string Patterns(const std::string& mimeType) {
    if (mimeType == "image/png") return "*.png";
    if (mimeType == "image/jpeg") return "*.jpg *.jpeg";
    return "*.png *.jpg *.jpeg *.gif *.bmp *.webp";
}
}  // namespace

// Shared by the picker, the reader thread and the posted callback, so it outlives whichever ends
// first. A pid of 0 means no child is left to signal.
struct DesktopImagePicker::Pending {
    Core::Loop* loop = nullptr;
    Engine::ImagePickedCallback callback;
    std::atomic<pid_t> pid{0};
    std::atomic<bool> abandoned{false};
};

DesktopImagePicker::DesktopImagePicker(CommandLine command) : command_(command) {}

// Marks the request abandoned before stopping the child, so the reader does not deliver an answer.
// The pid test matters because signalling group 0 would hit this process's own group. The join
// then waits until the reader has finished.
DesktopImagePicker::~DesktopImagePicker() {
    if (pending_) {
        pending_->abandoned = true;
        if (const pid_t pid = pending_->pid.load(); pid > 0) ::kill(-pid, SIGTERM);
    }
    if (reader_.joinable()) reader_.join();
}

// Each argument reaches the program as is, with no shell in between, so spaces or quotes in the
// title need no escaping.
std::vector<std::string> DesktopImagePicker::ZenityCommand(const Engine::ImagePickRequest& r) {
    return {"zenity", "--file-selection", "--title=" + r.title, "--file-filter=" + Patterns(r.mimeType)};
}

std::vector<std::string> DesktopImagePicker::KdialogCommand(const Engine::ImagePickRequest& r) {
    return {"kdialog", "--title", r.title, "--getopenfilename", ".", Patterns(r.mimeType)};
}

std::unique_ptr<DesktopImagePicker> DesktopImagePicker::FindInstalled() {
    if (OnPath("zenity")) return std::make_unique<DesktopImagePicker>(&ZenityCommand);
    if (OnPath("kdialog")) return std::make_unique<DesktopImagePicker>(&KdialogCommand);
    return nullptr;
}

void DesktopImagePicker::PickImage(const Engine::ImagePickRequest& request, Engine::ImagePickedCallback onPicked) {
    Core::Loop* loop = Core::Loop::CurrentOrNull();
    // Failures are answered on the next frame, never from inside PickImage. With no current loop
    // the callback is dropped.
    auto answerLater = [loop](Engine::ImagePickedCallback cb) {
        if (loop && cb) loop->NextFrame([cb = std::move(cb)] { cb(std::nullopt); });
    };
    if (pending_ && !pending_->abandoned && reader_.joinable() && pending_->pid.load() > 0) {
        Core::Log::Warning("An image chooser is already open");
        answerLater(std::move(onPicked));
        return;
    }
    // An earlier reader must be joined even when it is done, since assigning over a joinable
    // thread terminates the program.
    if (reader_.joinable()) reader_.join();
    const std::vector<std::string> args = command_(request);
    std::vector<char*> argv;
    // These pointers refer into args, which must stay unchanged until the spawn.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (args.empty() || ::pipe(fds) != 0) {
        answerLater(std::move(onPicked));
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Its own process group, so stopping it stops whatever it started too.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    // Group 0 makes the child's pid its group id, which is what lets the destructor signal the
    // negated pid.
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // The parent's write end is closed by now; if it stayed open, the reader would never see end
    // of file.
    if (rc != 0) {
        ::close(fds[0]);
        Core::Log::Warning("The image chooser '" + args[0] + "' could not be started");
        answerLater(std::move(onPicked));
        return;
    }
    pending_ = std::make_shared<Pending>();
    pending_->loop = loop;
    pending_->callback = std::move(onPicked);
    // Set before the thread starts, so it cannot overwrite the 0 the reader stores at the end.
    pending_->pid = pid;
    reader_ = std::thread([pending = pending_, fd = fds[0], pid] {
        std::string out;
        char buf[512];
        for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        ::close(fd);
        int status = 0;
        ::waitpid(pid, &status, 0);
        pending->pid = 0;
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        std::optional<std::string> path;
        // Cancelling exits non-zero with nothing written.
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty()) path = out;
        if (pending->abandoned || !pending->loop) return;
        // Abandonment is checked again inside, because the picker may be destroyed between posting
        // and running.
        pending->loop->Post([pending, path] {
            if (!pending->abandoned && pending->callback) pending->callback(path);
        });
    });
}

}  // namespace Kit
