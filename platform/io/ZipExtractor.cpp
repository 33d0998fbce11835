/*
 * Unpacks a zip archive into a folder so that the target changes only once everything has been
 * extracted. The archive is opened from memory or from a file, its entries are listed and checked,
 * and they are written in archive order to a hidden sibling folder that finally takes the target's
 * place. Limits apply twice: to the declared sizes before writing and to the real bytes while
 * unpacking. Problems surface as ZipError, cancellation as the token's exception, and both remove
 * the partial folder.
 */
#include "io/ZipExtractor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Io::Zip {

namespace fs = std::filesystem;

namespace {

// Discarding closes the archive without writing anything back, also when an exception unwinds.
struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

enum class EntryKind { File, Directory, Link };

struct Entry {
    zip_uint64_t index;
    std::string name;       // as stored
    std::vector<std::string> segments;
    EntryKind kind;
};

// Both slash kinds separate, and empty or "." segments vanish: "a//./b\c" becomes a, b, c. A ".."
// is kept so that the checks built on this can see it.
std::vector<std::string> Split(std::string_view name) {
    std::vector<std::string> segments;
    std::string current;
    for (char c : name) {
        if (c == '/' || c == '\\') {
            if (!current.empty() && current != ".") segments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty() && current != ".") segments.push_back(current);
    return segments;
}

// With a count below the number of segments this gives a parent folder of the entry.
fs::path Join(const fs::path& root, const std::vector<std::string>& segments, std::size_t count) {
    fs::path p = root;
    for (std::size_t i = 0; i < count; ++i) p /= segments[i];
    return p;
}

// A link target may climb only out of its own folder's depth, and only with leading "..".
std::string CheckLinkTarget(const std::vector<std::string>& linkSegments, std::string_view target) {
    if (target.empty()) return "empty link target";
    if (target.front() == '/' || target.front() == '\\') return "absolute link target";
    const auto parts = Split(target);
    std::size_t ups = 0;
    bool descended = false;
    for (const auto& p : parts) {
        if (p == "..") {
            // Only leading ".." can be counted reliably. In "x/../y" the folder x might itself be
            // a link, and ".." would then lead somewhere else.
            if (descended) return "link target climbs after descending";
            ++ups;
        } else {
            descended = true;
        }
    }
    // The link's own name is one of its segments, hence the + 1. For "a/b/link" two climbs reach
    // the root (2 + 1 = 3, allowed), and a third would leave it.
    if (ups + 1 > linkSegments.size()) return "link leaves the target folder";
    return {};
}

[[noreturn]] void Throw(const std::string& what) { throw ZipError(what); }

// ".<name><suffix>" (built by appending: g++ 12 warns falsely about "." + string here).
std::string HiddenSibling(const fs::path& target, const char* suffix) {
    std::string name(".");
    name += target.filename().string();
    name += suffix;
    return name;
}

void CheckCancel(const ZipExtractOptions& o) { o.token.ThrowIfCancellationRequested(); }

// No entry may be written through a link that an earlier entry created.
void CheckNoLinkOnPath(const fs::path& root, const Entry& e) {
    // Tests the parents only: for "a/b/c" these are "a" and "a/b". A parent that does not exist
    // yet passes, since lstat fails on it. lstat is needed because stat would follow the link and
    // hide it.
    for (std::size_t i = 1; i < e.segments.size(); ++i) {
        struct stat st {};
        if (::lstat(Join(root, e.segments, i).c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            Throw("Zip entry '" + e.name + "' passes through a link");
    }
}

// Bytes unpacked so far, against the archive's bounds.
struct Budget {
    const ZipExtractOptions& options;
    std::uint64_t total = 0;
    // entryBytes is the running size of the current entry and more is the chunk just read, so
    // total grows across entries without counting a byte twice. Reaching a limit exactly is
    // allowed.
    void Add(const Entry& e, std::uint64_t entryBytes, std::uint64_t more) {
        if (entryBytes > options.maxEntryBytes) Throw("Zip entry '" + e.name + "' is larger than allowed");
        total += more;
        if (total > options.maxTotalBytes) Throw("The zip archive unpacks to more than allowed");
    }
};

// Unpacks one entry in chunks. With a descriptor the bytes go to that file and the result is
// empty; with a negative fd they are collected and returned as a link target. The descriptor stays
// the caller's to close.
std::string ReadEntry(zip_t* z, const Entry& e, const ZipExtractOptions& o, int fd, Budget& budget) {
    zip_file_t* f = zip_fopen_index(z, e.index, 0);
    if (!f) Throw("Cannot open zip entry '" + e.name + "': " + zip_strerror(z));
    std::string linkText;
    std::vector<char> buffer(64 * 1024);
    std::uint64_t entryBytes = 0;
    for (;;) {
        CheckCancel(o);
        zip_int64_t n = zip_fread(f, buffer.data(), buffer.size());
        if (n < 0) {
            // The text is copied first because it belongs to the handle that is closed next.
            std::string why = zip_file_strerror(f);
            zip_fclose(f);
            Throw("Cannot read zip entry '" + e.name + "': " + why);
        }
        if (n == 0) break;
        entryBytes += static_cast<std::uint64_t>(n);
        try {
            // Counting precedes writing, so a chunk that breaks a limit does not reach the disk.
            budget.Add(e, entryBytes, static_cast<std::uint64_t>(n));
        } catch (...) {
            zip_fclose(f);
            throw;
        }
        if (fd < 0) {
            linkText.append(buffer.data(), static_cast<std::size_t>(n));
            if (linkText.size() > 4096) {
                zip_fclose(f);
                Throw("Zip link '" + e.name + "' is too long");
            }
            continue;
        }
        // write may take fewer bytes than asked: if 40000 of 65536 are accepted, the next round
        // sends the remaining 25536. An interrupted call is repeated.
        for (zip_int64_t done = 0; done < n;) {
            ssize_t w = ::write(fd, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) {
                zip_fclose(f);
                Throw("Cannot write '" + e.name + "': " + std::strerror(errno));
            }
            done += w;
        }
    }
    // Closing reports a checksum mismatch.
    if (zip_fclose(f) != 0) Throw("Zip entry '" + e.name + "' is damaged");
    return linkText;
}

std::vector<Entry> ListEntries(zip_t* z, const ZipExtractOptions& o) {
    std::vector<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(z, 0);
    if (count < 0) Throw("Cannot read the zip directory");
    if (static_cast<std::uint64_t>(count) > o.maxEntries) Throw("The zip archive holds more entries than allowed");
    std::uint64_t declared = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (!raw) Throw("Unreadable zip entry name");
        Entry e{static_cast<zip_uint64_t>(i), raw, Split(raw), EntryKind::File};
        if (auto why = CheckEntryName(e.name); !why.empty()) Throw("Refused zip entry '" + e.name + "': " + why);
        zip_stat_t st;
        // A size may be missing here, and a declared one need not match the data, which is why
        // Budget counts again during unpacking.
        if (zip_stat_index(z, e.index, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            if (st.size > o.maxEntryBytes) Throw("Zip entry '" + e.name + "' is larger than allowed");
            declared += st.size;
            if (declared > o.maxTotalBytes) Throw("The zip archive unpacks to more than allowed");
        }
        // If the attributes cannot be read, the zeros remain and the entry is not taken for a
        // link.
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(z, e.index, 0, &opsys, &attributes);
        // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 gives 0xA1FF,
        // octal 120777, which is a symbolic link.
        const mode_t mode = static_cast<mode_t>(attributes >> 16);
        if (opsys == ZIP_OPSYS_UNIX && S_ISLNK(mode)) e.kind = EntryKind::Link;
        else if (e.name.back() == '/' || e.name.back() == '\\') e.kind = EntryKind::Directory;
        if (e.segments.empty()) continue;  // "./" and the like
        entries.push_back(std::move(e));
    }
    return entries;
}

void ExtractEntry(zip_t* z, const Entry& e, const fs::path& root, const ZipExtractOptions& o, Budget& budget) {
    // Must run before any folder is created, as create_directories would follow a link on the way.
    CheckNoLinkOnPath(root, e);
    const fs::path out = Join(root, e.segments, e.segments.size());
    std::error_code ec;
    if (e.kind == EntryKind::Directory) {
        fs::create_directories(out, ec);
        if (ec) Throw("Cannot create folder '" + e.name + "': " + ec.message());
        return;
    }
    // Archives need not list their folders, so a file or link creates its own parents.
    fs::create_directories(out.parent_path(), ec);
    if (ec) Throw("Cannot create folder for '" + e.name + "': " + ec.message());
    if (e.kind == EntryKind::Link) {
        const std::string target = ReadEntry(z, e, o, -1, budget);
        if (auto why = CheckLinkTarget(e.segments, target); !why.empty())
            Throw("Refused zip link '" + e.name + "': " + why);
        // symlink does not replace an existing path, so a link whose name is already taken ends
        // the extraction.
        if (::symlink(target.c_str(), out.c_str()) != 0)
            Throw("Cannot create link '" + e.name + "': " + std::strerror(errno));
        return;
    }
    // O_EXCL makes a second entry of the same name fail instead of overwriting the first, and also
    // refuses a link at that path. The mode is fixed, so executable bits from the archive are not
    // carried over.
    int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) Throw("Cannot create '" + e.name + "': " + std::strerror(errno));
    try {
        ReadEntry(z, e, o, fd, budget);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // Some file systems report a failed write only on close.
    if (::close(fd) != 0) Throw("Cannot write '" + e.name + "': " + std::strerror(errno));
}

// The old folder and the new one trade places in one step, so a kill at any moment leaves one of them
// whole at the target (never neither); the old one, now at the partial path, is removed afterwards.
void MoveIntoPlace(const fs::path& partial, const fs::path& target) {
    std::error_code ec;
    fs::remove_all(target.parent_path() / HiddenSibling(target, ".old"), ec);  // left by older versions
    // symlink_status does not follow links, so even a dangling link at the target counts as
    // something to be replaced.
    const bool hadTarget = fs::exists(fs::symlink_status(target, ec));
    if (!hadTarget) {
        fs::rename(partial, target, ec);
        if (ec) Throw("Cannot move the extracted folder into place: " + ec.message());
        return;
    }
    if (::renameat2(AT_FDCWD, partial.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(partial, ec);
        return;
    }
    // These two codes are taken as "exchange not supported" and lead to the fallback. Other errors
    // end here with the target unchanged.
    if (errno != EINVAL && errno != ENOSYS) Throw("Cannot replace '" + target.string() + "': " + std::strerror(errno));
    // A file system without exchange: two renames (an interruption between them leaves ".old").
    const fs::path old = target.parent_path() / HiddenSibling(target, ".old");
    fs::rename(target, old, ec);
    if (ec) Throw("Cannot replace '" + target.string() + "': " + ec.message());
    fs::rename(partial, target, ec);
    if (ec) {
        std::error_code ignored;
        // Tries to put the old folder back. A separate error code keeps the cause of the first
        // failure for the message.
        fs::rename(old, target, ignored);
        Throw("Cannot move the extracted folder into place: " + ec.message());
    }
    fs::remove_all(old, ec);
}

void Extract(zip_t* z, const fs::path& target, const ZipExtractOptions& options) {
    // A path such as "/data/pack/" has an empty last component, from which no sibling name could
    // be formed.
    if (target.empty() || !target.has_filename()) Throw("Zip target folder has no name");
    const auto entries = ListEntries(z, options);  // every name and size is checked before anything is written
    // A sibling shares the target's parent folder, so the final move can be a rename instead of a
    // copy.
    const fs::path partial = PartialFolderFor(target);
    std::error_code ec;
    fs::remove_all(partial, ec);  // left by an earlier interrupted run
    fs::create_directories(partial, ec);
    if (ec) Throw("Cannot create '" + partial.string() + "': " + ec.message());
    Budget budget{options};
    try {
        // Archive order matters: links made by earlier entries are on disk when later paths are
        // tested against them.
        for (const auto& e : entries) {
            CheckCancel(options);
            ExtractEntry(z, e, partial, options, budget);
            // The entry still lies in the partial folder at this point. An exception from the
            // callback abandons the extraction.
            if (options.onEntryExtracted) options.onEntryExtracted(e.name);
        }
        // The last chance to cancel; once the move begins, the token is no longer consulted.
        CheckCancel(options);
        MoveIntoPlace(partial, target);
    } catch (...) {
        fs::remove_all(partial, ec);
        throw;
    }
}

}  // namespace

std::string CheckEntryName(std::string_view name) {
    if (name.empty()) return "empty name";
    if (name.front() == '/' || name.front() == '\\') return "absolute path";
    // Refuses any name with a colon in second place, "C:x" as well as "a:b".
    if (name.size() >= 2 && name[1] == ':') return "drive path";
    // Splitting first finds ".." at any depth and behind either slash, while a name like "a..b"
    // passes.
    for (const auto& segment : Split(name))
        if (segment == "..") return "parent-folder segment";
    // A system call would end the path at the NUL and so use a different name from the one
    // checked.
    if (name.find('\0') != std::string_view::npos) return "NUL in name";
    return {};
}

// For "/data/pack" this is "/data/.pack.partial".
fs::path PartialFolderFor(const fs::path& target) { return target.parent_path() / HiddenSibling(target, ".partial"); }

void ExtractFromMemory(std::span<const std::uint8_t> archive, const fs::path& target, const ZipExtractOptions& options) {
    if (archive.empty()) Throw("The zip archive is empty");  // libzip would read it as an archive without entries
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It is not copied, so the caller's bytes must
    // remain until extraction ends.
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) {
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        Throw("Cannot read the zip archive: " + why);
    }
    zip_t* z = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!z) {
        // Opening takes over the source only on success, so after a failure it is still freed
        // here.
        zip_source_free(source);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        Throw("Cannot open the zip archive: " + why);
    }
    zip_error_fini(&error);
    // From here on the archive is released on every way out, including exceptions from Extract.
    Archive holder(z);
    Extract(z, target, options);
}

void ExtractFromFile(const fs::path& archive, const fs::path& target, const ZipExtractOptions& options) {
    int code = 0;
    zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t error;
        // zip_open reports a bare code, which has to be wrapped in an error object to obtain its
        // text.
        zip_error_init_with_code(&error, code);
        std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        Throw("Cannot open the zip archive '" + archive.string() + "': " + why);
    }
    Archive holder(z);
    Extract(z, target, options);
}

}  // namespace Io::Zip
