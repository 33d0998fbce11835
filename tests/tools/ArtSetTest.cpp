// The generated art set: the same bytes as the build's own run, every file an item's config names
// present in its archive and (for shipped items) in the shipped index, full card-front rows, sounds
// that are not silence and peak at −6 dBFS.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "api/contracts/ItemConfigContracts.h"
#include "api/contracts/ProfileContracts.h"
#include "io/Files.h"
#include "io/ZipExtractor.h"
#include "tests/support/TempDir.h"
#include "tests/tools/ArtSetSupport.h"
#include "table/voice/ZorvaVoiceCue.h"
#include "tools/art/SoundArt.h"
#include "tools/art/catalogue/ItemCatalogue.h"

namespace {

using namespace ArtTest;
namespace Catalogue = Art::Catalogue;
namespace fs = std::filesystem;

// Lists regular files by path relative to the folder, with forward slashes on every platform, so
// the names compare directly with those in a config. A file in a subfolder comes out as
// "sub/x.png" and so can't pass for a plain "x.png". Folders themselves are not listed, so an
// empty one goes unnoticed.
std::set<std::string> FilesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) names.insert(fs::relative(e.path(), folder).generic_string());
    return names;
}

// Needs the build's own output under ZORVA_BINARY_DIR before it runs. The comparison goes one way:
// each file of the set must be on disk with equal bytes, while a file that is only on disk is not
// noticed.
TEST(ArtSet, DrawsTheSameBytesAsTheBuild) {
    const fs::path build = ZORVA_BINARY_DIR;
    const auto& set = SharedSet();
    // The pairs hold pointers to the two file lists, because an initializer list copies its
    // elements and the lists carry all the drawn bytes.
    for (const auto& [files, root] : {std::pair{&set.assets, build / "assets"}, std::pair{&set.content, build / "content"}})
        for (const auto& f : *files) {
            std::vector<std::uint8_t> onDisk;
            // A read that throws becomes a failure naming the path and ends the test, as there
            // would be nothing to compare.
            ASSERT_NO_THROW(onDisk = Io::Files::ReadAllBytes(root / f.path)) << f.path;
            // EXPECT_TRUE over == rather than EXPECT_EQ, which would print both byte vectors on a
            // mismatch.
            EXPECT_TRUE(onDisk == f.bytes) << f.path << " differs from the build's copy";
        }
    // Drawn again in this process: the same bytes.
    const auto& avatar = *Catalogue::Find(Catalogue::DefaultAvatar);
    // Calls the drawing code directly, because SharedSet would only hand back the set it has
    // already built. Comparing the zipped result with the stored archive covers drawing and
    // packing together: if either depended on the time or on state left by an earlier call, the
    // bytes would differ.
    const auto again = Art::DrawItemFiles(avatar);
    EXPECT_EQ(Art::ZipFiles(again), FindFile(set.content, "Avatar/" + avatar.fileGuid + "/archive.zip")->bytes);
}

// Unpacks each item's archive into a folder of its own and checks it from three sides: the
// catalogue's file list, the content of each file, and the config text in the item's record.
TEST(ArtSet, EveryItemsArchiveHoldsExactlyTheFilesItsConfigNames) {
    const auto& set = SharedSet();
    TestSupport::TempDir temp;
    for (const auto& item : Catalogue::Items()) {
        SCOPED_TRACE(item.fileGuid);
        // The guid serves as a folder name, both in the archive's path and under the temporary
        // folder, so it has to be a single path segment.
        EXPECT_TRUE(API::Contracts::IsPlainPathSegment(item.fileGuid));
        const auto* zip = FindFile(set.content, std::string(Catalogue::TypeName(item.kind)) + "/" + item.fileGuid + "/archive.zip");
        ASSERT_TRUE(zip);
        const fs::path folder = temp / item.fileGuid;
        Io::Zip::ExtractFromMemory(zip->bytes, folder);
        const auto names = Catalogue::Files(item);
        // Set equality works in both directions: a file missing from the archive fails, and so
        // does one the catalogue doesn't name.
        EXPECT_EQ(FilesIn(folder), std::set<std::string>(names.begin(), names.end()));
        for (const auto& name : names) {
            EXPECT_TRUE(API::Contracts::IsPlainPathSegment(name));
            std::vector<std::uint8_t> bytes;
            ASSERT_NO_THROW(bytes = Io::Files::ReadAllBytes(folder / name));
            // The length test comes first because size() - 4 is unsigned and would wrap for a
            // shorter name. "a.wav" has five characters, so its characters from index 1 are
            // compared. The match is case-sensitive, so "a.WAV" would go on to the image check.
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".wav") == 0) {
                // A plain PCM WAV header takes 44 bytes, so a larger file has at least some sample
                // data behind it.
                ASSERT_GT(bytes.size(), 44u) << name;
                EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF") << name;
                continue;
            }
            // Whatever doesn't end in .wav must be a PNG; a new file type in an archive needs its
            // own branch above.
            auto header = Io::ProbeImage(bytes);
            ASSERT_TRUE(header) << name;
            EXPECT_EQ(header->format, Io::ImageFormat::Png);
        }
        // The config text parses into the client's record with only plain names.
        const auto record = Catalogue::RecordOf(item);
        // The record stores its config as a string that is itself JSON, so it is parsed a second
        // time, into the type that fits the item's kind.
        const auto config = record.at("config").get<std::string>();
        switch (item.kind) {
            case Catalogue::Kind::Avatar:
                EXPECT_TRUE(API::Contracts::HasOnlyPlainFileNames(*Core::NSJson::Deserialize<API::Contracts::GenericAvatarConfig>(config)));
                break;
            case Catalogue::Kind::CardBack:
                EXPECT_TRUE(API::Contracts::HasOnlyPlainFileNames(*Core::NSJson::Deserialize<API::Contracts::CardBackConfig>(config)));
                break;
            case Catalogue::Kind::CardFront: {
                const auto fronts = Core::NSJson::Deserialize<API::Contracts::CardFrontConfig>(config);
                ASSERT_TRUE(fronts);
                EXPECT_TRUE(API::Contracts::HasOnlyPlainFileNames(*fronts));
                // Asserted, not expected, because the lines below index rows 0 to 4. A full set is
                // four rows of 13 files and a last row of 2, which makes 4 * 13 + 2 = 54 files.
                ASSERT_EQ(fronts->cardFrontFiles.size(), 5u);
                for (int suit = 0; suit < 4; ++suit) EXPECT_EQ(fronts->cardFrontFiles[static_cast<std::size_t>(suit)].size(), 13u);
                EXPECT_EQ(fronts->cardFrontFiles[4].size(), 2u);
                break;
            }
            case Catalogue::Kind::Theme:
                EXPECT_TRUE(API::Contracts::HasOnlyPlainFileNames(*Core::NSJson::Deserialize<API::Contracts::GameThemeConfig>(config)));
                break;
        }
    }
}

// Checks the index against the files really in the set, then the item list against the catalogue's
// shipped flags.
TEST(ArtSet, ShippedIndexListsTheShippedItemsAndNothingElse) {
    const auto& set = SharedSet();
    const auto* indexFile = FindFile(set.assets, "GameAssets/_game-items-index.json");
    ASSERT_TRUE(indexFile);
    const auto index = Core::Json::parse(indexFile->bytes.begin(), indexFile->bytes.end());
    // With a start position of 0, rfind can match only at index 0, so this is a "starts with"
    // test.
    EXPECT_EQ(index.at("indexGuid").get<std::string>().rfind("baked-", 0), 0u);
    std::set<std::string> listed;
    for (const auto& f : index.at("files")) listed.insert(f.get<std::string>());
    std::set<std::string> present;
    // Collects paths below "GameAssets/", whose 11 characters substr drops:
    // "GameAssets/_game-items.json" becomes "_game-items.json". The item list must therefore
    // appear in the index too, while the index doesn't list itself.
    for (const auto& f : set.assets)
        if (f.path.rfind("GameAssets/", 0) == 0 && f.path != "GameAssets/_game-items-index.json") present.insert(f.path.substr(11));
    EXPECT_EQ(listed, present);

    const auto* listFile = FindFile(set.assets, "GameAssets/_game-items.json");
    ASSERT_TRUE(listFile);
    const auto records = Core::NSJson::Deserialize<std::vector<API::Contracts::VirtualGameItem>>(
        std::string(listFile->bytes.begin(), listFile->bytes.end()));
    ASSERT_TRUE(records);
    std::set<int> shippedIds;
    for (const auto& r : *records) shippedIds.insert(r.id);
    // Indexed by the numeric value of Kind, so it needs a slot for each value; enlarge it together
    // with the enum.
    int kinds[4] = {0, 0, 0, 0};
    for (const auto& item : Catalogue::Items()) {
        // Comparing two booleans checks both cases: a shipped item must be listed, and an item
        // that isn't shipped must be absent. The file check below works the same way.
        EXPECT_EQ(shippedIds.count(item.id) == 1, item.shipped) << item.id;
        for (const auto& name : Catalogue::Files(item))
            EXPECT_EQ(listed.count(item.fileGuid + "/" + name) == 1, item.shipped) << item.fileGuid << "/" << name;
        if (item.shipped) ++kinds[static_cast<int>(item.kind)];
    }
    // Offline play needs at least one shipped item of every kind, and the defaults among them.
    for (int k : kinds) EXPECT_GE(k, 1);
    // These ids are looked up in the shipped list itself, so a default that exists in the
    // catalogue but isn't shipped fails here.
    for (int id : {Catalogue::DefaultAvatar, Catalogue::DefaultCardBack, Catalogue::DefaultCardFront, Catalogue::DefaultTheme})
        EXPECT_TRUE(shippedIds.count(id)) << id;
}

// insert().second is false when the value is already in the set, so the second item to use a name,
// guid or id is the one reported.
TEST(ArtSet, CatalogueHasDistinctNamesAndEnoughOfEachKind) {
    std::set<std::string> en, ar, guids;
    std::set<int> ids;
    int avatars = 0, backs = 0, fronts = 0, themes = 0;
    for (const auto& item : Catalogue::Items()) {
        EXPECT_TRUE(en.insert(item.en).second) << item.en;
        EXPECT_TRUE(ar.insert(item.ar).second) << item.ar;
        EXPECT_TRUE(guids.insert(item.fileGuid).second) << item.fileGuid;
        EXPECT_TRUE(ids.insert(item.id).second) << item.id;
        // Each comparison adds 1 or 0, so one pass counts all four kinds.
        avatars += item.kind == Catalogue::Kind::Avatar;
        backs += item.kind == Catalogue::Kind::CardBack;
        fronts += item.kind == Catalogue::Kind::CardFront;
        themes += item.kind == Catalogue::Kind::Theme;
    }
    // Lower bounds, so that adding items to the catalogue doesn't break the test.
    EXPECT_GE(avatars, 6);
    EXPECT_GE(backs, 2);
    EXPECT_GE(fronts, 2);
    EXPECT_GE(themes, 2);
}

// Follows the manifest from role to file name to WAV bytes, then reads the header and samples by
// hand, without the project's own audio code.
TEST(ArtSet, SoundsAreShortAudibleAndUnclipped) {
    const auto& set = SharedSet();
    const auto* manifestFile = FindFile(set.assets, "Sounds/sounds.json");
    ASSERT_TRUE(manifestFile);
    const auto manifest = Core::Json::parse(manifestFile->bytes.begin(), manifestFile->bytes.end());
    // The roles that map to a single file name. A role added to the manifest is checked only once
    // it is listed here as well.
    const char* roles[] = {"buttonClick", "alert", "matchInviteReceived", "matchInviteAccepted", "matchFound", "coinReward",
                           "cardDeal", "pileEat", "pileCardLeaving", "turnIndicator", "turnTimerTicking", "playerExit",
                           "roundWin", "roundLoss", "matchWin", "matchLoss"};
    std::vector<std::string> files;
    for (const char* role : roles) {
        ASSERT_TRUE(manifest.contains(role)) << role;
        files.push_back(manifest.at(role).get<std::string>());
    }
    // Unlike the other roles, cardPlay holds an array, and it must offer at least two sounds.
    ASSERT_GE(manifest.at("cardPlay").size(), 2u);
    for (const auto& f : manifest.at("cardPlay")) files.push_back(f.get<std::string>());
    for (const auto& name : files) {
        SCOPED_TRACE(name);
        const auto* wav = FindFile(set.assets, "Sounds/" + name);
        ASSERT_TRUE(wav);
        ASSERT_GT(wav->bytes.size(), 44u);
        EXPECT_EQ(std::string(wav->bytes.begin(), wav->bytes.begin() + 4), "RIFF");
        // The sample rate is little-endian at offset 24. Its fourth byte is left out, as 44100
        // fits in the lower ones: 0x44 + (0xAC << 8) = 68 + 44032 = 44100.
        const auto rate = wav->bytes[24] | wav->bytes[25] << 8 | wav->bytes[26] << 16;
        EXPECT_EQ(rate, 44100);
        int peak = 0;
        // Walks the 16-bit samples after the header; i + 1 < size keeps a stray odd byte at the
        // end from being read as half a sample. The cast to int16_t restores the sign: bytes 00 C0
        // give 49152, which becomes -16384 and counts as a peak of 16384.
        for (std::size_t i = 44; i + 1 < wav->bytes.size(); i += 2)
            peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(wav->bytes[i] | wav->bytes[i + 1] << 8))));
        // Half of the full scale of 32768, as 20 * log10(0.5) is about -6.02 dB. The margin of 40
        // leaves room for rounding.
        EXPECT_NEAR(peak, 16384, 40);  // −6 dBFS
        // Two bytes per sample and one channel are assumed. The lower limit of 0.02 s is 882
        // samples, or 1764 bytes after the header.
        const double seconds = static_cast<double>(wav->bytes.size() - 44) / 2 / 44100;
        EXPECT_GT(seconds, 0.02);
        EXPECT_LT(seconds, 2.5);
    }
}

// A speaking avatar has a line for every seat voice cue under the cue's own name (the table asks by
// it), each a distinct short clip in that avatar's voice; a silent avatar has none.
TEST(ArtSet, SpeakingAvatarsHaveEveryLineInTheirOwnVoice) {
    const auto& set = SharedSet();
    std::set<std::string> cues;
    // The null pointer only carries the enum's type, to select its name table. The expected cue
    // names thus come from the enum the table uses, not from a second list kept here.
    for (const auto& entry : NSJsonEnumTable(static_cast<Velmo::Frontend::ZorvaVoiceCue*>(nullptr))) cues.insert(std::string(entry.name));
    // Pins the number of cues, so a cue added to the enum stops the test here until this number is
    // changed too.
    ASSERT_EQ(cues.size(), 29u);
    EXPECT_EQ(std::set<std::string>(Catalogue::VoiceCueNames().begin(), Catalogue::VoiceCueNames().end()), cues);
    std::set<int> voices;
    int silent = 0;
    for (const auto& item : Catalogue::Items()) {
        if (item.kind != Catalogue::Kind::Avatar) continue;
        SCOPED_TRACE(item.fileGuid);
        const auto config = Core::NSJson::Deserialize<API::Contracts::GenericAvatarConfig>(
            Catalogue::RecordOf(item).at("config").get<std::string>());
        ASSERT_TRUE(config);
        // A negative voice marks a silent avatar, whose config must name no voice files at all.
        if (item.voice < 0) {
            EXPECT_TRUE(config->voiceCuesFiles.empty());
            ++silent;
            continue;
        }
        EXPECT_TRUE(voices.insert(item.voice).second) << "two avatars share a voice";
        std::set<std::string> named;
        const auto* zip = FindFile(set.content, std::string("Avatar/") + item.fileGuid + "/archive.zip");
        ASSERT_TRUE(zip);
        TestSupport::TempDir temp;
        Io::Zip::ExtractFromMemory(zip->bytes, temp.Path());
        // Holds the whole content of each clip. Two cues with identical bytes collapse into one
        // entry, so 29 files with one repeat would give 28 clips and fail the size check below.
        std::set<std::string> clips;
        for (const auto& [cue, file] : config->voiceCuesFiles) {
            named.insert(cue);
            const auto bytes = Io::Files::ReadAllBytes(temp / file);
            const double seconds = static_cast<double>(bytes.size() - 44) / 2 / Art::SampleRate;
            EXPECT_GT(seconds, 0.15) << cue;
            EXPECT_LT(seconds, 1.2) << cue;
            clips.insert(std::string(bytes.begin(), bytes.end()));
        }
        EXPECT_EQ(named, cues);
        EXPECT_EQ(clips.size(), config->voiceCuesFiles.size()) << "every line sounds different";
    }
    // Each speaking avatar was required to bring a new voice number, so two voices also mean two
    // speaking avatars.
    EXPECT_GE(voices.size(), 2u);
    EXPECT_GE(silent, 1);
    // The same line in two voices differs; drawing it again gives the same samples.
    EXPECT_NE(Art::SynthesizeVoiceCue(0, "Pass"), Art::SynthesizeVoiceCue(2, "Pass"));
    EXPECT_EQ(Art::SynthesizeVoiceCue(1, "Taunt3"), Art::SynthesizeVoiceCue(1, "Taunt3"));
}

}  // namespace
